#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// Keeps the program to one instance per user session: a lock file in the runtime folder,
// held until the object (or the process) goes away.
class SingleInstanceLock final {
public:
    enum class State { Acquired, AlreadyExists, Failed };

    explicit SingleInstanceLock(const QString &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    State state() const { return m_state; }
    QString filePath() const { return m_path; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    State m_state = State::Failed;
};

}  // namespace platform
