#pragma once

#include <QVariant>

namespace ojson {
class Value;
}

// Whether a value counts as set where records and settings say "when set": nothing, false, 0,
// 0.0, an empty text, list or map are not set; every other value is, the text "0" and a
// not-a-number included.
bool is_set(const QVariant &value);
bool is_set(const ojson::Value &value);
