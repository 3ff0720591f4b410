// Window geometry and state of the main window: size, position, remembered size and state.
#include "views/home/homewindow.h"

#include "config/appglobal.h"
#include "config/gui/appicon.h"
#include "config/devlog.h"
#include "utils/settings/regsettings.h"
#include "views/home/windowplacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QResizeEvent>
#include <QScreen>

namespace {

// The size the window opens at first, and after "set_resize".
constexpr int kFirstWidth = 1422;
constexpr int kFirstHeight = 850;

}  // namespace

// Places the window from win_resize, so callers set that first. The first screen in the list
// supplies the limits; with no screen, win_w and win_h keep their previous values and the
// available area stays a null rectangle.
void homeWindow::initWindow()
{
    const int w = win_resize.first;
    const int h = win_resize.second;
    dev_log(QStringLiteral("设置窗口宽高：%1x%2").arg(w).arg(h));
    setWindowIcon(applicationIcon());
    appglobal.windowWidth = w;
    appglobal.windowHeight = h;
    QRect available;
    if (QScreen *screen = QGuiApplication::screens().value(0)) {
        win_w = screen->geometry().width();
        win_h = screen->geometry().height();
        available = screen->availableGeometry();
    }
    // Set before placing, because placeWindow takes the resulting minimumSize as its lower bound.
    setMinimumSize(windowMinimum(kWholePages, available));
    const QRect placed = placeWindow({w, h}, minimumSize(), {win_w, win_h}, available);
    resize(placed.size());
    move(placed.topLeft());
}

// Remembers a new size only if keptSize accepts it and the window is in its normal state, so a
// maximized or full-screen size never replaces the one to return to.
void homeWindow::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    if (keptSize(event->size(), minimumSize(), {win_w, win_h})
        && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))) {
        RegWindowSettings.setValue(QLatin1String(settingkeys::windowWidth), w);
        RegWindowSettings.setValue(QLatin1String(settingkeys::windowHeight), h);
        win_resize = {w, h};
        appglobal.windowWidth = w;
        appglobal.windowHeight = h;
    }
    kit::MSFluentWindow::resizeEvent(event);
}

// Stores one flag for both large states. Full screen writes 1; anything else writes 0 first, and
// the maximized test then raises it to 1, so the order of the two tests matters.
void homeWindow::changeEvent(QEvent *event)
{
    kit::MSFluentWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const QLatin1String isfull(settingkeys::isfull);
    if (windowState() & Qt::WindowFullScreen) {
        dev_log(QStringLiteral("窗口已进入【全屏】状态"));
        RegWindowSettings.setValue(isfull, 1);
    } else {
        dev_log(QStringLiteral("窗口退出全屏"));
        RegWindowSettings.setValue(isfull, 0);
    }
    if (windowState() & Qt::WindowMaximized) {
        dev_log(QStringLiteral("窗口已进入【最大化】状态"));
        RegWindowSettings.setValue(isfull, 1);
    }
}

void homeWindow::on_mainSignal(const QString &name)
{
    if (name != QLatin1String("set_resize"))
        return;
    // initWindow reads win_resize, so the first size goes in before the call; other signal names
    // have already returned.
    win_resize = {kFirstWidth, kFirstHeight};
    appglobal.windowWidth = kFirstWidth;
    appglobal.windowHeight = kFirstHeight;
    initWindow();
}

void homeWindow::showAppRaise()
{
    // Clears the maximized bit along with the minimized one, so a window minimized from maximized
    // comes back at normal size.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    raise();
    show();
    activateWindow();
    // Withdraws any earlier permission to close once the window is shown again.
    allowClose = false;
}
