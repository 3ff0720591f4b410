/*
 * Holds one palette per theme, derives the accent roles from the theme colour and does the colour
 * arithmetic. Many roles are translucent, so their look depends on what lies below them. The
 * contrast functions ignore alpha, so such a colour has to be flattened with over() first, as
 * pageBackground() does with the card.
 */
#include "kit/colors.h"

#include "kit/theme.h"

#include <algorithm>
#include <cmath>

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
        // lighter(115) multiplies the HSV value by 1.15, so 200 becomes 230. Hover goes further up
        // and pressed falls back to the plain theme colour.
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
        // darker(110) divides the HSV value by 1.1, so 220 becomes 200.
        c.accentPressed = accent.darker(110);
        c.onAccent = QColor(255, 255, 255);
    }
    return c;
}

Colors colors() { return colors(isDarkTheme()); }

QColor over(const QColor &top, const QColor &bottom)
{
    // Only the top colour's alpha counts; the bottom is taken as opaque and so is the result.
    const double a = top.alphaF();
    const auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1.0 - a))); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

namespace {

double luminance(const QColor &c)
{
    // Undoes the sRGB curve before weighting, as luminance adds up in linear light. The three
    // weights sum to 1, so white gives 1 and black 0.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Larger over smaller, so the order of the arguments does not matter. White against black
    // gives 1.05 / 0.05 = 21, and the added 0.05 keeps the divisor above zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor &color, const QColor &background, double ratio)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor end = contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
    // Mixed towards white or black: keeps the hue, unlike lighter(), which stops at a full channel.
    for (int step = 0; step <= 20; ++step) {
        // Step 0 adds nothing, so a colour that already passes comes back as it is; each further
        // step adds 5% of `end`, and step 20 is `end` itself.
        QColor mixed = end;
        mixed.setAlphaF(step / 20.0);
        const QColor tried = over(mixed, color);
        if (contrastRatio(tried, background) >= ratio)
            return tried;
    }
    // Reached only when even pure white or black misses the ratio, for example when more than 21
    // is asked for.
    return end;
}

QColor pageBackground(bool dark)
{
    const Colors c = colors(dark);
    // In the dark theme this lays white at alpha 13 over 32: 13 + 32 * 242 / 255 = 43.4, so 43 per
    // channel.
    return over(c.card, c.window);
}

QString qss(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

}  // namespace kit
