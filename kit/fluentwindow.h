#pragma once

#include "kit/navigationinterface.h"

#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;

namespace kit {

// The frameless main window: a title bar over its full width, the navigation rail at the left
// and the page stack beside it, 48 px below the top. Title bar and rail are the program's. The
// stack lies in a scroll area, so on a screen smaller than a page's layout every control stays
// in reach; the bars show only then.
class MSFluentWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MSFluentWindow)
public:
    static constexpr int titleBarHeight = 48;

    explicit MSFluentWindow(QWidget *parent = nullptr);

    // Replaces the title bar; the old one is hidden and deleted.
    void setTitleBar(QWidget *titleBar);
    void setNavigationInterface(NavigationInterfaceBase *navigation);
    // Adds a page under its object name as route key; nullptr (with a warning) when the page
    // has no object name or there is no rail yet.
    QWidget *addSubInterface(QWidget *interface, const IconSource &icon, const QString &text,
                             NavigationItemPosition position = NavigationItemPosition::TOP,
                             const IconSource &selectedIcon = {});
    void switchTo(QWidget *interface);

    QWidget *titleBar = nullptr;
    NavigationInterfaceBase *navigationInterface = nullptr;
    QStackedWidget *stackedWidget;
    QScrollArea *pageScroller;
    QHBoxLayout *hBoxLayout;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void _onCurrentInterfaceChanged(int index);
    void _applyStyle(bool dark);
};

}  // namespace kit
