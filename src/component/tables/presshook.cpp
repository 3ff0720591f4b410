/*
 * An event filter, owned by the widget it watches, hands mouse presses to a callback and stops
 * them there.
 */
#include "component/tables/presshook.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

class PressHook final : public QObject {
public:
    PressHook(QWidget *target, std::function<void(QMouseEvent *)> onPress)
        : QObject(target), m_onPress(std::move(onPress))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The second press of a double click arrives as a different event type, so it passes
        // through to the widget.
        if (watched != parent() || event->type() != QEvent::MouseButtonPress)
            return false;
        m_onPress(static_cast<QMouseEvent *>(event));
        return true;
    }

private:
    std::function<void(QMouseEvent *)> m_onPress;
};

}  // namespace

void route_mouse_press(QWidget *target, std::function<void(QMouseEvent *event)> onPress)
{
    new PressHook(target, std::move(onPress));
}
