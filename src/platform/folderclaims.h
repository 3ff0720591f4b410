#pragma once

#include <QString>

#include <map>
#include <memory>

namespace platform {

class InterProcessLock;

// Folders that instances with other data folders may share through one settings file (the engine's
// work folder, the output folder). Each instance claims every such folder it uses, for its life, by
// a lock file inside it; what a killed run left there is cleared only by an instance that found no
// other claim on the folder, while it holds the folder alone.
class FolderClaims final {
public:
    FolderClaims();
    ~FolderClaims();
    FolderClaims(const FolderClaims &) = delete;
    FolderClaims &operator=(const FolderClaims &) = delete;

    // Claims the existing `folder` (a missing one holds nothing to clean). Until share_all(), a first
    // claim is taken alone when no other process holds one; true when this process holds the folder
    // alone now.
    bool claim(const QString &folder);
    // The start-up's clean-up is over: the folders held alone are shared from now on, and every
    // later claim is shared.
    void share_all();

private:
    std::map<QString, std::unique_ptr<InterProcessLock>> m_locks;
    std::map<QString, bool> m_alone;
    bool m_shared = false;
};

// The program's claims.
FolderClaims &folderClaims();

}  // namespace platform
