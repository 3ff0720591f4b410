/*
 * Answers questions about processes from /proc and provides named pipes that carry no data.
 * readStat() is the base: the checks for running processes and children take the state and parent
 * from it, and the waiting functions poll those checks with 20 ms sleeps. An answer is a snapshot,
 * so a process may end right after it was reported running.
 */
#include "support/processtree.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct Stat {
    char state = 0;
    qint64 parent = 0;
};

std::optional<Stat> readStat(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The command name may hold blanks and parentheses: the fields follow the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // The fields start two places after the parenthesis: "42 (a b) S 7 1" leaves "S 7 1", so field
    // 0 is the state and field 1 the parent's pid.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return std::nullopt;
    return Stat{fields[0][0], fields[1].toLongLong()};
}

}  // namespace

QString testChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild");
}

bool processRuns(qint64 pid)
{
    const auto stat = readStat(pid);
    return stat && stat->state != 'Z';
}

bool endsWithin(qint64 pid, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (!processRuns(pid))
            return true;
        QThread::msleep(20);
    }
    // One last look, since the process may have ended during the final sleep; with ms at 0 this is
    // the only check.
    return !processRuns(pid);
}

QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        // /proc also holds folders that are no processes, such as sys; only names that are numbers
        // are pids.
        bool numeric = false;
        const qint64 candidate = name.toLongLong(&numeric);
        if (!numeric)
            continue;
        // A process can vanish between the listing and this read; it then has no stat and is
        // passed over.
        const auto stat = readStat(candidate);
        if (stat && stat->parent == pid && stat->state != 'Z')
            out << candidate;
    }
    return out;
}

qint64 waitForChild(qint64 pid, int ms)
{
    // The exe link names the program file a process runs. It reads as empty when the process is
    // gone, and an empty name is not accepted below.
    const auto program = [](qint64 p) { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).symLinkTarget(); };
    const QString parent = program(pid);
    QDeadlineTimer deadline(ms);
    // The children are looked at before the time is, so ms of 0 still gets one try. A child that
    // runs the same program file as its parent does not count, however long it lives.
    do {
        for (const qint64 child : childrenOf(pid)) {
            const QString own = program(child);
            if (!own.isEmpty() && own != parent)
                return child;
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return 0;
}

QList<QByteArray> procEntries(qint64 pid, const char *file)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    // The last entry ends in a NUL too; left in, it would add an empty entry after the real ones.
    if (data.endsWith('\0'))
        data.chop(1);
    return data.split('\0');
}

QString makeSilentPipe(const QString &path)
{
    // mkfifo fails when the path exists, so a leftover goes first.
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

SilentPipeWriter::SilentPipeWriter(const QString &path, int ms)
{
    // Without a reader a non-blocking open for writing fails (ENXIO).
    const QByteArray name = QFile::encodeName(path);
    QDeadlineTimer deadline(ms);
    do {
        // A blocking open would wait for a reader without limit and ignore ms.
        m_fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (m_fd >= 0)
            return;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
}

SilentPipeWriter::~SilentPipeWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace testsupport
