#include "multimedia/playbarbackground.h"

#include "kit/theme.h"

#include <QPainter>

void paintPlayBarBackground(QPainter &painter, const QRect &rect)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (kit::isDarkTheme()) {
        painter.setBrush(QColor(46, 46, 46));
        painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
    } else {
        painter.setBrush(QColor(248, 248, 248));
        painter.setPen(QPen(QColor(0, 0, 0, 10), 1));
    }
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 8, 8);
}
