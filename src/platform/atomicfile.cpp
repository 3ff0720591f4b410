#include "platform/atomicfile.h"

#include "platform/partialfile.h"
#include "platform/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kTempSuffixLength = 6;  // what mkstemp put in place of "XXXXXX"

bool failed(QString *error, const QString &what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    return false;
}

bool isTempSuffix(const QString &tail)
{
    if (tail.size() != kTempSuffixLength)
        return false;
    return std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); });
}

// The umask without changing it (umask() itself sets it, which races with other threads).
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8) & 0777);
        }
    }
    return 022;
}

}  // namespace

bool replaceFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    struct stat st {};
    const mode_t mode = ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777)
                                                                              : (0666 & ~processUmask());
    return replaceFileAtomically(path, content, mode, error);
}

bool replaceFileAtomically(const QString &path, const QByteArray &content, mode_t mode, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp;
    const int fd = partialfile::create(path, temp);  // mode 0600 from the start
    if (fd < 0)
        return failed(error, QStringLiteral("cannot create a temporary file beside %1").arg(path), errno);
    int err = 0;
    QString what = QStringLiteral("cannot write %1").arg(path);
    if (::fchmod(fd, mode & 0777) != 0)
        err = errno;
    if (!err)
        err = writeAll(fd, content.constData(), content.size());
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.constData(), target.constData()) != 0) {
        err = errno;
        what = QStringLiteral("cannot replace %1").arg(path);
    }
    if (err) {
        ::unlink(temp.constData());
        return failed(error, what, err);
    }
    return true;
}

int removeLeftoverTempFiles(const QString &path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QLatin1Char('.');
    const uint me = ::getuid();
    int removed = 0;
    const QFileInfoList entries =
        QDir(info.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Earlier versions named the temporary file "<name>." and six letters or digits.
        const bool legacy = name.startsWith(prefix) && isTempSuffix(name.mid(prefix.size()));
        if (!legacy && !(partialfile::is_partial_name(name) && name.startsWith(QLatin1Char('.') + prefix)))
            continue;
        if (entry.isSymLink() || entry.ownerId() != me)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString damagedAsidePath(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    return aside;
}

}  // namespace platform
