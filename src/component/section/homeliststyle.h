#pragma once

#include <QString>

namespace homeliststyle {

// The draft list shows the page behind it and draws no frame.
inline QString draftList() { return QStringLiteral("background-color: rgba(255, 255, 255, 0);border:none;"); }

}  // namespace homeliststyle
