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

// The opaque colour that `top` laid over the opaque `bottom` gives.
QColor over(const QColor &top, const QColor &bottom);
// The contrast ratio of two opaque colours by their relative luminance, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// `color` as it is where it already reaches `ratio` against the opaque `background`; else mixed
// in small steps towards white or black, whichever stands out more from the background, until
// it does (or that end is reached).
QColor withContrast(const QColor &color, const QColor &background, double ratio);
// What a page's content lies on: a card over the window, opaque.
QColor pageBackground(bool dark);

}  // namespace kit
