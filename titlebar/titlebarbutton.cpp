#include "titlebar/titlebarbutton.h"

#include <QMouseEvent>
#include <QPainter>

static void registerTitleBarResources() { Q_INIT_RESOURCE(titlebar); }

TitleBarButton::TitleBarButton(QWidget *parent) : QAbstractButton(parent)
{
    // The close icon lives in this library's resources, which a static link does not register.
    static const bool registered = (registerTitleBarResources(), true);
    Q_UNUSED(registered);
    setCursor(Qt::ArrowCursor);
    setFixedSize(46, 32);
    _state = TitleBarButtonState::NORMAL;
    _normalColor = QColor(0, 0, 0, 255);
    _hoverColor = QColor(0, 0, 0, 255);
    _pressedColor = QColor(0, 0, 0, 255);
    _normalBgColor = QColor(0, 0, 0, 0);
    _hoverBgColor = QColor(0, 0, 0, 26);
    _pressedBgColor = QColor(0, 0, 0, 51);
}

void TitleBarButton::setState(TitleBarButtonState state)
{
    _state = state;
    update();
}

void TitleBarButton::_setColor(QColor &field, const QColor &color)
{
    field = color;
    update();
}

void TitleBarButton::setNormalColor(const QColor &color) { _setColor(_normalColor, color); }
void TitleBarButton::setHoverColor(const QColor &color) { _setColor(_hoverColor, color); }
void TitleBarButton::setPressedColor(const QColor &color) { _setColor(_pressedColor, color); }
void TitleBarButton::setNormalBackgroundColor(const QColor &color) { _setColor(_normalBgColor, color); }
void TitleBarButton::setHoverBackgroundColor(const QColor &color) { _setColor(_hoverBgColor, color); }
void TitleBarButton::setPressedBackgroundColor(const QColor &color) { _setColor(_pressedBgColor, color); }

QPair<QColor, QColor> TitleBarButton::_getColors() const
{
    switch (_state) {
    case TitleBarButtonState::NORMAL:
        return {_normalColor, _normalBgColor};
    case TitleBarButtonState::HOVER:
        return {_hoverColor, _hoverBgColor};
    default:
        return {_pressedColor, _pressedBgColor};
    }
}

void TitleBarButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setState(TitleBarButtonState::PRESSED);
    QAbstractButton::mousePressEvent(e);
}

void TitleBarButton::mouseReleaseEvent(QMouseEvent *e)
{
    // The pressed look ends with the press, so a button left pressed never blocks dragging.
    if (e->button() == Qt::LeftButton && isPressed())
        setState(rect().contains(e->position().toPoint()) ? TitleBarButtonState::HOVER
                                                           : TitleBarButtonState::NORMAL);
    QAbstractButton::mouseReleaseEvent(e);
}

void TitleBarButton::enterEvent(QEnterEvent *e)
{
    setState(TitleBarButtonState::HOVER);
    QAbstractButton::enterEvent(e);
}

void TitleBarButton::leaveEvent(QEvent *e)
{
    setState(TitleBarButtonState::NORMAL);
    QAbstractButton::leaveEvent(e);
}

void TitleBarButton::hideEvent(QHideEvent *e)
{
    // A hidden button receives no leave event; it must not come back showing a stale look.
    _state = TitleBarButtonState::NORMAL;
    QAbstractButton::hideEvent(e);
}

void TitleBarButton::_fillBackground(QPainter &painter) const
{
    painter.setBrush(_getColors().second);
    painter.setPen(Qt::NoPen);
    painter.drawRect(rect());
}

void TitleBarButton::_prepareGlyphPainter(QPainter &painter) const
{
    _fillBackground(painter);
    painter.setBrush(Qt::NoBrush);
    QPen pen(_getColors().first, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
}
