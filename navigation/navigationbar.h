#pragma once

#include "kit/navigationinterface.h"

#include <QList>
#include <QMap>
#include <optional>

class QScrollArea;
class QVBoxLayout;
namespace kit {
class NavigationIndicator;
class NavigationPushButton;
}  // namespace kit

// The rail at the window's left: rows in a top group, a scrolling middle group and a bottom
// group, one current row, and an indicator that slides between the rows' selection bars.
class NavigationBar final : public kit::NavigationInterfaceBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationBar)
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    QWidget *addItem(const QString &routeKey, const kit::IconSource &icon, const QString &text,
                     std::function<void()> onClick = {}, bool selectable = true,
                     const kit::IconSource &selectedIcon = {},
                     kit::NavigationItemPosition position = kit::NavigationItemPosition::TOP) override;
    QWidget *insertItem(int index, const QString &routeKey, const kit::IconSource &icon, const QString &text,
                        std::function<void()> onClick = {}, bool selectable = true,
                        const kit::IconSource &selectedIcon = {},
                        kit::NavigationItemPosition position = kit::NavigationItemPosition::TOP);
    void insertWidget(int index, const QString &routeKey, kit::NavigationPushButton *widget,
                      std::function<void()> onClick = {},
                      kit::NavigationItemPosition position = kit::NavigationItemPosition::TOP);
    // The row of a route key; nullptr, with a warning, for a key the rail does not know.
    kit::NavigationPushButton *widget(const QString &routeKey) const;
    kit::NavigationPushButton *currentItem() const;
    void setCurrentItem(const QString &routeKey) override;

    kit::NavigationIndicator *indicator;
    QScrollArea *scrollArea;
    QWidget *scrollWidget;
    QVBoxLayout *vBoxLayout;
    QVBoxLayout *topLayout;
    QVBoxLayout *bottomLayout;
    QVBoxLayout *scrollLayout;

private:
    void _registerWidget(const QString &routeKey, kit::NavigationPushButton *widget, std::function<void()> onClick);
    void _insertWidgetToLayout(int index, kit::NavigationPushButton *widget, kit::NavigationItemPosition position);
    void _onWidgetClicked();
    QRectF _getIndicatorRect(kit::NavigationPushButton *item) const;
    void _stopIndicatorAnimation();
    void _onIndicatorAniFinished();

    // Insertion order matters: the first selection walks the rows in it.
    QList<QString> _routeKeys;
    QMap<QString, kit::NavigationPushButton *> items;
    std::optional<QString> _currentRouteKey;
};
