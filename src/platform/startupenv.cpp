/*
 * Adjusts process-wide state through POSIX calls and answers questions about the process itself.
 */
#include "platform/startupenv.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

}  // namespace

void silenceConsole()
{
    // Buffered text has to leave while the descriptors still point at their old targets; after the
    // switch it would end in the null device.
    std::fflush(stdout);
    std::fflush(stderr);
    // The copies made by dup2 do not inherit O_CLOEXEC, so programs started later get the silenced
    // descriptors too.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    qInstallMessageHandler(dropMessage);
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

long long currentProcessId()
{
    return static_cast<long long>(::getpid());
}

long long parentProcessId()
{
    return static_cast<long long>(::getppid());
}

int setCurrentFolder(const QString &folder)
{
    return ::chdir(QFile::encodeName(folder).constData()) == 0 ? 0 : errno;
}

}  // namespace platform

#include <QFileInfo>

namespace platform {

QString executableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

}  // namespace platform
