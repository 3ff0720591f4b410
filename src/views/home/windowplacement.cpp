/*
 * Computes window geometry from plain sizes and rectangles, with no widget or screen lookup: the
 * caller passes the values in. An empty available area counts as unknown and sets no limit.
 */
#include "views/home/windowplacement.h"

#include <QtGlobal>

QRect placeWindow(QSize size, QSize minimum, QSize screenSize, const QRect &available)
{
    int w = qMax(size.width(), minimum.width());
    int h = qMax(size.height(), minimum.height());
    if (!available.isEmpty()) {
        // The minimum is applied last and wins: minimum 1240 in an area 1024 wide gives w = 1240.
        w = qMax(minimum.width(), qMin(w, available.width()));
        h = qMax(minimum.height(), qMin(h, available.height()));
    }
    // Each half is divided on its own, as the stored layout expects.
    int x = screenSize.width() / 2 - w / 2;
    int y = screenSize.height() / 2 - h / 2;
    if (!available.isEmpty()) {
        // The left edge wins too: with w = 1240 the inner limit is left - 216, so x becomes left.
        x = qMax(available.left(), qMin(x, available.left() + available.width() - w));
        y = qMax(available.top(), qMin(y, available.top() + available.height() - h));
    }
    return {x, y, w, h};
}

QSize windowMinimum(QSize whole, const QRect &available)
{
    if (available.isEmpty())
        return whole;
    return whole.boundedTo(available.size());
}

bool keptSize(QSize size, QSize minimum, QSize screenSize)
{
    const bool within = screenSize.isEmpty() || (size.width() < screenSize.width() && size.height() <= screenSize.height());
    return within && size.width() >= minimum.width() && size.height() >= minimum.height();
}
