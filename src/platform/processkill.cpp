#include "platform/processkill.h"

#include "platform/processhandle.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform {

namespace {

// How long a process may take to end on SIGTERM before it is killed outright.
constexpr int kGraceMs = 1000;

// The kernel keeps only 15 characters in comm, so the full program name comes from cmdline.
QString programName(const QString &procDir)
{
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray raw = cmdline.readAll();
        const QByteArray argv0 = raw.left(raw.indexOf('\0'));
        if (!argv0.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
    }
    QFile comm(procDir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.readAll()).trimmed();
    return {};
}

// State letter and start time from /proc/<pid>/stat; the start time tells a process from a later one
// that got the same id. Empty when the process is gone.
struct ProcStat {
    char state = 0;
    pid_t parent = 0;
    QByteArray startTime;
};

ProcStat procStat(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The program name in parentheses may hold spaces; the fields after its closing one are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return {};
    return {fields[0].at(0), static_cast<pid_t>(fields[1].toLongLong()), fields[19]};
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; pid > 1 && depth < 256; ++depth) {
        pid = procStat(pid).parent;
        if (pid == ancestor)
            return true;
    }
    return false;
}

bool stillRunning(pid_t pid, const QByteArray &startTime)
{
    const ProcStat now = procStat(pid);
    // A zombie has ended; only its parent's wait is missing.
    return now.state != 0 && now.state != 'Z' && now.state != 'X' && now.startTime == startTime;
}

}  // namespace

int killProcessesByName(const QString &name)
{
    if (name.isEmpty())
        return 0;
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    const pid_t scope = static_cast<pid_t>(qEnvironmentVariableIntValue("VESKAI_KILL_WITHIN_PID"));
    QList<std::pair<pid_t, QByteArray>> signalled;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = static_cast<pid_t>(entry.toLongLong(&ok));
        if (!ok || pid == self)
            continue;
        const QString dir = QStringLiteral("/proc/") + entry;
        struct stat st {};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        if (programName(dir) != name || (scope > 0 && !descendsFrom(pid, scope)))
            continue;
        const QByteArray startTime = procStat(pid).startTime;
        if (::kill(pid, SIGTERM) == 0)
            signalled.append({pid, startTime});
    }
    // A forced end, as the name says: whatever ignores SIGTERM gets SIGKILL after a short grace.
    QElapsedTimer grace;
    grace.start();
    QList<std::pair<pid_t, QByteArray>> left = signalled;
    while (!left.isEmpty()) {
        left.removeIf([](const auto &p) { return !stillRunning(p.first, p.second); });
        if (left.isEmpty() || grace.elapsed() >= kGraceMs)
            break;
        QThread::msleep(10);
    }
    for (const auto &[pid, startTime] : left) {
        if (stillRunning(pid, startTime))
            ::kill(pid, SIGKILL);
    }
    return int(signalled.size());
}

bool endProcessOfProgram(long long pid, const QString &programFile)
{
    const QString expected = QFileInfo(programFile).canonicalFilePath();
    if (pid == ::getpid() || expected.isEmpty())
        return false;
    // Opened first: checked and signalled is then the same process, even if it ends in between.
    const ProcessHandle handle(pid);
    if (!handle.isValid())
        return false;
    // A program file replaced or deleted since the start no longer resolves, and is not ours.
    const QString running = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    return running == expected && handle.sendSignal(SIGTERM);
}

}  // namespace platform
