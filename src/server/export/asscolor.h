#pragma once

// Colour texts of the subtitle style ("#RRGGBB", "#AARRGGBB", "rgb(r, g, b)", "rgba(r, g, b, a)")
// in ASS form "&HAABBGGRR&". The fourth rgba value is on the 0-255 scale the workbench's colour
// picker writes (255 opaque, 0 transparent), read the same way by every reader here.
#include <QString>

namespace videoexport {

// False for no colour or a fully transparent one; any other non-empty text is valid here (an
// unreadable one then takes the default of hex_to_ass).
bool is_valid_color(const QString &color_str);

// The ASS colour text of `color_str`, or `fallback` when it cannot be read.
QString hex_to_ass(const QString &color_str, const QString &fallback = QStringLiteral("&H00FFFFFF&"));

}  // namespace videoexport
