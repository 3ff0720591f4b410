#include "views/home/homewindow.h"

#include "config/appglobal.h"
#include "platform/processkill.h"
#include "utils/devlog.h"

#include <QDateTime>
#include <QDir>
#include <QIcon>
#include <QTimer>

namespace {

QString secondsSinceStart()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0 - appglobal.start_time);
}

}  // namespace

homeWindow::homeWindow(QWidget *parent)
    : QWidget(parent)
{
    hide();
    setWindowTitle(QStringLiteral("VeskAI"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/ico")));
    resize(1422, 880);
    dev_log(QStringLiteral("启动耗时：") + secondsSinceStart());
    // Never a relative "Temp": without a data folder there is nothing to clear.
    if (appglobal.app_is_exe && !appglobal.APPDATA.isEmpty())
        QDir(QDir(appglobal.APPDATA).filePath(QStringLiteral("Temp"))).removeRecursively();
    init_service_dir();
}

void homeWindow::init_service_dir()
{
    // The engine and draft folders are resolved by the data-folder helpers once they exist.
}

void homeWindow::init_app_widget()
{
    appglobal.app_self = this;
    // No start-up data request yet: treat start-up as answered and show after the usual pause.
    QTimer::singleShot(200, this, &homeWindow::show_app);
}

void homeWindow::setMicaEffectEnabled(bool)
{
}

void homeWindow::show_app()
{
    // The launcher's splash stays up until the window it announced is there.
    if (appglobal.app_is_exe)
        platform::killProcessesByName(QStringLiteral("VeskAI"));
    show();
    appglobal.UiReady = true;
    dev_log(QStringLiteral("启动到显示耗时：") + secondsSinceStart());
    emit appShown();
}
