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

}  // namespace utool
