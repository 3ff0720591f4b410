/*
 * Keeps the text, icon, hover, press and selection state of a row and asks for a repaint after
 * each change made through its methods. A click only emits clicked; it does not select the row by
 * itself.
 */
#include "kit/navigationpushbutton.h"

namespace kit {

NavigationPushButton::NavigationPushButton(const IconSource &icon, const QString &text, bool isSelectable,
                                           QWidget *parent)
    : QWidget(parent), isSelectable(isSelectable), _icon(icon), _text(text)
{
}

void NavigationPushButton::setText(const QString &text)
{
    _text = text;
    update();
}

void NavigationPushButton::setIcon(const IconSource &icon)
{
    _icon = icon;
    update();
}

void NavigationPushButton::setSelected(bool selected)
{
    // A row that isn't selectable keeps its state and emits nothing. A selectable one emits even
    // when the value stays the same.
    if (!isSelectable)
        return;
    isSelected = selected;
    update();
    emit selectedChanged(selected);
}

void NavigationPushButton::setAboutSelected(bool selected)
{
    isAboutSelected = selected;
    update();
}

void NavigationPushButton::setIndicatorColor(const QColor &light, const QColor &dark)
{
    lightIndicatorColor = light;
    darkIndicatorColor = dark;
    update();
}

// A bar 3 wide and 16 high, 10 below the top, which is centred in a row 36 high.
QRectF NavigationPushButton::indicatorRect() const { return QRectF(0, 10, 3, 16); }

void NavigationPushButton::enterEvent(QEnterEvent *e)
{
    isEnter = true;
    update();
    QWidget::enterEvent(e);
}

void NavigationPushButton::leaveEvent(QEvent *e)
{
    isEnter = false;
    isPressed = false;
    update();
    QWidget::leaveEvent(e);
}

void NavigationPushButton::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    isPressed = true;
    update();
}

void NavigationPushButton::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    isPressed = false;
    update();
    // Emitted last, so a slot finds isPressed already cleared.
    emit clicked(true);
}

}  // namespace kit
