/*
 * Decides whether a folder or file named by a stored draft record may be opened, made again or
 * deleted, and then does it. draft_folder resolves links and checks shape and place; belongs_to
 * then ties the folder to one record by its section and its id, or by a search of the draft
 * tables. Deletion works on the canonical path these checks return, not on the record's text. The
 * root is read from appglobal.draftdir at each check, so no earlier result is relied on.
 */
#include "utils/media/draftdirdelete.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "platform/partialfile.h"
#include "utils/database/db_schema.h"
#include "utils/database/dbdatabase.h"
#include "utils/media/fileutil.h"
#include "utils/records/draftitem.h"
#include "utils/records/flowdata.h"
#include "utils/records/info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>

namespace utool {

namespace {

namespace filetypes = records::flowdata::filetypes;

// Pairs each draft table with its section folder. It holds pointers, so the names are read when a
// lookup runs and not when the table is built.
const std::array<std::pair<const QString *, const QString *>, 3> &sections()
{
    static const std::array<std::pair<const QString *, const QString *>, 3> table{
        {{&db_schema::subtitles, &filetypes::subtitle}, {&db_schema::dubs, &filetypes::audio},
         {&db_schema::videos, &filetypes::videos}}};
    return table;
}

bool is_draft_name(const QString &name)
{
    static const QRegularExpression draftName(QStringLiteral("^[0-9a-f]{32}$"));
    return draftName.match(name).hasMatch();
}

// Empty when no root is set or the root does not exist, since canonicalFilePath gives nothing for
// a missing path; callers take that as a refusal.
QString canonical_root()
{
    return appglobal.draftdir.isEmpty() ? QString() : QFileInfo(appglobal.draftdir).canonicalFilePath();
}

// The section folder (canonical) that holds `canonical`, when it lies directly in one.
QString section_of(const QString &canonical, const QString &root)
{
    // The whole parent path is compared, so <root>/subtitle/<id> is in a section but
    // <root>/subtitle/x/<id> is not.
    const QString parent = QFileInfo(canonical).absolutePath();
    for (const auto &entry : sections())
        if (parent == QDir(root).filePath(*entry.second))
            return *entry.second;
    return {};
}

// The canonical path of `draftdir` when it has a draft folder's shape and place: an existing
// folder of 32 lower-case hex digits inside the canonical draft root.
std::optional<QString> draft_folder(const QString &draftdir)
{
    const QString root = canonical_root();
    if (draftdir.isEmpty() || root.isEmpty())
        return std::nullopt;
    const QString canonical = QFileInfo(draftdir).canonicalFilePath();
    // The closing slash keeps a sibling out: with the root /data/drafts, /data/drafts2/<id> does
    // not start with "/data/drafts/". A root of "/" already ends with one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || !canonical.startsWith(prefix)
        || !is_draft_name(QFileInfo(canonical).fileName()))
        return std::nullopt;
    return canonical;
}

// Whether `record` names the draft folder `name`: by its id, or by the last name of its folder.
bool names_folder(const QVariantMap &record, const QString &name)
{
    // cleanPath drops a trailing slash, which would otherwise leave fileName empty and hide the
    // match.
    return records::draftitem::vid(record) == name
           || QFileInfo(QDir::cleanPath(records::info::draftdir(record))).fileName() == name;
}

// Whether a draft record other than `vid` of `table` names the folder `name`.
bool named_by_another_record(const QString &name, const QString &vid, const QString &table)
{
    for (const auto &entry : sections()) {
        const DbQueryResult rows = DbDatabse()._generic_query(*entry.first, QString(), QVariant(), -1);
        const auto *list = std::get_if<QList<QVariantMap>>(&rows);
        if (!list)
            return true;  // unknown: no legacy folder is taken on a failed read
        for (const QVariantMap &record : *list) {
            // Only the draft itself is passed over: a record with the same id in another table
            // still counts as another owner.
            if (*entry.first == table && records::draftitem::vid(record) == vid)
                continue;
            if (names_folder(record, name))
                return true;
        }
    }
    return false;
}

// Whether the folder `canonical` of shape and place (draft_folder), missing or not, is the draft's.
bool belongs_to(const QString &canonical, const QString &vid, const QString &table)
{
    // The folder need not exist, as open_draft_dir asks about one it is about to make; the caller
    // must have checked the form of its name.
    const QString section = draft_section_folder(table);
    if (vid.isEmpty() || section.isEmpty() || section_of(canonical, canonical_root()) != section)
        return false;
    const QString name = QFileInfo(canonical).fileName();
    // A folder named by the id is accepted without reading the database; only a differing name
    // costs the search through the tables.
    return name == vid || !named_by_another_record(name, vid, table);
}

}  // namespace

bool draft_named_by_record(const QString &section, const QString &name)
{
    // Only the table of the given section is read; a section that is not in the list has no
    // records, so the answer is false.
    for (const auto &entry : sections()) {
        if (*entry.second != section)
            continue;
        const DbQueryResult rows = DbDatabse()._generic_query(*entry.first, QString(), QVariant(), -1);
        const auto *list = std::get_if<QList<QVariantMap>>(&rows);
        if (!list)
            return true;  // unknown: the folder is kept rather than lost
        return std::any_of(list->cbegin(), list->cend(),
                           [&name](const QVariantMap &record) { return names_folder(record, name); });
    }
    return false;
}

