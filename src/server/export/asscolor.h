#pragma once

// Colour texts of the subtitle style ("#RRGGBB", "#AARRGGBB", "rgb(r, g, b)", "rgba(r, g, b, a)")
// in ASS form "&HAABBGGRR&". The fourth rgba value is read as burnin::rgba_opacity reads it for
// the preview; whether a colour counts at all is burnin::is_valid_color.
#include <QString>

namespace videoexport {

// The ASS colour text of `color_str`, or `fallback` when it cannot be read.
QString hex_to_ass(const QString &color_str, const QString &fallback = QStringLiteral("&H00FFFFFF&"));

}  // namespace videoexport
