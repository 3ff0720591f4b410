#include "config/appglobal.h"
#include "config/gui/appmessage.h"
#include "config/gui/failurehook.h"
#include "config/gui/startup.h"
#include "config/gui/veskapplication.h"
#include "config/resourcesrc.h"
#include "kit/videowidget.h"
#include "multimedia/standardmediaplaybar.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/folders.h"
#include "utils/media/leftovers.h"
#include "utils/media/utils_app.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/webapisettings.h"
#include "views/home/homewindow.h"
#include "views/home/programhooks.h"
#include "widgets/contactusui.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

std::unique_ptr<QWidget> buildHomeWindow()
{
    // The pages stand on the database: its object and schema check come with the window's code,
    // and a database that cannot be opened or upgraded ends the start like a window that fails.
    if (!VeskAIDBDatabase::construct())
        throw std::runtime_error("数据库初始化失败：" + VeskAIDBDatabase::default_db_path().toStdString());
    if (const QString aside = VeskAIDBDatabase::damaged_aside(); !aside.isEmpty())
        app_showmessage(QStringLiteral("数据库文件已损坏：") + DbDatabse().db_path + QStringLiteral("\n已移至：") + aside +
                        QStringLiteral("\n程序将以新的数据库继续运行，原有草稿记录未能载入。"));
    // A failed read must not look like an empty list, nor a failed write like a saved change.
    VeskAIDBDatabase::set_failure_notifier([](const QString &text) {
        QMetaObject::invokeMethod(qApp, [text] { ErrorToast(text); }, Qt::QueuedConnection);
    });
    auto window = std::make_unique<homeWindow>();
    window->init_app_widget();
    // Only one instance runs and no job has started yet: what a killed run left is ours to clear.
    leftovers::clean({appglobal.outputs, appglobal.draftdir, utils_app.temppath.value_or(QString()),
                      {appglobal.APPDATA, appglobal.staticdir, QDir(appglobal.APPDATA).filePath(QStringLiteral("logs")),
                       ContactusUI::update_folder()},
                      {appglobal.servicedir}});
    window->setMicaEffectEnabled(true);
    return window;
}

}  // namespace

int main(int argc, char *argv[])
{
    registerResources();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    webapi_settings::setReader([](const QString &key) { return RegWindowSettings.getValue(key); });
    utool::set_folder_failure_notifier([](const QString &text) { app_showmessage(text); });
    kit::VideoWidget::setPlayBarFactory([](QWidget *parent) { return new StandardMediaPlayBar(parent); });

    StartupHooks hooks = programStartupHooks();
    hooks.buildMainWindow = buildHomeWindow;
    StartupSequence startup{std::move(hooks)};
    try {
        if (const auto code = startup.beforeApplication(arguments))
            return *code;
        VeskApplication app(argc, argv);
        startup.setUpApplication(app);
        if (const auto code = startup.buildUserInterface())
            return *code;
        const int code = app.exec();
        startup.releaseMainWindow();
        return code;
    } catch (...) {
        reportCurrentException(QStringLiteral("main"));
        return kFailureExitCode;
    }
}
