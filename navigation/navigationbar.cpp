/*
 * Builds a vertical rail of rows and keeps one of them current. An accepted insertion files the
 * row under its route key, then places it in one of three layouts. A click on a selectable row
 * ends in setCurrentItem(), which changes the current key at once but, after the first selection,
 * leaves the new row unselected until the indicator's slide ends. The row to settle is found
 * through that key, so a running slide must be ended before the key changes.
 */
#include "navigation/navigationbar.h"

#include "kit/navigationindicator.h"
#include "kit/scrollarea.h"
#include "kit/stylesheet.h"
#include "navigation/navigationbarpushbutton.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// Initialisation follows the header's declaration order, so scrollWidget exists before
// scrollLayout is built on it. It starts without a parent; setWidget() hands it to the scroll
// area.
NavigationBar::NavigationBar(QWidget *parent)
    : kit::NavigationInterfaceBase(parent),
      indicator(new kit::NavigationIndicator(this)),
      scrollArea(new kit::ScrollArea(this)),
      scrollWidget(new QWidget),
      vBoxLayout(new QVBoxLayout(this)),
      topLayout(new QVBoxLayout),
      bottomLayout(new QVBoxLayout),
      scrollLayout(new QVBoxLayout(scrollWidget))
{
    resize(48, height());
    setAttribute(Qt::WA_StyledBackground);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->horizontalScrollBar()->setEnabled(false);
    scrollArea->setWidget(scrollWidget);
    scrollArea->setWidgetResizable(true);
    scrollWidget->setObjectName(QStringLiteral("scrollWidget"));
    const auto navigationSheet = [](bool) {
        return QStringLiteral("QScrollArea, #scrollWidget { border: none; background-color: transparent; }");
    };
    kit::setKitStyleSheet(this, navigationSheet);
    kit::setKitStyleSheet(scrollWidget, navigationSheet);

    vBoxLayout->setContentsMargins(0, 5, 0, 5);
    for (QVBoxLayout *group : {topLayout, bottomLayout, scrollLayout})
        group->setContentsMargins(4, 0, 4, 0);
    for (QVBoxLayout *layout : {vBoxLayout, topLayout, bottomLayout, scrollLayout})
        layout->setSpacing(4);
    vBoxLayout->addLayout(topLayout, 0);
    vBoxLayout->addWidget(scrollArea, 0);
    vBoxLayout->addLayout(bottomLayout, 0);
    vBoxLayout->setAlignment(Qt::AlignTop);
    topLayout->setAlignment(Qt::AlignTop);
    scrollLayout->setAlignment(Qt::AlignTop);
    bottomLayout->setAlignment(Qt::AlignBottom);

    connect(indicator, &kit::NavigationIndicator::aniFinished, this, &NavigationBar::_onIndicatorAniFinished);
}

QWidget *NavigationBar::addItem(const QString &routeKey, const kit::IconSource &icon, const QString &text,
                                std::function<void()> onClick, bool selectable,
                                const kit::IconSource &selectedIcon, kit::NavigationItemPosition position)
{
    // In a box layout a negative index means the end of the group.
    return insertItem(-1, routeKey, icon, text, std::move(onClick), selectable, selectedIcon, position);
}

QWidget *NavigationBar::insertItem(int index, const QString &routeKey, const kit::IconSource &icon,
                                   const QString &text, std::function<void()> onClick, bool selectable,
                                   const kit::IconSource &selectedIcon, kit::NavigationItemPosition position)
{
    // Checked before the row is made: insertWidget() would refuse the duplicate, leaving a new row
    // that belongs to the bar but to no layout.
    if (items.contains(routeKey))
        return nullptr;
    auto *row = new NavigationBarPushButton(icon, text, selectable, selectedIcon, this);
    insertWidget(index, routeKey, row, std::move(onClick), position);
    return row;
}

void NavigationBar::insertWidget(int index, const QString &routeKey, kit::NavigationPushButton *widget,
                                 std::function<void()> onClick, kit::NavigationItemPosition position)
{
    // A refused widget is left untouched, without a new parent or connection.
    if (items.contains(routeKey))
        return;
    _registerWidget(routeKey, widget, std::move(onClick));
    _insertWidgetToLayout(index, widget, position);
}

