#pragma once

#include <QColor>
#include <QString>

namespace kit {

// Colour roles shared by every painted and styled kit widget, one set per theme.
struct Colors {
    QColor text;
    QColor secondaryText;
    QColor disabledText;
    QColor window;            // page background
    QColor card;              // card fill
    QColor cardHover;
    QColor cardPressed;
    QColor cardBorder;
    QColor control;           // buttons, inputs
    QColor controlHover;
    QColor controlPressed;
    QColor controlBorder;
    QColor subtleHover;       // transparent widgets under the pointer
    QColor subtlePressed;
    QColor track;             // unfilled part of rings, bars, sliders, switches
    QColor separator;
    QColor popup;             // menus, tips, dialogs
    QColor accent;            // the theme colour
    QColor accentHover;
    QColor accentPressed;
    QColor onAccent;          // text on the theme colour
};

Colors colors(bool dark);
Colors colors();  // current theme

// "rgba(r, g, b, a)" for style sheets, alpha in 0..255.
QString qss(const QColor &color);

}  // namespace kit
