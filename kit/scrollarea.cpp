/*
 * Styles scroll bars and provides three scroll areas that differ in how they treat the wheel.
 * SmoothScrollArea leaves its wheel events to a SmoothScroll child, which filters the viewport and
 * animates the vertical bar. SingleDirectionScrollArea handles the wheel itself and moves its one
 * bar directly.
 */
#include "kit/scrollarea.h"

#include "kit/colors.h"
#include "kit/stylesheet.h"
#include "kit/theme.h"

#include <QPropertyAnimation>
#include <QScrollBar>
#include <QWheelEvent>

namespace kit {

// Styles the two bars the area has at the time of the call; a bar put in later with
// setVerticalScrollBar would need another call.
void styleScrollBars(QAbstractScrollArea *area)
{
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        setKitStyleSheet(bar, [](bool dark) {
            const Colors c = colors(dark);
            return QStringLiteral(
                       "QScrollBar { background: transparent; border: none; margin: 0px; }"
                       "QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
                       "QScrollBar::handle { background: %1; border-radius: 3px; margin: 1px; }"
                       "QScrollBar::handle:hover { background: %2; }"
                       "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                .arg(qss(c.track), qss(c.secondaryText));
        });
    }
}

ScrollArea::ScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    styleScrollBars(this);
}

// The filter makes itself a child of the area, which owns it. No pointer is kept: the two methods
// below find it again among the direct children.
SmoothScrollArea::SmoothScrollArea(QWidget *parent) : ScrollArea(parent) { new SmoothScroll(this); }

void SmoothScrollArea::setSmoothEnabled(bool on)
{
    if (auto *smooth = findChild<SmoothScroll *>(QString(), Qt::FindDirectChildrenOnly))
        smooth->setEnabled(on);
}

bool SmoothScrollArea::isSmoothEnabled() const
{
    auto *smooth = findChild<SmoothScroll *>(QString(), Qt::FindDirectChildrenOnly);
    return smooth && smooth->isEnabled();
}

SingleDirectionScrollArea::SingleDirectionScrollArea(QWidget *parent, Qt::Orientation orient)
    : ScrollArea(parent), m_orient(orient)
{
    if (orient == Qt::Vertical)
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SingleDirectionScrollArea::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // The vertical delta wins when there is one, so an ordinary wheel also drives a horizontal
    // area. A notch of -120 moves the bar forward by 60.
    const int step = delta.y() != 0 ? delta.y() : delta.x();
    QScrollBar *bar = m_orient == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    // Accepted even when the bar is at its end, so an enclosing scroll area does not start to
    // move.
    event->accept();
}

// The animation is bound to the vertical bar present now, and the area must already have its
// viewport.
SmoothScroll::SmoothScroll(QAbstractScrollArea *area)
    : QObject(area), m_area(area), m_animation(new QPropertyAnimation(area->verticalScrollBar(), "value", this))
{
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    area->viewport()->installEventFilter(this);
}

bool SmoothScroll::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false passes the event on to the area's normal handling, as happens below for
    // wheels with a modifier key or without vertical movement.
    if (!m_enabled || watched != m_area->viewport() || event->type() != QEvent::Wheel)
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (wheel->modifiers() != Qt::NoModifier || wheel->angleDelta().y() == 0)
        return false;
    QScrollBar *bar = m_area->verticalScrollBar();
    // While a glide is running, a new notch counts from its target, not from the bar's present
    // place, so quick notches add up. With a target of 120 and the bar at 40, another -120 leads
    // to 240 instead of 160.
    const int from = m_animation->state() == QAbstractAnimation::Running ? m_target : bar->value();
    m_target = std::clamp(from - wheel->angleDelta().y(), bar->minimum(), bar->maximum());
    m_animation->stop();
    // Starting from the bar's present value keeps the bar from jumping when a running glide is
    // redirected.
    m_animation->setStartValue(bar->value());
    m_animation->setEndValue(m_target);
    m_animation->start();
    // Consumes the event, otherwise the area would scroll by its own step as well.
    return true;
}

}  // namespace kit
