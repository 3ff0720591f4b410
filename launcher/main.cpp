// The launcher VeskAI: shows the splash, starts the main program from the bin folder beside it
// and ends with it.
#include "launcher/launchercontrol.h"
#include "launcher/launcheroptions.h"
#include "platform/startupenv.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Read before the application object takes its own options out of the list.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const LauncherOptions options = launcheroptions::parse(arguments);

    QApplication app(argc, argv);
    // The launcher ends with the main program, not with its last window: the splash hides itself.
    app.setQuitOnLastWindowClosed(false);
    // Paths come from the launcher's own file, never from the folder it was started in.
    LauncherControl control(options, platform::executableFolder());
    // Queued: a failure can end the run before the event loop is up.
    QObject::connect(&control, &LauncherControl::finished, &app, [](int code) { QCoreApplication::exit(code); },
                     Qt::QueuedConnection);
    control.start();
    return app.exec();
}
