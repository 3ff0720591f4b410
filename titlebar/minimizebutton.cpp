/*
 * Paints the minimise glyph as one short horizontal line.
 */
#include "titlebar/minimizebutton.h"

#include <QPainter>

void MinimizeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _prepareGlyphPainter(painter);
    painter.drawLine(18, 16, 28, 16);
}
