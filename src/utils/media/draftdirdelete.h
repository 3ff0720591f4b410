#pragma once

#include <QString>

#include <optional>

namespace utool {

// The canonical path of `draftdir` when it may be removed as a whole: an existing folder whose
// canonical path lies inside the canonical draft root (appglobal.draftdir) and whose name is the
// 32 lower-case hex digits get_draftdir_path gives. A path read from a record is outside input, so
// anything else (the root itself, a section folder, a link leading out of the root) gives none.
std::optional<QString> removable_draft_dir(const QString &draftdir);

// Removes the draft folder when removable_draft_dir allows it; true when it was removed.
bool delete_draft_dir(const QString &draftdir);

// The canonical path of `path` when a record may have it deleted: an existing file (not a folder)
// whose canonical path lies inside the canonical draft folder `draftdir`, and that folder is one
// removable_draft_dir allows. Both come from a stored record, so a crafted `draftdir` cannot widen
// what may go.
std::optional<QString> removable_draft_file(const QString &draftdir, const QString &path);

// Removes the file when removable_draft_file allows it; true when it is gone afterwards. A missing
// file is no failure.
bool delete_draft_file(const QString &draftdir, const QString &path);

}  // namespace utool
