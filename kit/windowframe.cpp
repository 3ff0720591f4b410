#include "kit/windowframe.h"

#include <QWidget>
#include <QWindow>

namespace kit {

namespace {

class QtWindowFrameOps final : public WindowFrameOps {
public:
    void startSystemMove(QWidget *window, const QPoint &) override
    {
        // The platform starts at the cursor position itself; the point is for other back ends.
        if (window && window->windowHandle())
            window->windowHandle()->startSystemMove();
    }

    void toggleMaxState(QWidget *window) override
    {
        if (!window)
            return;
        if (window->isMaximized())
            window->showNormal();
        else
            window->showMaximized();
    }
};

QtWindowFrameOps &platformOps()
{
    static QtWindowFrameOps ops;
    return ops;
}

WindowFrameOps *currentOps = nullptr;

WindowFrameOps &ops() { return currentOps ? *currentOps : platformOps(); }

}  // namespace

void startSystemMove(QWidget *window, const QPoint &globalPos) { ops().startSystemMove(window, globalPos); }
void toggleMaxState(QWidget *window) { ops().toggleMaxState(window); }
void setWindowFrameOps(WindowFrameOps *ops) { currentOps = ops; }

}  // namespace kit
