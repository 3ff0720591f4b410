#include "kit/fluentwindow.h"

#include "kit/scrollarea.h"
#include "kit/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>

namespace kit {

namespace {

// The page stack asks for the room of the page it shows, not of its largest page, so that the
// scroll area around it scrolls only a page that does not fit.
class PageStack final : public QStackedWidget {
public:
    PageStack()
    {
        // The stack's layout would otherwise fix its minimum at the largest page's.
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    QSize sizeHint() const override
    {
        const QWidget *page = currentWidget();
        return page ? page->sizeHint() : QStackedWidget::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const QWidget *page = currentWidget();
        if (!page)
            return QStackedWidget::minimumSizeHint();
        QSize least = page->minimumSizeHint().expandedTo(QSize(0, 0));
        if (page->minimumWidth() > 0)
            least.setWidth(page->minimumWidth());
        if (page->minimumHeight() > 0)
            least.setHeight(page->minimumHeight());
        return least;
    }
};

}  // namespace

MSFluentWindow::MSFluentWindow(QWidget *parent)
    : QWidget(parent),
      stackedWidget(new PageStack),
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
    // The room the stack asks for is the new page's now.
    stackedWidget->updateGeometry();
    QCoreApplication::postEvent(pageScroller, new QEvent(QEvent::LayoutRequest));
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
