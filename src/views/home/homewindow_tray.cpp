// Tray icon, close to tray, theme changes, orderly exit and restart of the main window.
#include "views/home/homewindow.h"

#include "bus/signalbus.h"
#include "component/steps/saveflush.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/gui/appicon.h"
#include "kit/fluenticon.h"
#include "kit/roundmenu.h"
#include "kit/theme.h"
#include "titlebar/fluenttitlebar.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/rulothemebutton.h"
#include "titlebar/rulourlbutton.h"
#include "utils/media/launcherprogram.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "views/home/homehooks.h"
#include "widgets/loadtextwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

void homeWindow::add_tray_icon()
{
    const QIcon appIcon = applicationIcon();
    tray_icon = new QSystemTrayIcon(appIcon, this);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &homeWindow::trayActivated);
    tray_menu = new kit::RoundMenu(QStringLiteral("VeskAI"), this);
    tray_menu->setItemHeight(45);
    auto *showAction = new kit::Action(appIcon, QStringLiteral("显示主界面"), tray_menu);
    connect(showAction, &QAction::triggered, this, &homeWindow::showAppRaise);
    tray_menu_theme = new kit::Action(QStringLiteral("主题"), tray_menu);
    connect(tray_menu_theme, &QAction::triggered, this, &homeWindow::on_tray_theme);
    auto *supportAction = new kit::Action(kit::FluentIcon::HEADPHONE, QStringLiteral("反馈/客服"), tray_menu);
    connect(supportAction, &QAction::triggered, this, &homeWindow::onClickRuloQun);
    auto *restartAction = new kit::Action(kit::FluentIcon::POWER_BUTTON, QStringLiteral("重启客户端"), tray_menu);
    connect(restartAction, &QAction::triggered, this, &homeWindow::on_click_restart);
    auto *exitAction = new kit::Action(QStringLiteral("退出"), tray_menu);
    connect(exitAction, &QAction::triggered, this, &homeWindow::exit_tray_app);
    tray_menu->addActions({showAction, tray_menu_theme, supportAction, restartAction, exitAction});
    tray_icon->setToolTip(QStringLiteral("VeskAI"));
    tray_icon->setContextMenu(tray_menu);
}

void homeWindow::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick)
        showAppRaise();
}

void homeWindow::closeEvent(QCloseEvent *event)
{
    if (allowClose) {
        if (tray_icon)
            tray_icon->hide();
        homeHooks().quit(0);
        event->accept();
        return;
    }
    event->ignore();
    // Hidden with no tray to bring it back, the program would be unreachable: ask to quit instead.
    if (!tray_icon || !homeHooks().trayAvailable()) {
        QTimer::singleShot(0, this, &homeWindow::exit_tray_app);
        return;
    }
    hide();
    tray_icon->show();
}

void homeWindow::exit_tray_app()
{
    showAppRaise();
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        dialog->close();
        dev_log(QStringLiteral("有模态对话框正在运行，关闭"));
    }
    if (showMessage(QStringLiteral("确定要退出吗？")))
        on_appexit();
}

void homeWindow::on_appexit()
{
    // The editors' last writes land, or the user is told, while notices can still be shown; a
    // question left unanswered keeps the program open with the changes.
    if (saveflush::before_exit(*this) == saveflush::Leave::Kept)
        return;
    appglobal.showExiting = true;
    if (loading)
        loading->showText(QStringLiteral("正在退出"));
    allowClose = true;
    if (tray_icon)
        tray_icon->hide();
    RegWindowSettings.removeValue(QLatin1String(settingkeys::asrstarttime));
    QTimer::singleShot(1000, this, &homeWindow::_exit);
}

void homeWindow::_exit()
{
    homeHooks().quit(0);
}

void homeWindow::on_click_restart()
{
    showAppRaise();
    if (!showMessage(QStringLiteral("确定要重启客户端吗？"), QStringLiteral("提示"), QStringLiteral("确定重启")))
        return;
    start_on_click_restart();
}

void homeWindow::start_on_click_restart()
{
    if (saveflush::before_exit(*this) == saveflush::Leave::Kept)
        return;
    if (tray_icon)
        tray_icon->hide();
    // The launcher waits for this process to end before it starts the program anew.
    const QString folder = homeHooks().launcherFolder;
    const QString launcher = QDir(folder).filePath(launcherprogram::file_name());
    if (QFileInfo(launcher).isFile()) {
        const QStringList arguments = {QStringLiteral("--relaunch"),
                                       QStringLiteral("--wait-pid=") + QString::number(QCoreApplication::applicationPid())};
        if (!homeHooks().startDetached(launcher, arguments, folder))
            dev_log(QStringLiteral("重启失败"));
    }
    homeHooks().quit(0);
}

void homeWindow::on_tray_theme()
{
    ontoggleTheme();
}

void homeWindow::ontoggleTheme()
{
    kit::setTheme(kit::isDarkTheme() ? kit::Theme::Light : kit::Theme::Dark);
}

void homeWindow::_applyTheme(bool dark)
{
    const bool before = kit::isDarkTheme();
    kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
    // The kit reports only real changes; the start still needs the hook's bookkeeping.
    if (kit::isDarkTheme() == before)
        _onThemeChangedFinished();
}

void homeWindow::_onThemeChangedFinished()
{
    const bool dark = kit::isDarkTheme();
    dev_log(QStringLiteral("主题变化了，是否深色主题:") + (dark ? QStringLiteral("True") : QStringLiteral("False")));
    const QString name = dark ? QStringLiteral("DARK") : QStringLiteral("LIGHT");
    appglobal.theme = name;
    if (tray_menu_theme) {
        tray_menu_theme->setText(dark ? QStringLiteral("浅色主题") : QStringLiteral("深色主题"));
        tray_menu_theme->setIcon(dark ? kit::FluentIcon::BRIGHTNESS : kit::FluentIcon::QUIET_HOURS);
    }
    // No title bar before the frame is built; the answer applies the theme to it once it is.
    if (FluentTitleBar *bar = appTitleBar()) {
        bar->RuloThemeBtn->toggleTheme(name);
        bar->RuloUrlBtn->toggleTheme(name);
        bar->RuloQunBtn->toggleTheme(name);
    }
    emit signalBus.themeBus(dark);
    RegWindowSettings.setValue(QLatin1String(settingkeys::theme), name);
    update();
}

void homeWindow::on_hide_editor()
{
    appglobal.app_self = this;
    show();
    raise();
    activateWindow();
}

void homeWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::isDarkTheme() ? _darkBackgroundColor : QColor(243, 243, 243));
}
