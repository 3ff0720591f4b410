/*
 * Shows a row of checkable text buttons found by route key, one of which can be current. A click
 * goes through setCurrentItem(), which stores the key, updates the check state and font of the
 * items, repaints and emits. The pivot paints the current item's bar and, when segmented, the box
 * and the raised segment; the items then draw their hover, focus frame and text on top.
 */
#include "kit/pivot.h"

#include "kit/colors.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace kit {
namespace {

// An item: text only; the pivot paints selection and hover around it.
class PivotItem final : public QPushButton {
public:
    PivotItem(const QString &text, QWidget *parent) : QPushButton(text, parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        // Makes Qt repaint the item when the pointer enters or leaves; the hover test in
        // paintEvent() depends on it.
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Replaces the button's own painting and fills no background, so what the pivot painted
    // underneath stays visible.
    void paintEvent(QPaintEvent *) override
    {
        const Colors c = colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() && !isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.subtleHover);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 3, -2, -3), 5, 5);
        }
        // Qt sets this window attribute when the focus is moved with the keyboard.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            // Reached by keyboard: the focus frame in the text colour, as the check box draws it.
            painter.setPen(QPen(c.text, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 2.5, -1.5, -2.5), 5, 5);
        }
        painter.setPen(isChecked() ? c.text : c.secondaryText);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font());
        // Leaves 12 pixels on each side and 7 above and below, but at least 34 in height: a font
        // height of 18 gives 34, one of 24 gives 38.
        return {fm.horizontalAdvance(text()) + 24, std::max(34, fm.height() + 14)};
    }
};

}  // namespace

PivotBase::PivotBase(bool segmented, QWidget *parent)
    : QWidget(parent), m_segmented(segmented), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(segmented ? 3 : 0, segmented ? 3 : 0, segmented ? 3 : 0, segmented ? 3 : 0);
    m_layout->setSpacing(segmented ? 0 : 4);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    // For a pivot this trailing stretch takes the spare width and keeps the items to the left.
    // Segmented items have stretch 1 themselves and share the width, so it gets 0.
    m_layout->addStretch(segmented ? 0 : 1);
    // Colours are read while painting, so a theme change needs only a repaint.
    onThemeChanged(this, [this](bool) { update(); });
}

void PivotBase::addItem(const QString &routeKey, const QString &text, std::function<void()> onClick)
{
    // A taken key keeps its first item and callback; the new ones are dropped.
    if (m_items.contains(routeKey))
        return;
    auto *button = new PivotItem(text, this);
    button->setFont(kit::font(m_fontSize, QFont::Normal));
    // The count of earlier items is the index of the trailing stretch: with two items the third
    // goes in at 2 and moves the stretch to 3. `m_order` may therefore grow only after this call.
    m_layout->insertWidget(int(m_order.size()), button, m_segmented ? 1 : 0);
    m_items.insert(routeKey, button);
    m_order.append(routeKey);
    connect(button, &QPushButton::clicked, this, [this, routeKey, onClick] {
        // Runs before onClick, so the callback already sees the new currentRouteKey().
        setCurrentItem(routeKey);
        // A click toggles a checkable button, so clicking the current item unchecks it.
        // setCurrentItem() returns early for that key, and the check must be put back here.
        if (m_items.value(routeKey))
            m_items.value(routeKey)->setChecked(true);
        if (onClick)
            onClick();
    });
}

void PivotBase::setCurrentItem(const QString &routeKey)
{
    // Unknown keys are ignored, and repeating the current key emits nothing, so a slot may call
    // back with the same key without looping.
    if (!m_items.contains(routeKey) || routeKey == m_current)
        return;
    m_current = routeKey;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        it.value()->setChecked(it.key() == routeKey);
        it.value()->setFont(kit::font(m_fontSize, it.key() == routeKey ? QFont::DemiBold : QFont::Normal));
    }
    update();
    emit currentItemChanged(routeKey);
}

void PivotBase::setItemFontSize(int pixelSize)
{
    m_fontSize = pixelSize;
    // The weight is chosen again for each item, so the current one stays demi-bold. Items added
    // later use the stored size.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        it.value()->setFont(kit::font(m_fontSize, it.key() == m_current ? QFont::DemiBold : QFont::Normal));
}

void PivotBase::setItemText(const QString &routeKey, const QString &text)
{
    if (QAbstractButton *button = m_items.value(routeKey))
        button->setText(text);
}

void PivotBase::paintEvent(QPaintEvent *)
{
    const Colors c = colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Null until an item has been made current; then neither the raised segment nor the bar is
    // drawn.
    QAbstractButton *current = m_items.value(m_current);
    if (m_segmented) {
        QRect all;
        for (QAbstractButton *b : std::as_const(m_items))
            all = all.united(b->geometry());
        painter.setPen(QPen(c.controlBorder, 1));
        painter.setBrush(c.subtlePressed);
        // Growing by 3 fills the layout's 3 pixel margins. The half pixel inset centres the 1
        // pixel outline on whole pixels, which keeps it sharp.
        painter.drawRoundedRect(QRectF(all.adjusted(-3, -3, 3, 3)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        if (current) {
            // In the light theme a translucent control colour is replaced by solid white, so the
            // box's fill doesn't show through the raised segment.
            painter.setBrush(c.control.alpha() < 255 && !isDarkTheme() ? QColor(255, 255, 255) : c.controlHover);
            painter.drawRoundedRect(QRectF(current->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        }
    }
    if (current) {
        // The theme-colour bar under (pivot) or at the foot of (segment) the current item.
        const QRect g = current->geometry();
        // A pivot's bar is a third of the item but at least 16 wide: an item of 90 gets 30, one of
        // 36 gets 16.
        const int w = m_segmented ? 16 : std::max(16, g.width() / 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.accent);
        // QRect::bottom() is the last row inside the item, so starting 2 above it makes the 3
        // pixel bar end exactly at the item's lower edge.
        painter.drawRoundedRect(QRectF(g.center().x() - w / 2.0, g.bottom() - 2, w, 3), 1.5, 1.5);
    }
}

Pivot::Pivot(QWidget *parent) : PivotBase(false, parent) {}
SegmentedWidget::SegmentedWidget(QWidget *parent) : PivotBase(true, parent) {}

}  // namespace kit
