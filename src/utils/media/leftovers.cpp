#include "utils/media/leftovers.h"

#include "config/devlog.h"
#include "platform/partialfile.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QDirIterator>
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

int removeFolders(const QFileInfoList &folders)
{
    int removed = 0;
    for (const QFileInfo &folder : folders) {
        utool::delete_dir(folder.absoluteFilePath());
        if (!QFileInfo::exists(folder.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

const QRegularExpression &partialName()
{
    static const QRegularExpression any(QStringLiteral("^\\..*\\.vesk-part$"));
    return any;
}

// The partial files and folders in `folder` (partialfile's names only).
int removePartials(const QString &folder)
{
    QFileInfoList files;
    QFileInfoList folders;
    for (const QFileInfo &entry : matching(folder, QDir::Files | QDir::Dirs, partialName())) {
        if (partialfile::is_partial_name(entry.fileName()))
            (entry.isDir() ? folders : files) << entry;
    }
    return removeFiles(files) + removeFolders(folders);
}

// A draft folder moved aside by a deletion that was cut short: ".<32 hex digits>.<token>.vesk-part".
const QRegularExpression &asideDraftName()
{
    static const QRegularExpression aside(QStringLiteral("^\\.([0-9a-f]{32})\\.[A-Za-z0-9]{6}\\.vesk-part$"));
    return aside;
}

// Puts back the draft folders of `section` that were moved aside while their records stayed.
int restoreRecordedDrafts(const QFileInfo &section, const Folders &folders)
{
    if (!folders.still_recorded)
        return 0;
    int restored = 0;
    for (const QFileInfo &entry : matching(section.absoluteFilePath(), QDir::Dirs, asideDraftName())) {
        const QString name = asideDraftName().match(entry.fileName()).captured(1);
        const QString back = QDir(section.absoluteFilePath()).filePath(name);
        if (QFileInfo::exists(back) || QFileInfo(back).isSymLink() || !folders.still_recorded(section.fileName(), name))
            continue;
        if (QDir().rename(entry.absoluteFilePath(), back)) {
            dev_log(QStringLiteral("草稿的删除未完成，记录仍在，目录已移回：") + back);
            ++restored;
        } else {
            dev_log(QStringLiteral("无法移回草稿目录：") + entry.absoluteFilePath());
        }
    }
    return restored;
}

}  // namespace

int clean(const Folders &folders)
{
    static const QRegularExpression styled(QStringLiteral("^.+_styled\\.ass$"));
    // Earlier versions' save killed before its rename: "<name>.<ext>." and the six letters or digits of mkstemp.
    static const QRegularExpression saving(QStringLiteral("^.+\\.[A-Za-z0-9_]+\\.[A-Za-z0-9]{6}$"));
    // Earlier versions' export ".<name>.vesk-export.part", and its copy from another file system.
    static const QRegularExpression earlierExport(QStringLiteral("^\\..+\\.vesk-export\\.part(\\.[A-Za-z0-9]{6})?$"));
    // Earlier versions' conversions ".<name>.<uuid>.part" and copies "<name>.part" in a draft folder.
    static const QRegularExpression earlierPart(QStringLiteral("^.+\\.part$"));
    static const QRegularExpression draftName(QStringLiteral("^[0-9a-f]{32}$"));
    static const QRegularExpression any(QStringLiteral("^.+$"));
    static const QRegularExpression workFolder(
        QStringLiteral("^(job_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|clip_export_[0-9]+(\\.[0-9]+)?)$"));

    int removed = removeFiles(matching(folders.outputs, QDir::Files, earlierExport)) + removePartials(folders.outputs);
    for (const QFileInfo &section : matching(folders.draftdir, QDir::Dirs, any)) {
        // A deletion cut short: the folder was moved aside before its record went. It comes back
        // while the record stands, and goes with the other partials once the record went.
        removed += restoreRecordedDrafts(section, folders);
        removed += removePartials(section.absoluteFilePath());
        for (const QFileInfo &draft : matching(section.absoluteFilePath(), QDir::Dirs, draftName)) {
            const QString folder = draft.absoluteFilePath();
            removed += removeFiles(matching(folder, QDir::Files, styled));
            removed += removeFiles(matching(folder, QDir::Files, saving));
            removed += removeFiles(matching(folder, QDir::Files, earlierPart));
            removed += removePartials(folder);
            for (const QFileInfo &inner : matching(folder, QDir::Dirs, any))
                removed += removePartials(inner.absoluteFilePath());
        }
    }
    removed += removeFolders(matching(folders.temppath, QDir::Dirs, workFolder)) + removePartials(folders.temppath);
    for (const QString &folder : folders.others)
        removed += removePartials(folder);
    for (const QString &tree : folders.trees) {
        if (tree.isEmpty())
            continue;
        QDirIterator inner(tree, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                           QDirIterator::Subdirectories);
        QStringList below{tree};
        while (inner.hasNext())
            below << inner.next();
        for (const QString &folder : std::as_const(below))
            removed += QFileInfo::exists(folder) ? removePartials(folder) : 0;
    }
    if (removed > 0)
        dev_log(QStringLiteral("已清理上次运行的残留：%1 项").arg(removed));
    return removed;
}

}  // namespace leftovers
