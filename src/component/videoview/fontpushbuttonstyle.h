#pragma once

#include <QString>

// The look of a quick-style swatch; the same in both themes.
namespace fontpushbuttonstyle {

// A bold "T" in `color` on `bg`. The fully transparent quick-style background shows as a
// translucent dark grey, so a white "T" stays visible; any other text goes in unchanged.
inline QString swatch(const QString &bg, const QString &color)
{
    const QString background = bg == QLatin1String("rgba(0,0,0,0)") ? QStringLiteral("rgba(59,59,59,200)") : bg;
    return QStringLiteral("border: 1px solid #eeeeee;\nborder-radius:5px;\ncolor:") + color +
           QStringLiteral(";\nbackground-color: ") + background + QStringLiteral(";\n");
}

}  // namespace fontpushbuttonstyle
