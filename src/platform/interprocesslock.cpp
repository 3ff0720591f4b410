#include "platform/interprocesslock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InterProcessLock::InterProcessLock(const QString &lockFile, int timeoutMs)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(lockFile, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || waited.elapsed() >= timeoutMs) {
            m_error = err == EWOULDBLOCK ? QStringLiteral("%1 is held by another process").arg(lockFile)
                                         : QStringLiteral("cannot lock %1: %2").arg(lockFile, QString::fromLocal8Bit(std::strerror(err)));
            ::close(fd);
            return;
        }
        QThread::msleep(2);
    }
}

InterProcessLock::~InterProcessLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // closing the only descriptor releases the lock
}

}  // namespace platform
