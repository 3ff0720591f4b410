#pragma once

#include "kit/fluenticonbase.h"

#include <QWidget>

#include <functional>

namespace kit {

enum class NavigationItemPosition { TOP = 0, SCROLL = 1, BOTTOM = 2 };

// The navigation rail as the window frame drives it; the program supplies the rail itself.
class NavigationInterfaceBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationInterfaceBase)
public:
    using QWidget::QWidget;

    // The new row, or nullptr when the route key is taken.
    virtual QWidget *addItem(const QString &routeKey, const IconSource &icon, const QString &text,
                             std::function<void()> onClick = {}, bool selectable = true,
                             const IconSource &selectedIcon = {},
                             NavigationItemPosition position = NavigationItemPosition::TOP) = 0;
    virtual void setCurrentItem(const QString &routeKey) = 0;
};

}  // namespace kit
