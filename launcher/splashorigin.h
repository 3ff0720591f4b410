#pragma once

#include <QPoint>
#include <QSize>

// Top left corner of the splash image on a screen of `screen` size: centred, each half-pixel
// left over dropped toward zero, so an image larger than the screen starts off its edge.
QPoint splashOrigin(const QSize &screen, const QSize &image);
