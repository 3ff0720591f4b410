#include "kit/flowlayout.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace kit {

FlowLayout::FlowLayout(QWidget *parent, bool needAni, bool isTight)
    : QLayout(parent), m_needAni(needAni), m_isTight(isTight)
{
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    m_items.insert(std::clamp(index, 0, count()), new QWidgetItem(widget));
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

void FlowLayout::removeAllWidgets()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::takeAllWidgets()
{
    while (QLayoutItem *item = takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

void FlowLayout::setVerticalSpacing(int spacing)
{
    m_vSpacing = spacing;
    invalidate();
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    m_hSpacing = spacing;
    invalidate();
}

void FlowLayout::setAnimation(int duration, QEasingCurve::Type ease)
{
    m_duration = duration;
    m_ease = ease;
}

int FlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool move) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        QWidget *w = item->widget();
        if (w && !w->isVisible() && m_isTight)
            continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + m_hSpacing;
        if (nextX - m_hSpacing > area.right() + 1 && rowHeight > 0) {
            x = area.x();
            y += rowHeight + m_vSpacing;
            nextX = x + hint.width() + m_hSpacing;
            rowHeight = 0;
        }
        if (move) {
            const QRect target(QPoint(x, y), hint);
            if (m_needAni && w && w->geometry() != target && w->isVisible()) {
                auto *ani = new QPropertyAnimation(w, "geometry", w);
                ani->setDuration(m_duration);
                ani->setEasingCurve(m_ease);
                ani->setEndValue(target);
                ani->start(QAbstractAnimation::DeleteWhenStopped);
            } else {
                item->setGeometry(target);
            }
        }
        x = nextX;
        rowHeight = std::max(rowHeight, hint.height());
    }
    return y + rowHeight + m.bottom() - rect.y();
}

}  // namespace kit
