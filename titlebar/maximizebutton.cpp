/*
 * Computes the maximise or restore glyph in whole device pixels and paints it with the scaling
 * undone, choosing the shape by _isMax.
 */
#include "titlebar/maximizebutton.h"

#include <QPainter>
#include <QPainterPath>

MaximizeGlyph maximizeGlyph(qreal r, bool isMax)
{
    const auto t = [](qreal v) { return static_cast<int>(v); };
    MaximizeGlyph glyph;
    if (!isMax) {
        glyph.square = QRect(t(18 * r), t(11 * r), t(10 * r), t(10 * r));
        return glyph;
    }
    glyph.square = QRect(t(18 * r), t(13 * r), t(8 * r), t(8 * r));
    // At ratio 1 the front square is (18, 13, 8, 8) and the back path runs (20, 13), (20, 11),
    // (28, 11), (28, 19), (26, 19), left open where the front square covers it.
    const qreal x0 = t(18 * r) + t(2 * r);
    const qreal y0 = 13 * r;
    const qreal dw = t(2 * r);
    glyph.backPath << QPointF(x0, y0) << QPointF(x0, y0 - dw) << QPointF(x0 + 8 * r, y0 - dw)
                   << QPointF(x0 + 8 * r, y0 - dw + 8 * r) << QPointF(x0 + 8 * r - dw, y0 - dw + 8 * r);
    return glyph;
}

MaximizeButton::MaximizeButton(QWidget *parent) : TitleBarButton(parent) {}

void MaximizeButton::setMaxState(bool isMax)
{
    if (isMax == _isMax)
        return;
    _isMax = isMax;
    // Drops a hover or pressed look left from before the change.
    setState(TitleBarButtonState::NORMAL);
}

void MaximizeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _prepareGlyphPainter(painter);
    const qreal r = devicePixelRatioF();
    // Cancels the device pixel ratio, since the glyph is already in device pixels.
    painter.scale(1 / r, 1 / r);
    const MaximizeGlyph glyph = maximizeGlyph(r, _isMax);
    painter.drawRect(glyph.square);
    if (!glyph.backPath.isEmpty()) {
        QPainterPath path;
        path.addPolygon(glyph.backPath);
        painter.drawPath(path);
    }
}
