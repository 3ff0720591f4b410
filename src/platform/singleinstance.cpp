#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : m_path(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    m_lock = std::make_unique<QLockFile>(m_path);
    // Never stale by age: only a dead owner frees the name, as with a mutex the system releases.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_state = State::Acquired;
        return;
    }
    m_state = m_lock->error() == QLockFile::LockFailedError ? State::AlreadyExists : State::Failed;
}

SingleInstanceLock::~SingleInstanceLock() = default;

}  // namespace platform
