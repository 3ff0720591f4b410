#include "kit/colors.h"

#include "kit/theme.h"

namespace kit {

Colors colors(bool dark)
{
    const QColor accent = themeColor();
    Colors c;
    if (dark) {
        c.text = QColor(255, 255, 255);
        c.secondaryText = QColor(206, 206, 206);
        c.disabledText = QColor(255, 255, 255, 92);
        c.window = QColor(32, 32, 32);
        c.card = QColor(255, 255, 255, 13);
        c.cardHover = QColor(255, 255, 255, 21);
        c.cardPressed = QColor(255, 255, 255, 8);
        c.cardBorder = QColor(0, 0, 0, 48);
        c.control = QColor(255, 255, 255, 15);
        c.controlHover = QColor(255, 255, 255, 21);
        c.controlPressed = QColor(255, 255, 255, 8);
        c.controlBorder = QColor(255, 255, 255, 20);
        c.subtleHover = QColor(255, 255, 255, 23);
        c.subtlePressed = QColor(255, 255, 255, 14);
        c.track = QColor(255, 255, 255, 54);
        c.separator = QColor(255, 255, 255, 21);
        c.popup = QColor(43, 43, 43);
        c.accent = accent.lighter(115);
        c.accentHover = accent.lighter(125);
        c.accentPressed = accent;
        c.onAccent = QColor(0, 0, 0);
    } else {
        c.text = QColor(0, 0, 0, 228);
        c.secondaryText = QColor(96, 96, 96);
        c.disabledText = QColor(0, 0, 0, 92);
        c.window = QColor(243, 243, 243);
        c.card = QColor(255, 255, 255, 179);
        c.cardHover = QColor(249, 249, 249, 128);
        c.cardPressed = QColor(249, 249, 249, 77);
        c.cardBorder = QColor(0, 0, 0, 15);
        c.control = QColor(255, 255, 255, 179);
        c.controlHover = QColor(249, 249, 249, 128);
        c.controlPressed = QColor(249, 249, 249, 77);
        c.controlBorder = QColor(0, 0, 0, 28);
        c.subtleHover = QColor(0, 0, 0, 10);
        c.subtlePressed = QColor(0, 0, 0, 6);
        c.track = QColor(0, 0, 0, 40);
        c.separator = QColor(0, 0, 0, 20);
        c.popup = QColor(252, 252, 252);
        c.accent = accent;
        c.accentHover = accent.lighter(110);
        c.accentPressed = accent.darker(110);
        c.onAccent = QColor(255, 255, 255);
    }
    return c;
}

Colors colors() { return colors(isDarkTheme()); }

QString qss(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

}  // namespace kit