void NavigationBar::_registerWidget(const QString &routeKey, kit::NavigationPushButton *widget,
                                    std::function<void()> onClick)
{
    // Connected first, so a selectable row is already current when its onClick runs. onClick
    // itself does not depend on isSelectable.
    connect(widget, &kit::NavigationPushButton::clicked, this, &NavigationBar::_onWidgetClicked);
    if (onClick)
        connect(widget, &kit::NavigationPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    widget->setProperty("routeKey", routeKey);
    items.insert(routeKey, widget);
    _routeKeys.append(routeKey);
}

void NavigationBar::_insertWidgetToLayout(int index, kit::NavigationPushButton *widget,
                                          kit::NavigationItemPosition position)
{
    switch (position) {
    case kit::NavigationItemPosition::TOP:
        widget->setParent(this);
        topLayout->insertWidget(index, widget, 0, Qt::AlignTop | Qt::AlignHCenter);
        break;
    case kit::NavigationItemPosition::SCROLL:
        widget->setParent(scrollWidget);
        scrollLayout->insertWidget(index, widget, 0, Qt::AlignTop | Qt::AlignHCenter);
        break;
    default:
        widget->setParent(this);
        bottomLayout->insertWidget(index, widget, 0, Qt::AlignBottom | Qt::AlignHCenter);
        break;
    }
    // Changing the parent hides a widget, so it has to be shown again.
    widget->show();
}

void NavigationBar::_onWidgetClicked()
{
    auto *row = qobject_cast<kit::NavigationPushButton *>(sender());
    if (!row || !row->isSelectable)
        return;
    setCurrentItem(row->property("routeKey").toString());
}

kit::NavigationPushButton *NavigationBar::widget(const QString &routeKey) const
{
    kit::NavigationPushButton *row = items.value(routeKey);
    if (!row)
        qWarning("NavigationBar: `%s` is illegal.", qUtf8Printable(routeKey));
    return row;
}

kit::NavigationPushButton *NavigationBar::currentItem() const
{
    // Having no current row is normal, so this returns before widget() could warn about it.
    if (!_currentRouteKey || _currentRouteKey->isEmpty())
        return nullptr;
    return widget(*_currentRouteKey);
}

void NavigationBar::setCurrentItem(const QString &routeKey)
{
    // An empty optional equals no key, so the first selection passes this test.
    if (!items.contains(routeKey) || routeKey == _currentRouteKey)
        return;
    // Must run before the key changes. If a slide from A to B is under way and C is chosen, this
    // selects B, and the new slide then starts at B.
    _stopIndicatorAnimation();
    kit::NavigationPushButton *previous = currentItem();
    _currentRouteKey = routeKey;
    // There is no row to slide from, so the rows are set directly and the indicator does not run.
    if (!previous) {
        for (const QString &key : std::as_const(_routeKeys))
            items.value(key)->setSelected(key == routeKey);
        return;
    }
    kit::NavigationPushButton *next = currentItem();
    const QRectF startRect = _getIndicatorRect(previous);
    const QRectF endRect = _getIndicatorRect(next);
    // During the slide neither row is marked selected, so a row that draws its bar only when
    // selected leaves that to the raised indicator.
    previous->setSelected(false);
    next->setAboutSelected(true);
    indicator->raise();
    indicator->setIndicatorColor(next->lightIndicatorColor, next->darkIndicatorColor);
    indicator->startAnimation(startRect, endRect);
}

// The indicator is the bar's child, so its rectangles are in the bar's coordinates; mapTo() also
// takes in the scroll offset of a row inside scrollWidget. A row at (4, 67) whose indicatorRect()
// is (0, 16, 4, 24) gives (4, 83, 4, 24).
QRectF NavigationBar::_getIndicatorRect(kit::NavigationPushButton *item) const
{
    if (!item)
        return QRectF();
    const QPoint origin = item->mapTo(this, QPoint(0, 0));
    return item->indicatorRect().translated(origin);
}

void NavigationBar::_stopIndicatorAnimation()
{
    indicator->stopAnimation();
    _onIndicatorAniFinished();
}

void NavigationBar::_onIndicatorAniFinished()
{
    kit::NavigationPushButton *current = currentItem();
    if (!current)
        return;
    // Cleared on its own because a row's setSelected() may return early when nothing changes.
    current->setAboutSelected(false);
    current->setSelected(true);
    indicator->hide();
}
