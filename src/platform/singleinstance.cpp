/*
 * Tries for the lock once, in the constructor, and keeps the outcome as a state that is not
 * revisited later.
 */
#include "platform/singleinstance.h"

#include "platform/interprocesslock.h"

#include <QDir>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : m_path(QDir(folder).filePath(name + QStringLiteral(".lock")))
{
    // Returning here leaves the state at Failed and m_lock null, which is how failure() tells a
    // folder problem from a lock problem.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    m_lock = std::make_unique<InterProcessLock>(m_path, 0);
    if (m_lock->isLocked())
        m_state = State::Acquired;
    else
        m_state = m_lock->heldByAnother() ? State::AlreadyExists : State::Failed;
}

SingleInstanceLock::~SingleInstanceLock() = default;

QString SingleInstanceLock::failure() const
{
    if (m_state == State::Acquired)
        return QString();
    return m_lock ? m_lock->error() : QStringLiteral("cannot create the folder of %1").arg(m_path);
}

}  // namespace platform
