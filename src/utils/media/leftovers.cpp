#include "utils/media/leftovers.h"

#include "utils/devlog.h"
#include "utils/media/exportpartial.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace leftovers {

namespace {

// Entries of `folder` (links left out) whose names match.
QFileInfoList matching(const QString &folder, QDir::Filters kind, const QRegularExpression &name)
{
    QFileInfoList found;
    if (folder.isEmpty())
        return found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (name.match(entry.fileName()).hasMatch())
            found << entry;
    }
    return found;
}

int removeFiles(const QFileInfoList &files)
{
    int removed = 0;
    for (const QFileInfo &file : files) {
        if (QFile::remove(file.absoluteFilePath()))
            ++removed;
        else
            dev_log(QStringLiteral("无法删除残留文件：") + file.absoluteFilePath());
    }
    return removed;
}

}  // namespace

int clean(const Folders &folders)
{
    static const QRegularExpression styled(QStringLiteral("^.+_styled\\.ass$"));
    // A save killed before its rename: "<name>.<ext>." and the six letters or digits of mkstemp.
    static const QRegularExpression saving(QStringLiteral("^.+\\.[A-Za-z0-9_]+\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression draftName(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression section(QStringLiteral("^.+$"));
    static const QRegularExpression workFolder(
        QStringLiteral("^(job_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|clip_export_[0-9]+(\\.[0-9]+)?)$"));

    int removed = removeFiles(matching(folders.outputs, QDir::Files, exportpartial::name_pattern()));
    for (const QFileInfo &kind : matching(folders.draftdir, QDir::Dirs, section)) {
        for (const QFileInfo &draft : matching(kind.absoluteFilePath(), QDir::Dirs, draftName))
        {
            removed += removeFiles(matching(draft.absoluteFilePath(), QDir::Files, styled));
            removed += removeFiles(matching(draft.absoluteFilePath(), QDir::Files, saving));
        }
    }
    for (const QFileInfo &work : matching(folders.temppath, QDir::Dirs, workFolder)) {
        utool::delete_dir(work.absoluteFilePath());
        if (!QFileInfo::exists(work.absoluteFilePath()))
            ++removed;
    }
    if (removed > 0)
        dev_log(QStringLiteral("已清理上次运行的残留：%1 项").arg(removed));
    return removed;
}

}  // namespace leftovers
