/*
 * Paints a people icon with a text label. A theme change alters only the label's colour, as the
 * same icon is loaded for both themes.
 */
#include "titlebar/ruloqunbutton.h"

#include "titlebar/titlebariconpainting.h"
#include "titlebar/titlebaricons.h"
#include "titlebar/titlebartextcolor.h"

RuloQunButton::RuloQunButton(QWidget *parent)
    : TitleBarButton(parent), svg_renderer(new QSvgRenderer(this)), textname(QStringLiteral("加入QQ群"))
{
    updateSvgPath();
    textColor = QColor(titlebar_text::lightColor);
    setFixedSize(102, 32);
}

void RuloQunButton::toggleTheme(const QString &istheme)
{
    // Only the exact text "DARK" selects the dark theme; anything else means light.
    isDarkTheme = istheme == QLatin1String("DARK");
    updateSvgPath();
    update();
}

void RuloQunButton::updateSvgPath()
{
    textColor = QColor(titlebar_text::colorName(isDarkTheme));
    svg_renderer->load(titlebar_icons::twoPeople());
}

void RuloQunButton::paintEvent(QPaintEvent *)
{
    titlebar_paint::paintLabelledIcon(this, *svg_renderer, textname, textColor);
}
