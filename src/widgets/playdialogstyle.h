#pragma once

#include <QString>

// The video preview window: dark in both themes.
namespace playdialogstyle {

inline QString dialog() { return QStringLiteral("QDialog { background-color: #1e1e1e; border-radius: 10px; }"); }

// Style sheets name a class in a namespace with "--" for "::".
inline QString videoWidget()
{
    return QStringLiteral("kit--VideoWidget { background-color: #000000; border-radius: 8px; }");
}

}  // namespace playdialogstyle
