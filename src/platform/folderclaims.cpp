#include "platform/folderclaims.h"

#include "platform/interprocesslock.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

const QString kClaimFile = QStringLiteral(".veskai-inuse.lock");
// Another instance holds a folder alone only for its start-up's clean-up.
constexpr int kShareWaitMs = 10000;

}  // namespace

FolderClaims::FolderClaims() = default;
FolderClaims::~FolderClaims() = default;

bool FolderClaims::claim(const QString &folder)
{
    const QString key = folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
    if (key.isEmpty() || !QFileInfo(key).isDir())
        return false;
    if (const auto held = m_alone.find(key); held != m_alone.end() && m_locks.count(key))
        return held->second;
    const QString file = QDir(key).filePath(kClaimFile);
    if (!m_shared) {
        auto alone = std::make_unique<InterProcessLock>(file, 0, InterProcessLock::Mode::Exclusive);
        if (alone->isLocked()) {
            m_locks[key] = std::move(alone);
            m_alone[key] = true;
            return true;
        }
    }
    auto shared = std::make_unique<InterProcessLock>(file, kShareWaitMs, InterProcessLock::Mode::Shared);
    if (shared->isLocked())
        m_locks[key] = std::move(shared);
    m_alone[key] = false;
    return false;
}

void FolderClaims::share_all()
{
    m_shared = true;
    for (auto &[key, alone] : m_alone) {
        if (!alone)
            continue;
        alone = false;
        if (const auto lock = m_locks.find(key); lock != m_locks.end() && !lock->second->share(kShareWaitMs))
            m_locks.erase(lock);
    }
}

FolderClaims &folderClaims()
{
    static FolderClaims claims;
    return claims;
}

}  // namespace platform
