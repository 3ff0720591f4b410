#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens: `size` raised to `minimum`, centred on the full screen, then
// kept inside the screen's available area so that no part of its title bar starts off-screen.
// A window larger than that area is shrunk to it, never below `minimum`, and keeps its top-left
// corner in the area.
QRect placeWindow(QSize size, QSize minimum, QSize screenSize, const QRect &available);

// The window's minimum size: the designed one, or the screen's available area where that is
// smaller (the pages scroll then), so that the whole window fits the screen.
QSize windowMinimum(QSize designed, const QRect &available);
