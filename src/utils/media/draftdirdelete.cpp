#include "utils/media/draftdirdelete.h"

#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFile>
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

std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QString> folder = removable_draft_dir(draftdir);
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    if (!folder || canonical.isEmpty() || QFileInfo(canonical).isDir() ||
        !canonical.startsWith(*folder + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

bool delete_draft_file(const QString &draftdir, const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).exists())
        return true;
    const std::optional<QString> file = removable_draft_file(draftdir, path);
    if (!file) {
        dev_log(QStringLiteral("拒绝删除草稿目录以外的文件: ") + path);
        return false;
    }
    return QFile::remove(*file) || !QFileInfo::exists(*file);
}

}  // namespace utool
