#pragma once

#include <QString>

namespace platform {

// An exclusive advisory lock on a lock file, shared by every process of this user that opens the same
// file: held from construction until the object goes, and released by the system if the process dies.
// Waits at most `timeoutMs` for another holder.
class InterProcessLock final {
public:
    InterProcessLock(const QString &lockFile, int timeoutMs);
    ~InterProcessLock();
    InterProcessLock(const InterProcessLock &) = delete;
    InterProcessLock &operator=(const InterProcessLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock was not taken.
    const QString &error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

}  // namespace platform
