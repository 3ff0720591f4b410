#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace utool {

// The folder of the draft root where the drafts of the table `table` (a db_schema draft table)
// keep their folders: "subtitle", "audio" or "videos". Empty for any other table.
QString draft_section_folder(const QString &table);

// The canonical path of `draftdir` when it is the own folder of the draft `vid` of `table`: an
// existing folder of 32 lower-case hex digits directly in the table's section folder of the
// canonical draft root (appglobal.draftdir), named `vid`, or (drafts made before folders were named
// by their ids) named by no other draft record of any table. A record's folder and id are outside
// input, so anything else (another draft's folder, the root itself, a section folder, another
// section's folder, a link leading out of the root) gives none.
std::optional<QString> own_draft_dir(const QString &draftdir, const QString &vid, const QString &table);

// Whether a record may be opened: its folder is its own (own_draft_dir). A missing folder at a
// place where it would be its own is made again first; an empty folder name is refused, since its
// editors would write into the working folder.
bool open_draft_dir(const QString &draftdir, const QString &vid, const QString &table);

// Whether a draft record of the section folder `section` ("subtitle", "audio", "videos") names the
// folder `name`, by its id or its folder's last name. True when the records cannot be read.
bool draft_named_by_record(const QString &section, const QString &name);

// Removes the draft's own folder (own_draft_dir); true when it was removed.
bool delete_draft_dir(const QString &draftdir, const QString &vid, const QString &table);

// A draft of `table` by its folder and id, as its record names them.
struct DraftRef {
    QString draftdir;
    QString vid;
};

// Deletes drafts of `table` with their records, so that a kill at any moment leaves neither a
// record without its folder nor a folder without its record: each draft's own folder is first
// moved aside (a partial folder beside it, which the clean-up at the next start removes, or puts
// back while a record still names it), then `delete_records` removes the records; the folders then
// go, or come back when the records stayed.
// A folder that is not the draft's own is left alone. True when the records went.
bool delete_drafts(const QList<DraftRef> &drafts, const QString &table, const std::function<bool()> &delete_records);

// The canonical path of `path` when a record may have it deleted: an existing file (not a folder)
// whose canonical path lies inside the canonical draft folder `draftdir`, a folder of 32 lower-case
// hex digits inside the draft root. Both come from a stored record, so a crafted
// `draftdir` cannot widen what may go; that the folder is the record's own was checked when the
// record was opened.
std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path);

// Removes the file when removable_draft_file allows it; true when it is gone afterwards. A missing
// file is no failure.
bool delete_draft_file(const QString &draftdir, const QString &path);

}  // namespace utool
