#pragma once

#include <QPoint>

class QWidget;

namespace kit {

// How a frameless window is moved and maximised. Tests install their own to record the calls,
// since the offscreen platform cannot move windows.
class WindowFrameOps {
public:
    virtual ~WindowFrameOps() = default;
    virtual void startSystemMove(QWidget *window, const QPoint &globalPos) = 0;
    virtual void toggleMaxState(QWidget *window) = 0;
};

// Hands the window to the platform's interactive move (QWindow::startSystemMove).
void startSystemMove(QWidget *window, const QPoint &globalPos);
// Restores a maximised window, maximises any other.
void toggleMaxState(QWidget *window);

// Replaces the operations; nullptr brings back the platform's own. The caller keeps ownership.
void setWindowFrameOps(WindowFrameOps *ops);

}  // namespace kit
