/*
 * Gives the test process its own mount namespace, mounts a size-limited tmpfs in it and fills that
 * up until not one more byte fits. enter() has to succeed before mount(), since it brings both the
 * isolation and, for an ordinary user, the right to mount.
 */
#include "support/privatetmpfs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport::privatetmpfs {

namespace {

// The text goes out in a single write and a short write counts as failure, because the kernel
// takes an id map only whole.
bool write_proc(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

}  // namespace

bool enter()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before the unshare: inside the new user namespace an unmapped id reads as the
        // overflow id.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // An unprivileged process may write gid_map only once setgroups is denied, so this comes
        // first.
        write_proc("/proc/self/setgroups", "deny");
        // Maps root inside to the caller's own id outside, for one id: user 1000 writes "0 1000
        // 1".
        if (!write_proc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
            || !write_proc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return false;
    }
    // Nothing mounted here propagates back to the system's namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mount(const QString &folder, qint64 bytes, QString *why)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        return true;
    if (why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString fill(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("filler"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const QByteArray block(4096, 'f');
    // A short write still counts as progress; the loop ends at the first write that adds nothing.
    while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // The last bytes a block did not fit in.
    while (fd >= 0 && ::write(fd, "f", 1) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
    return path;
}

}  // namespace testsupport::privatetmpfs
