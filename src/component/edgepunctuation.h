#pragma once

#include <QString>

// The text without the marks of `marks` at either end, then without surrounding white space.
// Marks inside the text stay; a mark before an outer space stays too, as the space is
// removed only after the marks.
QString strip_edge_punctuation(const QString &text, const QString &marks);
