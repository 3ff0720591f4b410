#pragma once

#include <QString>

// The about page's own sheets; the rest of the page has the kit's look.
namespace aboutviewstyle {

// The " MVP 版 " badge keeps its colours in both themes.
inline QString badge()
{
    return QStringLiteral("background-color: #0078d4; color: white; border-radius: 4px; padding: 2px 4px;"
                          " font-weight: bold;");
}

}  // namespace aboutviewstyle
