#pragma once

#include <QString>

// The drop box's two looks; the same in both themes. Each is one rule on the box's object name,
// so the box's children keep their own look.
namespace updatawidgetstyle {

inline QString normal()
{
    return QStringLiteral("#qiwdget_biankuang { border: 2px dashed #dddddd; border-radius: 12px;"
                          " background: rgba(0,0,0,0.02); }");
}

// The green of the application's theme colour.
inline QString hover()
{
    return QStringLiteral("#qiwdget_biankuang { border: 2px dashed #10B981; border-radius: 12px;"
                          " background: rgba(16, 185, 129, 0.1); }");
}

}  // namespace updatawidgetstyle