QString draft_section_folder(const QString &table)
{
    for (const auto &entry : sections())
        if (*entry.first == table)
            return *entry.second;
    return {};
}

std::optional<QString> own_draft_dir(const QString &draftdir, const QString &vid, const QString &table)
{
    // Shape and place come first, so belongs_to is given an existing canonical path and the tables
    // are not read for a path that already failed.
    const std::optional<QString> folder = draft_folder(draftdir);
    if (!folder || !belongs_to(*folder, vid, table))
        return std::nullopt;
    return folder;
}

bool open_draft_dir(const QString &draftdir, const QString &vid, const QString &table)
{
    if (own_draft_dir(draftdir, vid, table))
        return true;
    const QString root = canonical_root();
    const QFileInfo asked(draftdir);
    // exists() follows links, so a link with a missing target looks absent; isSymLink catches it.
    // Anything that exists here has already failed the ownership check and must not be taken over.
    if (draftdir.isEmpty() || root.isEmpty() || asked.exists() || asked.isSymLink())
        return false;
    // Missing: made again only where it would be the draft's own, in its section folder; a section
    // folder that went too is made again only as the table's own section of the root.
    if (!is_draft_name(asked.fileName()))
        return false;
    const QFileInfo askedSection(asked.absolutePath());
    // mkdir makes one level only, so the root itself is never created here. Its parent must
    // resolve to the root and its name must be the table's section, or a record's path could
    // create folders elsewhere.
    if (!askedSection.exists() && !askedSection.isSymLink()
        && QFileInfo(askedSection.absolutePath()).canonicalFilePath() == root
        && askedSection.fileName() == draft_section_folder(table) && QDir().mkdir(askedSection.absoluteFilePath()))
        dev_log(QStringLiteral("草稿分区目录已重新创建：") + askedSection.absoluteFilePath());
    // Resolved before the draft folder is made, so that belongs_to judges the real place: a
    // section path that is a link leading out of the root is refused below.
    const QString section = askedSection.canonicalFilePath();
    if (section.isEmpty())
        return false;
    const QString wanted = QDir(section).filePath(asked.fileName());
    if (!belongs_to(wanted, vid, table) || !QDir().mkdir(wanted))
        return false;
    dev_log(QStringLiteral("草稿目录已重新创建：") + wanted);
    // Checked once more on the folder as it now exists, by the same rule as an ordinary open.
    return own_draft_dir(wanted, vid, table).has_value();
}

bool delete_draft_dir(const QString &draftdir, const QString &vid, const QString &table)
{
    const std::optional<QString> folder = own_draft_dir(draftdir, vid, table);
    if (!folder) {
        if (!draftdir.isEmpty())
            dev_log(QStringLiteral("草稿目录不是该草稿自己的目录，未删除：") + draftdir);
        return false;
    }
    delete_dir(*folder);
    // Success is read from the disk after delete_dir, so a folder that is still there reports
    // false.
    return !QFileInfo::exists(*folder);
}

// The order matters: folders are moved aside, then the records go, and only then is anything
// erased, so the moves can still be undone while delete_records may fail. A skipped folder does
// not stop the run.
bool delete_drafts(const QList<DraftRef> &drafts, const QString &table, const std::function<bool()> &delete_records)
{
    struct Aside {
        QString from;
        QString to;
    };
    QList<Aside> moved;
    for (const DraftRef &draft : drafts) {
        // A draft listed twice is harmless: its folder has already been moved, so the second
        // lookup finds none and goes on.
        const std::optional<QString> folder = own_draft_dir(draft.draftdir, draft.vid, table);
        if (!folder) {
            if (!draft.draftdir.isEmpty() && QFileInfo::exists(draft.draftdir))
                dev_log(QStringLiteral("草稿目录不是该草稿自己的目录，未删除：") + draft.draftdir);
            continue;
        }
        const QString aside = partialfile::path_for(*folder);
        if (QDir().rename(*folder, aside))
            moved.append({*folder, aside});
        else
            dev_log(QStringLiteral("无法移走草稿目录：") + *folder);
    }
    if (!delete_records()) {
        // Only folders that were really moved are in the list, so nothing else is touched on the
        // way back.
        for (const Aside &folder : std::as_const(moved)) {
            if (!QDir().rename(folder.to, folder.from))
                dev_log(QStringLiteral("无法移回草稿目录：") + folder.to);
        }
        return false;
    }
    for (const Aside &folder : std::as_const(moved))
        delete_dir(folder.to);
    return true;
}

std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QString> folder = draft_folder(draftdir);
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    // The resolved path is compared, so a link inside the draft folder that points out of it is
    // refused, as is a path with ".." that climbs out.
    if (!folder || canonical.isEmpty() || QFileInfo(canonical).isDir() ||
        !canonical.startsWith(*folder + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

bool delete_draft_file(const QString &draftdir, const QString &path)
{
    // A missing file is accepted before the draft folder is checked, so this also succeeds when
    // the whole folder is gone.
    if (path.isEmpty() || !QFileInfo(path).exists())
        return true;
    const std::optional<QString> file = removable_draft_file(draftdir, path);
    if (!file) {
        dev_log(QStringLiteral("拒绝删除草稿目录以外的文件: ") + path);
        return false;
    }
    // A failed remove still counts as success when the file has vanished in the meantime, for
    // example through another process.
    return QFile::remove(*file) || !QFileInfo::exists(*file);
}

}  // namespace utool
