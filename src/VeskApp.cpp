#include "config/failurehook.h"
#include "config/resourcesrc.h"
#include "config/startup.h"
#include "config/veskapplication.h"

#include <QStringList>

int main(int argc, char *argv[])
{
    registerResources();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    StartupSequence startup{StartupHooks{}};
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
