#pragma once

#include <QString>

// Style sheets of the video workbench's own widgets; the same in both themes.
namespace videoviewstyle {

// A colour swatch of the style-and-export step (text, background and outline colour): filled
// with `color`, a light hairline and rounded corners. The page gives the three swatches the white
// one right after setupUi, and the chosen colour's later.
inline QString colorSwatch(const QString &color = QStringLiteral("rgb(255, 255, 255)"))
{
    return QStringLiteral("background-color: ") + color +
           QStringLiteral(";\nborder: 1px solid #eeeeee;\nborder-radius:5px;");
}

// A swatch for a colour that is none: the checkerboard instead of a fill.
inline QString transparentSwatch()
{
    return QStringLiteral("background-color: transparent;\nbackground-image: url(:/icons/touming);\n"
                          "background-repeat: no-repeat;\nborder: 1px solid #eeeeee;\nborder-radius:5px;");
}

}  // namespace videoviewstyle
