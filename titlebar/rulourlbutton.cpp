/*
 * Paints a planet icon and a label in one shared colour; a theme change picks the colour and
 * reloads the icon with it.
 */
#include "titlebar/rulourlbutton.h"

#include "titlebar/titlebariconpainting.h"
#include "titlebar/titlebaricons.h"
#include "titlebar/titlebartextcolor.h"

RuloUrlButton::RuloUrlButton(QWidget *parent)
    : TitleBarButton(parent), svg_renderer(new QSvgRenderer(this)), textname(QStringLiteral("访问官网"))
{
    updateSvgPath();
    textColor = QColor(titlebar_text::lightColor);
    setFixedSize(90, 32);
}

void RuloUrlButton::toggleTheme(const QString &istheme)
{
    // Must be set before updateSvgPath(), which reads the flag to choose the colour.
    isDarkTheme = istheme == QLatin1String("DARK");
    updateSvgPath();
    update();
}

void RuloUrlButton::updateSvgPath()
{
    const QString color = titlebar_text::colorName(isDarkTheme);
    textColor = QColor(color);
    // The colour is part of the SVG data, so a new colour needs a new load.
    svg_renderer->load(titlebar_icons::planet(color));
}

void RuloUrlButton::paintEvent(QPaintEvent *)
{
    titlebar_paint::paintLabelledIcon(this, *svg_renderer, textname, textColor);
}
