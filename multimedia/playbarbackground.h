#pragma once

#include <QRect>

class QPainter;

// The rounded panel behind the play bars and the volume view, in the colours of the current theme.
void paintPlayBarBackground(QPainter &painter, const QRect &rect);
