#pragma once

#include <QString>

namespace addsoundstyle {

// The sample drop zone: a dashed box with round corners; the selector keeps it off the children.
inline QString dropZone()
{
    return QStringLiteral("#qiwdget_biankuang{\nborder: 2px dashed #9aa0a6;\nborder-radius: 12px;\n}");
}

}  // namespace addsoundstyle
