#pragma once

#include <QVariant>

namespace utool {

// Whether a subtitle-style colour text (#RRGGBBAA, #RGBA, rgba(r, g, b, a), "transparent", empty)
// stands for no visible colour. Any value that is not text is never transparent, except nothing.
bool is_color_transparent(const QVariant &color_str);

}  // namespace utool
