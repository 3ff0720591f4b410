/*
 * Draws a rail row by hand from its state flags. setSelected() changes the flags and starts the
 * icon animation, paintEvent() turns them into background, bar, icon and label, and the navigation
 * bar reads indicatorRect() to know where its sliding indicator starts and stops.
 */
#include "navigation/navigationbarpushbutton.h"

#include "kit/theme.h"
#include "navigation/iconslideanimation.h"

#include <QPainter>

NavigationBarPushButton::NavigationBarPushButton(const kit::IconSource &icon, const QString &text,
                                                 bool isSelectable, const kit::IconSource &selectedIcon,
                                                 QWidget *parent)
    : kit::NavigationPushButton(icon, text, isSelectable, parent),
      iconAni(new IconSlideAnimation(this)),
      _selectedIcon(selectedIcon)
{
    setFixedSize(150, 58);
    setFont(kit::font(11));
}

void NavigationBarPushButton::setSelected(bool selected)
{
    // An unchanged state starts no animation, so the navigation bar can set its rows in turn.
    if (selected == isSelected)
        return;
    isSelected = selected;
    isAboutSelected = false;
    if (selected)
        iconAni->slideDown();
    else
        iconAni->slideUp();
}

// Must equal the bar that paintEvent() draws for an unpressed selected row, or the mark jumps when
// the indicator hands over.
QRectF NavigationBarPushButton::indicatorRect() const { return QRectF(0, 16, 4, 24); }

// Disabled is tested last and wins: a selected but disabled row gets 0.4, not 1. An enabled idle
// row gets 0.6, a hovered one 1, and pressing brings it back to 0.6.
qreal NavigationBarPushButton::contentOpacity(bool selected, bool pressed, bool enter, bool enabled)
{
    qreal opacity = 1;
    if (!selected && (pressed || !enter))
        opacity = 0.6;
    if (!enabled)
        opacity = 0.4;
    return opacity;
}

void NavigationBarPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    const bool dark = kit::isDarkTheme();
    const QColor theme = kit::themeColor();

    if (isSelected) {
        painter.setBrush(dark ? QColor(255, 255, 255, 42) : QColor(Qt::white));
        painter.drawRoundedRect(rect(), 5, 5);
        painter.setBrush(theme);
        painter.drawRoundedRect(isPressed ? QRectF(0, 19, 4, 18) : QRectF(0, 16, 4, 24), 2, 2);
    } else if (isPressed || isEnter) {
        const int c = dark ? 255 : 0;
        painter.setBrush(QColor(c, c, c, isEnter ? 9 : 6));
        painter.drawRoundedRect(rect(), 5, 5);
    }
    // Set after the background and bar, so only icon and label fade.
    painter.setOpacity(contentOpacity(isSelected, isPressed, isEnter, isEnabled()));

    const QRectF iconRect(20, (height() - 16) / 2, 16, 16);
    if (isSelected) {
        const kit::IconSource &shown = _selectedIcon.isNull() ? _icon : _selectedIcon;
        if (const kit::FluentIconBase *fluent = shown.fluent())
            fluent->render(&painter, iconRect, kit::Theme::Auto, QColor(theme.name()));
        else
            shown.paint(&painter, iconRect);
    } else {
        _icon.paint(&painter, iconRect);
    }

    QFont labelFont = font();
    labelFont.setPixelSize(14);
    painter.setFont(labelFont);
    painter.setPen(isSelected ? theme : (dark ? QColor(Qt::white) : QColor(Qt::black)));
    // right() is 36 here, so the label starts at 46 and has 150 - 36 - 40 = 74 pixels.
    const qreal left = iconRect.right() + 10;
    painter.drawText(QRectF(left, 0, width() - iconRect.right() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}
