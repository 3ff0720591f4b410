/*
 * Draws horizontal and vertical separator lines with one shared paint function. The colour is read
 * anew at each paint, so a theme change needs no more than update().
 */
#include "kit/separator.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QPainter>

namespace kit {
namespace {

// The line runs through the middle by integer division: the fixed thickness of 3 gives 3 / 2 = 1,
// the centre row or column, with one free pixel on either side.
void paintLine(QWidget *widget, bool horizontal)
{
    QPainter painter(widget);
    painter.setPen(QPen(colors().separator, 1));
    if (horizontal)
        painter.drawLine(0, widget->height() / 2, widget->width(), widget->height() / 2);
    else
        painter.drawLine(widget->width() / 2, 0, widget->width() / 2, widget->height());
}

}  // namespace

HorizontalSeparator::HorizontalSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(3);
    onThemeChanged(this, [this](bool) { update(); });
}

void HorizontalSeparator::paintEvent(QPaintEvent *) { paintLine(this, true); }

VerticalSeparator::VerticalSeparator(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(3);
    onThemeChanged(this, [this](bool) { update(); });
}

void VerticalSeparator::paintEvent(QPaintEvent *) { paintLine(this, false); }

}  // namespace kit
