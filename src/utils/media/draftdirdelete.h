#pragma once

#include <QString>

#include <optional>

namespace utool {

// The canonical path of `draftdir` when it is the own folder of the draft `vid`: an existing
// folder named `vid` (32 lower-case hex digits, as the new-draft analysis gives it) inside the
// canonical draft root (appglobal.draftdir). A record's folder and id
// are outside input, so anything else (another draft's folder, the root itself, a section folder,
// a link leading out of the root) gives none.
std::optional<QString> own_draft_dir(const QString &draftdir, const QString &vid);

// Whether a record may be opened: it names no folder, or its own (own_draft_dir).
bool draft_dir_allowed(const QString &draftdir, const QString &vid);

// Removes the draft's own folder (own_draft_dir); true when it was removed.
bool delete_draft_dir(const QString &draftdir, const QString &vid);

// The canonical path of `path` when a record may have it deleted: an existing file (not a folder)
// whose canonical path lies inside the canonical draft folder `draftdir`, a folder of 32 lower-case
// hex digits inside the draft root. Both come from a stored record, so a crafted `draftdir` cannot widen what may go;
// that the folder is the record's own was checked when the record was opened.
std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path);

// Removes the file when removable_draft_file allows it; true when it is gone afterwards. A missing
// file is no failure.
bool delete_draft_file(const QString &draftdir, const QString &path);

}  // namespace utool
