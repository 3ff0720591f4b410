#include "platform/singleinstance.h"

#include "platform/interprocesslock.h"

#include <QDir>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : m_path(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    m_lock = std::make_unique<InterProcessLock>(m_path, 0);
    if (m_lock->isLocked())
        m_state = State::Acquired;
    else
        m_state = m_lock->heldByAnother() ? State::AlreadyExists : State::Failed;
}

SingleInstanceLock::~SingleInstanceLock() = default;

}  // namespace platform
