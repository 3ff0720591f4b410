/*
 * Loads the status light icon once at construction and leaves fitting and painting to the shared
 * titlebar_paint helpers.
 */
#include "titlebar/ruloservicebtn.h"

#include "titlebar/titlebariconpainting.h"
#include "titlebar/titlebaricons.h"

RuloServiceBtn::RuloServiceBtn(QWidget *parent) : TitleBarButton(parent), svg_renderer(new QSvgRenderer(this))
{
    updateSvgPath();
}

void RuloServiceBtn::updateSvgPath() { svg_renderer->load(titlebar_icons::statusLight()); }

QRectF RuloServiceBtn::get_aspect_fit_rect(const QRectF &container_rect, qreal aspect_ratio)
{
    // Forwards to the shared helper, so the calculation lives in one place.
    return titlebar_paint::aspectFitRect(container_rect, aspect_ratio);
}

void RuloServiceBtn::paintEvent(QPaintEvent *) { titlebar_paint::paintFittedIcon(this, *svg_renderer); }
