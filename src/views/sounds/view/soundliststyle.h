#pragma once

#include <QString>

namespace soundliststyle {

// The voice grid's scroll area lets the page show through: no background, no border. Without a
// selector the sheet cascades, so the cards' plain frames draw no border either.
inline QString scrollArea()
{
    return QStringLiteral("background-color: rgba(255, 255, 255, 0);\nborder:none;");
}

}  // namespace soundliststyle
