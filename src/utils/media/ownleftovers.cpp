#include "utils/media/ownleftovers.h"

#include "config/devlog.h"
#include "platform/folderclaims.h"

#include <QFileInfo>

namespace leftovers {

int clean_own(platform::FolderClaims &claims, const Folders &folders, bool instanceLockHeld)
{
    if (!instanceLockHeld) {
        dev_log(QStringLiteral("单实例锁不可用，不清理上次运行的残留"));
        claims.share_all();
        return 0;
    }
    // What lies in the data folder is covered by its instance lock; only the shared folders are gated.
    Folders own = folders;
    const auto alone = [&claims](const QString &folder) {
        if (!QFileInfo(folder).isDir() || claims.claim(folder))
            return folder;
        dev_log(QStringLiteral("另一个实例正在使用该目录，不清理其中的残留：") + folder);
        return QString();
    };
    own.outputs = alone(folders.outputs);
    own.temppath = alone(folders.temppath);
    // The engine folder comes from the shared settings too.
    own.trees.clear();
    for (const QString &tree : folders.trees)
        if (const QString held = alone(tree); !held.isEmpty())
            own.trees << held;
    const int removed = clean(own);
    claims.share_all();
    return removed;
}

}  // namespace leftovers
