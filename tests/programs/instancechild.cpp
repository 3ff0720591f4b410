// The program's start as far as its clean-up of leftovers, without its window: the start-up sequence
// (data folder from VESKAI_APPDATA, the instance lock, the developer or packaged mode by KELB_ENV),
// the folders from the settings, the engine folder's claim, then the clean-up of this instance's own
// leftovers. Prints "<lock state> <entries removed> <engine work folder>"; with "job" it then makes a
// job folder there as a running transcription does, and a partial export in the output folder as a
// running export does (claiming the folder as the export dialog does), and prints both paths. Runs
// until its standard input ends. With VESK_TEST_NO_FLOCK set, every flock fails as on a file system
// without a lock service.
#include "config/appglobal.h"
#include "config/gui/startup.h"
#include "platform/folderclaims.h"
#include "../support/nolockservice.h"
#include "platform/partialfile.h"
#include "platform/seam.h"
#include "utils/media/folders.h"
#include "views/home/programhooks.h"
#include "utils/media/utils_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <optional>

#include <cstdio>

int main(int argc, char *argv[])
{
    NoLockService noLockService;
    std::optional<ScopedSeam<platform::FileLockCall>> lockless;
    if (qEnvironmentVariableIsSet("VESK_TEST_NO_FLOCK"))
        lockless.emplace(noLockService);
    StartupHooks hooks;
    hooks.silenceConsole = [] {};
    StartupSequence startup(std::move(hooks));
    if (const auto code = startup.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("1")}))
        return *code;
    QCoreApplication app(argc, argv);
    const bool job = app.arguments().value(1) == QLatin1String("job");
    int removed = -1;
    // As the program: a second instance ends; an instance without the lock goes on.
    if (startup.lockState() != platform::SingleInstanceLock::State::AlreadyExists) {
        if (!utool::up_service_path() || !fill_engine_paths(utils_app, appglobal.servicedir, QStringLiteral("cpu")))
            return 2;
        platform::folderClaims().claim(*utils_app.temppath);
        removed = cleanProgramLeftovers(startup.mayCleanLeftovers());
    }
    std::printf("%d %d %s\n", int(startup.lockState()), removed, qPrintable(utils_app.temppath.value_or(QString())));
    if (job && removed >= 0) {
        const QString folder = QDir(*utils_app.temppath)
                                   .filePath(QStringLiteral("job_") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QFile audio(QDir(folder).filePath(QStringLiteral("audio_16k.wav")));
        if (!QDir().mkpath(folder) || !audio.open(QIODevice::WriteOnly) || audio.write("RIFF") != 4)
            return 2;
        audio.close();
        QFile partial(partialfile::path_for(QDir(appglobal.outputs).filePath(QStringLiteral("film.mp4"))));
        if (!QDir().mkpath(appglobal.outputs))
            return 2;
        platform::folderClaims().claim(appglobal.outputs);
        if (!partial.open(QIODevice::WriteOnly) || partial.write("mdat") != 4)
            return 2;
        partial.close();
        std::printf("%s\n%s\n", qPrintable(folder), qPrintable(partial.fileName()));
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
