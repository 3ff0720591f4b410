#pragma once

#include "kit/navigationpushbutton.h"

class IconSlideAnimation;

// One wide row of the navigation rail: icon and label side by side, a theme-coloured bar at the
// left edge while selected.
class NavigationBarPushButton final : public kit::NavigationPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NavigationBarPushButton)
public:
    NavigationBarPushButton(const kit::IconSource &icon, const QString &text, bool isSelectable,
                            const kit::IconSource &selectedIcon = {}, QWidget *parent = nullptr);

    void setSelected(bool isSelected) override;
    QRectF indicatorRect() const override;

    IconSlideAnimation *iconAni;
    kit::IconSource _selectedIcon;

    // Opacity of icon and label for a look.
    static qreal contentOpacity(bool selected, bool pressed, bool enter, bool enabled);

protected:
    void paintEvent(QPaintEvent *e) override;
};
