/*
 * Shows a sun or a moon depending on the theme flag, reloading the icon whenever toggleTheme is
 * called.
 */
#include "titlebar/rulothemebutton.h"

#include "titlebar/titlebariconpainting.h"
#include "titlebar/titlebaricons.h"

RuloThemeButton::RuloThemeButton(QWidget *parent) : TitleBarButton(parent), svg_renderer(new QSvgRenderer(this))
{
    updateSvgPath();
}

void RuloThemeButton::toggleTheme(const QString &istheme)
{
    // The comparison is case-sensitive; any text other than "DARK" gives the light theme and its
    // moon.
    isDarkTheme = istheme == QLatin1String("DARK");
    updateSvgPath();
    // Loading happens at once, but the new icon appears with the repaint requested here.
    update();
}

void RuloThemeButton::updateSvgPath()
{
    svg_renderer->load(isDarkTheme ? titlebar_icons::sun() : titlebar_icons::moon());
}

QRectF RuloThemeButton::get_aspect_fit_rect(const QRectF &container_rect, qreal aspect_ratio)
{
    return titlebar_paint::aspectFitRect(container_rect, aspect_ratio);
}

void RuloThemeButton::paintEvent(QPaintEvent *) { titlebar_paint::paintFittedIcon(this, *svg_renderer); }
