#pragma once

#include <QString>

namespace soundboxstyle {
// The voice list sits straight on the card: no frame, nothing painted behind it.
inline QString voiceListArea() { return QStringLiteral("background-color: rgba(0, 0, 0, 0);border:none;"); }
}  // namespace soundboxstyle
