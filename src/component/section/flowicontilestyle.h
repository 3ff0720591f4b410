#pragma once

#include <QColor>
#include <QString>

namespace flowicontilestyle {

// A tool's icon tile on a card or a draft row: a faint tint of the tool's colour, the same in both
// themes. The corner radius and size stay the kit tool button's.
inline QString tile(const QColor &color)
{
    const QString rgb = QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
    return QStringLiteral("#ToolButton { border: 1px solid rgba(%1, 0.15); background-color: rgba(%1, 0.1); }").arg(rgb);
}

}  // namespace flowicontilestyle
