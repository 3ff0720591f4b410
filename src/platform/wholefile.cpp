/*
 * Writes, copies and moves files so that the target name shows either its old content or the
 * complete new one. A move tries a rename first and turns to the copy only when the two paths lie
 * on different file systems. The copy fills a temporary file beside the target, checks it and
 * renames it into place as the last step. Data writes and the first rename of a move pass through
 * fileWrites(), which a test can replace.
 */
#include "platform/wholefile.h"
#include "platform/partialfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class SystemWrites final : public FileWrites {
public:
    long write(int fd, const char *data, long size) override { return ::write(fd, data, static_cast<size_t>(size)); }
    int rename(const char *from, const char *to) override { return ::rename(from, to); }
};

// Returns false in every case, so that callers can report and leave in one statement.
bool failed(QString *error, const QString &what, int err)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    return false;
}

// Copies the open `in` into the open `out` and flushes it; 0 or errno.
int copyContent(int in, int out, qint64 &copied)
{
    constexpr long kChunk = 1 << 20;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    copied = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (const int err = writeAll(out, buffer.constData(), n))
            return err;
        copied += n;
    }
    return ::fsync(out) != 0 ? errno : 0;
}

}  // namespace

FileWrites &fileWrites()
{
    static SystemWrites real;
    return Seam<FileWrites>::get(real);
}

int writeAll(int fd, const char *data, qint64 size)
{
    FileWrites &writes = fileWrites();
    while (size > 0) {
        // One call is offered at most 1 GiB, so 2.5 GiB takes at least three; a short count just
        // moves the start forward for the next round.
        const long n = writes.write(fd, data, static_cast<long>(std::min<qint64>(size, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A count of zero with data left would repeat this loop forever, so it is turned into an
        // error.
        if (n == 0)
            return EIO;
        data += n;
        size -= n;
    }
    return 0;
}

bool moveFileWhole(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    if (fileWrites().rename(source.constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // Only EXDEV leads to the copy; other rename errors are reported as they are.
    if (errno != EXDEV)
        return failed(error, QStringLiteral("cannot move %1 to %2").arg(from, to), errno);
    if (!copyFileWhole(from, to, error))
        return false;
    ::unlink(source.constData());
    return true;
}

bool copyFileWhole(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(error, QStringLiteral("cannot read %1").arg(from), errno);
    struct stat st {};
    const bool stated = ::fstat(in, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // The code is saved before close(), which may overwrite errno. Something other than a
        // regular file, such as a folder, is refused with EINVAL.
        const int err = stated ? EINVAL : errno;
        ::close(in);
        return failed(error, QStringLiteral("cannot read %1").arg(from), err);
    }
    QByteArray temp;
    const int out = partialfile::create(to, temp);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return failed(error, QStringLiteral("cannot create a file beside %1").arg(to), err);
    }
    qint64 copied = 0;
    // The target gets the source's permission bits before any content is written; the mask leaves
    // out set-user-ID, set-group-ID and sticky bits.
    int err = ::fchmod(out, st.st_mode & 0777) != 0 ? errno : 0;
    if (!err)
        err = copyContent(in, out, copied);
    ::close(in);
    // A copy that came out shorter than its source is no copy, whatever the calls said.
    struct stat written {};
    if (!err && ::fstat(out, &written) != 0)
        err = errno;
    // A source that grows during the copy fails here as well: 100 bytes at the start and 120
    // copied gives EIO.
    if (!err && (copied != st.st_size || written.st_size != st.st_size))
        err = EIO;
    // close() can still report a failed write, so its result counts before the rename, and an
    // earlier error is kept over it.
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.constData(), target.constData()) != 0)
        err = errno;
    if (err) {
        ::unlink(temp.constData());
        return failed(error, QStringLiteral("cannot write %1").arg(to), err);
    }
    return true;
}

}  // namespace platform
