#pragma once

#include <QString>

#include <optional>

// Statistical language identification of a text. Deterministic: the same text always gives
// the same code ("en", "zh", "zh-Hant", ...).
namespace langdetect {

// Nothing, with a reason, when the text holds no letters or the detector finds no language.
std::optional<QString> detect(const QString &text, QString *error = nullptr);

}  // namespace langdetect
