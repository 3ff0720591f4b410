#pragma once

#include <QString>

#include <memory>

namespace platform {

class InterProcessLock;

// Keeps the program to one instance per data folder: a lock file in `folder` (the data folder),
// held until the object (or the process) goes away. Two sessions with their own runtime folders
// still share the data, so the lock lies with the data. The system holds the lock for a live holder
// only: a file left by a killed instance frees the folder, whoever has its process id now.
class SingleInstanceLock final {
public:
    enum class State { Acquired, AlreadyExists, Failed };

    SingleInstanceLock(const QString &name, const QString &folder);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    State state() const { return m_state; }
    QString filePath() const { return m_path; }
    // Why the lock was not taken (Failed).
    QString failure() const;

private:
    std::unique_ptr<InterProcessLock> m_lock;
    QString m_path;
    State m_state = State::Failed;
};

}  // namespace platform
