#pragma once

#include <QString>

namespace styleitemstyle {
// A colour swatch of a preset card; the colour text goes in as the preset holds it.
inline QString swatch(const QString &color)
{
    return QStringLiteral("background-color: ") + color + QStringLiteral(";\nborder: 1px solid #eeeeee;\nborder-radius:5px;");
}
}  // namespace styleitemstyle
