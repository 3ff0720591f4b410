#pragma once

#include <QString>

namespace edgepunctuation {

// `text` without the characters of `marks` at either end, then without surrounding white space.
// Punctuation goes first, so white space in front of a mark keeps the mark.
QString strip(const QString &text, const QString &marks);

}  // namespace edgepunctuation
