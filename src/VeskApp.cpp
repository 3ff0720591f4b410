#include "config/appglobal.h"
#include "config/gui/appicon.h"
#include "config/gui/appmessage.h"
#include "config/gui/failurehook.h"
#include "config/gui/startup.h"
#include "config/gui/veskapplication.h"
#include "config/resourcesrc.h"
#include "kit/theme.h"
#include "kit/videowidget.h"
#include "multimedia/standardmediaplaybar.h"
#include "platform/sessionbus.h"
#include "utils/media/folders.h"
#include "utils/settings/gpuquerythread.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/webapisettings.h"
#include "views/home/homewindow.h"
#include "views/home/programhooks.h"

#include <QApplication>
#include <QStringList>

#include <memory>
#include <utility>

namespace {

std::unique_ptr<QWidget> buildHomeWindow(bool mayCleanLeftovers)
{
    // The start-up request waits for the GPU query, which waits on a child process: it runs while
    // the database is opened.
    auto gpuQuery = std::make_unique<GpuQueryThread>();
    gpuQuery->start();
    // The pages stand on the database: it comes with the window's code.
    openProgramDatabase();
    // Over before the window puts the engine's folder first in PATH: the query's program is the
    // system's, and its child never reads the environment while it changes.
    gpuQuery->wait();
    auto window = std::make_unique<homeWindow>();
    window->takeGpuQuery(gpuQuery.release());
    // With the instance lock only one instance runs on this data folder, and no job can start before
    // the window is shown: what a killed run left is ours to clear, in the folders that no other
    // instance uses. It is done in the wait before the show, off the way to the start-up answer.
    QObject::connect(window.get(), &homeWindow::answerAccepted, window.get(),
                     [mayCleanLeftovers] { cleanProgramLeftovers(mayCleanLeftovers); });
    window->init_app_widget();
    window->setMicaEffectEnabled(true);
    return window;
}

// Chinese text in widgets that keep the default font is drawn in the kit's Chinese face, which the
// first page opens anyway, and not in a second face of the same collection.
void useKitChineseFaceByDefault()
{
    QApplication::setFont(kit::withKitChineseFace(QApplication::font()));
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
        const platform::SessionBusWarmUp sessionBus;
        // The icon is decoded while the default font is resolved; setUpApplication takes it up.
        prepareApplicationIcon();
        useKitChineseFaceByDefault();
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
