#pragma once

#include <QString>

// Colour of the title bar's own icons and labels.
namespace titlebar_text {

inline constexpr const char *lightColor = "#515151";
inline constexpr const char *darkColor = "#e5e5e5";
inline QString colorName(bool dark) { return QString::fromLatin1(dark ? darkColor : lightColor); }

}  // namespace titlebar_text
