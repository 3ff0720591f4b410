#pragma once

#include <QString>

namespace kit {

// Style sheet of a kit text field class (line edits, text edits, spin boxes): a rounded
// field whose bottom edge takes the theme colour while it has focus.
QString inputSheet(const QString &selector, bool dark);

}  // namespace kit
