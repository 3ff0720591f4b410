#include "platform/interprocesslock.h"

#include "platform/seam.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

class SystemFileLock final : public FileLockCall {
public:
    int flock(int fd, int operation) override { return ::flock(fd, operation); }
};

}  // namespace

InterProcessLock::InterProcessLock(const QString &lockFile, int timeoutMs, Mode mode) : m_file(lockFile)
{
    // Close-on-exec: a child that kept the descriptor would keep the lock after we are gone.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(lockFile, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_fd = fd;
    take(mode == Mode::Exclusive ? LOCK_EX : LOCK_SH, timeoutMs);
}

bool InterProcessLock::take(int operation, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        static SystemFileLock system;
        if (Seam<FileLockCall>::get(system).flock(m_fd, operation | LOCK_NB) == 0)
            return true;
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || waited.elapsed() >= timeoutMs) {
            m_heldByAnother = err == EWOULDBLOCK;
            m_error = m_heldByAnother ? QStringLiteral("%1 is held by another process").arg(m_file)
                                      : QStringLiteral("cannot lock %1: %2").arg(m_file, QString::fromLocal8Bit(std::strerror(err)));
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        QThread::msleep(2);
    }
}

bool InterProcessLock::share(int timeoutMs)
{
    return isLocked() && take(LOCK_SH, timeoutMs);
}

InterProcessLock::~InterProcessLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing the only descriptor releases the lock
}

}  // namespace platform
