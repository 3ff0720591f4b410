#pragma once

#include <QString>

namespace platform {

// The flock call (0, or -1 with errno set), which a test replaces to fail as a file system without
// a lock service does.
class FileLockCall {
public:
    virtual ~FileLockCall() = default;
    virtual int flock(int fd, int operation) = 0;
};

// An advisory lock (flock) on a lock file, shared by every process of this user that opens the same
// file: held from construction until the object goes, and released by the system when the process
// ends, however it ends, so a lock is never stale nor taken over by whoever reuses the holder's id.
// Exclusive, or shared with other shared holders; waits at most `timeoutMs` for another holder.
class InterProcessLock final {
public:
    enum class Mode { Exclusive, Shared };

    InterProcessLock(const QString &lockFile, int timeoutMs, Mode mode = Mode::Exclusive);
    ~InterProcessLock();
    InterProcessLock(const InterProcessLock &) = delete;
    InterProcessLock &operator=(const InterProcessLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Not taken because another process held it for the whole wait.
    bool heldByAnother() const { return m_heldByAnother; }
    // Why the lock was not taken.
    const QString &error() const { return m_error; }
    // Turns a held exclusive lock into a shared one, waiting at most `timeoutMs`; the lock is gone
    // when that fails.
    bool share(int timeoutMs);

private:
    bool take(int operation, int timeoutMs);

    QString m_file;
    int m_fd = -1;
    bool m_heldByAnother = false;
    QString m_error;
};

}  // namespace platform
