#pragma once

#include <QRect>
#include <QSize>

// Where the main window opens: `size` raised to `minimum`, centred on the full screen, then
// kept inside the screen's available area so that no part of its title bar starts off-screen.
// A window larger than that area is shrunk to it, never below `minimum`, and keeps its top-left
// corner in the area.
QRect placeWindow(QSize size, QSize minimum, QSize screenSize, const QRect &available);

// The smallest window at which every page is whole, measured on the widest of them (the video
// workbench's steps, whose controls scroll sideways below it); the title bar and the rail fit too.
inline constexpr QSize kWholePages{1240, 640};

// The window's minimum size: `whole`, or the screen's available area where that is smaller (the
// pages scroll then), so that the whole window fits the screen.
QSize windowMinimum(QSize whole, const QRect &available);

// Whether a size the window was given is one to restore at the next start: not below `minimum`
// (a window system without a manager of windows forces any size) and not wider or taller than
// the screen (a maximised or full-screen window's).
bool keptSize(QSize size, QSize minimum, QSize screenSize);
