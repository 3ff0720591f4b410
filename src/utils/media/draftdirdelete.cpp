#include "utils/media/draftdirdelete.h"

#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace utool {

namespace {

// The canonical path of `draftdir` when it has a draft folder's shape and place: an existing
// folder of 32 lower-case hex digits inside the canonical draft root.
std::optional<QString> draft_folder(const QString &draftdir)
{
    if (draftdir.isEmpty() || appglobal.draftdir.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(appglobal.draftdir).canonicalFilePath();
    const QString canonical = QFileInfo(draftdir).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return std::nullopt;
    static const QRegularExpression draftName(QStringLiteral("^[0-9a-f]{32}$"));
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (!canonical.startsWith(prefix) || !draftName.match(QFileInfo(canonical).fileName()).hasMatch())
        return std::nullopt;
    return canonical;
}

}  // namespace

std::optional<QString> own_draft_dir(const QString &draftdir, const QString &vid)
{
    const std::optional<QString> folder = draft_folder(draftdir);
    if (!folder || vid.isEmpty() || QFileInfo(*folder).fileName() != vid)
        return std::nullopt;
    return folder;
}

bool draft_dir_allowed(const QString &draftdir, const QString &vid)
{
    return draftdir.isEmpty() || own_draft_dir(draftdir, vid).has_value();
}

bool delete_draft_dir(const QString &draftdir, const QString &vid)
{
    const std::optional<QString> folder = own_draft_dir(draftdir, vid);
    if (!folder) {
        if (!draftdir.isEmpty())
            dev_log(QStringLiteral("草稿目录不是该草稿自己的目录，未删除：") + draftdir);
        return false;
    }
    delete_dir(*folder);
    return !QFileInfo::exists(*folder);
}

std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QString> folder = draft_folder(draftdir);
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
