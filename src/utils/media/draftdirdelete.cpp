#include "utils/media/draftdirdelete.h"

#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace utool {

std::optional<QString> removable_draft_dir(const QString &draftdir)
{
    if (draftdir.isEmpty() || appglobal.draftdir.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(appglobal.draftdir).canonicalFilePath();
    const QFileInfo folder(draftdir);
    const QString canonical = folder.canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return std::nullopt;
    static const QRegularExpression draftName(QStringLiteral("^[0-9a-f]{32}$"));
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!canonical.startsWith(prefix) || !draftName.match(QFileInfo(canonical).fileName()).hasMatch())
        return std::nullopt;
    return canonical;
}

bool delete_draft_dir(const QString &draftdir)
{
    const std::optional<QString> folder = removable_draft_dir(draftdir);
    if (!folder) {
        if (!draftdir.isEmpty())
            dev_log(QStringLiteral("草稿目录不在草稿根目录内，未删除：") + draftdir);
        return false;
    }
    delete_dir(*folder);
    return !QFileInfo::exists(*folder);
}

}  // namespace utool
