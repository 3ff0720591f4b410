#include "kit/fluentwindow.h"

#include "kit/scrollarea.h"
#include "kit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>

namespace kit {

MSFluentWindow::MSFluentWindow(QWidget *parent)
    : QWidget(parent),
      stackedWidget(new QStackedWidget),
      pageScroller(new QScrollArea(this)),
      hBoxLayout(new QHBoxLayout(this))
{
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    pageScroller->setObjectName(QStringLiteral("pageScroller"));
    pageScroller->setFrameShape(QFrame::NoFrame);
    pageScroller->setWidgetResizable(true);
    pageScroller->setWidget(stackedWidget);
    // The stack draws its own panel; neither the area nor the stack fills a plain background.
    pageScroller->viewport()->setAutoFillBackground(false);
    stackedWidget->setAutoFillBackground(false);
    styleScrollBars(pageScroller);
    hBoxLayout->setSpacing(0);
    hBoxLayout->setContentsMargins(0, titleBarHeight, 0, 0);
    hBoxLayout->addWidget(pageScroller, 1);
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &MSFluentWindow::_onCurrentInterfaceChanged);
    onThemeChanged(this, [this](bool dark) { _applyStyle(dark); });
    resize(1000, 700);
}

void MSFluentWindow::setTitleBar(QWidget *bar)
{
    if (titleBar && titleBar != bar) {
        titleBar->hide();
        titleBar->deleteLater();
    }
    titleBar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    bar->move(0, 0);
    bar->resize(width(), bar->height());
    bar->show();
    bar->raise();
}

void MSFluentWindow::setNavigationInterface(NavigationInterfaceBase *navigation)
{
    if (navigationInterface) {
        hBoxLayout->removeWidget(navigationInterface);
        navigationInterface->deleteLater();
    }
    navigationInterface = navigation;
    if (!navigation)
        return;
    navigation->setParent(this);
    hBoxLayout->insertWidget(0, navigation);
    navigation->show();
    if (titleBar)
        titleBar->raise();
}

QWidget *MSFluentWindow::addSubInterface(QWidget *interface, const IconSource &icon, const QString &text,
                                         NavigationItemPosition position, const IconSource &selectedIcon)
{
    const QString routeKey = interface ? interface->objectName() : QString();
    if (routeKey.isEmpty() || !navigationInterface) {
        qWarning("MSFluentWindow: a page needs an object name and the window a navigation rail");
        return nullptr;
    }
    stackedWidget->addWidget(interface);
    QWidget *item = navigationInterface->addItem(
        routeKey, icon, text, [this, interface] { switchTo(interface); }, true, selectedIcon, position);
    if (stackedWidget->count() == 1)
        navigationInterface->setCurrentItem(routeKey);
    return item;
}

void MSFluentWindow::switchTo(QWidget *interface) { stackedWidget->setCurrentWidget(interface); }

void MSFluentWindow::_onCurrentInterfaceChanged(int index)
{
    QWidget *page = stackedWidget->widget(index);
    if (page && navigationInterface)
        navigationInterface->setCurrentItem(page->objectName());
}

void MSFluentWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (titleBar)
        titleBar->resize(width(), titleBar->height());
}

void MSFluentWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), isDarkTheme() ? QColor(32, 32, 32) : QColor(243, 243, 243));
}

void MSFluentWindow::_applyStyle(bool dark)
{
    stackedWidget->setStyleSheet(
        dark ? QStringLiteral("#stackedWidget { background: rgba(255, 255, 255, 0.05);"
                              " border: 1px solid rgba(0, 0, 0, 0.18); border-top-left-radius: 10px; }")
             : QStringLiteral("#stackedWidget { background: rgba(255, 255, 255, 0.5);"
                              " border: 1px solid rgba(0, 0, 0, 0.068); border-top-left-radius: 10px; }"));
    update();
}

}  // namespace kit
