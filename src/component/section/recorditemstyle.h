#pragma once

#include <QString>

// The draft row's hover tint, the same in both themes. The selector names the row alone, so its
// child widgets keep their own backgrounds.
namespace recorditemstyle {

inline QString hovered(const QString &objname)
{
    return QStringLiteral("#") + objname + QStringLiteral(" { background-color: rgba(0, 0, 0, 0.05); border-radius: 6px; }");
}

inline QString resting(const QString &objname)
{
    return QStringLiteral("#") + objname + QStringLiteral(" { background-color: transparent; border-radius: 6px; }");
}

}  // namespace recorditemstyle
