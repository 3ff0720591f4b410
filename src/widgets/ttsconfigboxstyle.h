#pragma once

#include <QString>

namespace ttsconfigboxstyle {
// The parameter list sits straight on the card: no frame, nothing painted behind it.
inline QString parameterArea() { return QStringLiteral("background-color: rgba(255, 255, 255, 0);border:none;"); }
}  // namespace ttsconfigboxstyle
