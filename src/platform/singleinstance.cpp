#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

namespace {

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(const QString &name)
    : m_path(QDir(runtimeFolder()).filePath(name + QStringLiteral(".lock")))
{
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
