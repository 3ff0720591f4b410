#include "titlebar/titlebarbase.h"

#include "kit/windowframe.h"
#include "titlebar/closebutton.h"
#include "titlebar/maximizebutton.h"
#include "titlebar/minimizebutton.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/ruloservicebtn.h"
#include "titlebar/rulothemebutton.h"
#include "titlebar/rulourlbutton.h"

#include <QEvent>
#include <QMouseEvent>

TitleBarBase::TitleBarBase(QWidget *parent)
    : QWidget(parent),
      RuloUrlBtn(new RuloUrlButton(this)),
      RuloQunBtn(new RuloQunButton(this)),
      RuloThemeBtn(new RuloThemeButton(this)),
      RuloServiceBtn(new ::RuloServiceBtn(this)),
      minBtn(new MinimizeButton(this)),
      closeBtn(new CloseButton(this)),
      maxBtn(new MaximizeButton(this))
{
    resize(200, 32);
    setFixedHeight(32);
    QWidget *win = window();
    connect(minBtn, &QAbstractButton::clicked, win, &QWidget::showMinimized);
    connect(maxBtn, &QAbstractButton::clicked, this, &TitleBarBase::_toggleMaxState);
    connect(closeBtn, &QAbstractButton::clicked, win, &QWidget::close);
    win->installEventFilter(this);
}

bool TitleBarBase::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == window() && e->type() == QEvent::WindowStateChange) {
        maxBtn->setMaxState(window()->isMaximized());
        return false;
    }
    return QWidget::eventFilter(obj, e);
}

bool TitleBarBase::_isDragRegion(const QPoint &pos) const
{
    int buttonsWidth = 0;
    const QList<TitleBarButton *> buttons = findChildren<TitleBarButton *>();
    for (const TitleBarButton *button : buttons) {
        if (button->isVisible())
            buttonsWidth += button->width();
    }
    return 0 < pos.x() && pos.x() < width() - buttonsWidth;
}

bool TitleBarBase::_hasButtonPressed() const
{
    // Only a button the user can see counts: one hidden after its click never blocks dragging.
    const QList<TitleBarButton *> buttons = findChildren<TitleBarButton *>();
    return std::any_of(buttons.cbegin(), buttons.cend(),
                       [](const TitleBarButton *b) { return b->isVisible() && b->isPressed(); });
}

bool TitleBarBase::canDrag(const QPoint &pos) const { return _isDragRegion(pos) && !_hasButtonPressed(); }

void TitleBarBase::mousePressEvent(QMouseEvent *) {}

void TitleBarBase::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        _toggleMaxState();
}

void TitleBarBase::mouseMoveEvent(QMouseEvent *e)
{
    if (canDrag(e->position().toPoint()))
        kit::startSystemMove(window(), e->globalPosition().toPoint());
}

void TitleBarBase::_toggleMaxState() { kit::toggleMaxState(window()); }
