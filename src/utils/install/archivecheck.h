#pragma once

#include "utils/install/sevenzip.h"

#include <QList>
#include <QString>

#include <optional>

// Checks that a downloaded pack file may be installed: its digest is the one the pack list
// names, and its members are plain files and folders that stay inside the target folder.
namespace archivecheck {

// SHA-256 of the file's content, 64 lower-case hex digits; nothing when it cannot be read.
std::optional<QString> sha256_of_file(const QString &path);

// Why the member may not be extracted: an absolute path, a ".." part, a link or another
// special file. Empty when it is a plain file or folder below the target.
QString unsafe_entry(const sevenzip::Entry &entry);
// The first refusal among the members; empty when all may be extracted.
QString unsafe_entries(const QList<sevenzip::Entry> &entries);

// What an extraction left that is not a plain file or folder (a link, a device, a pipe).
// Empty when the tree below `folder` holds only files and folders.
QString unsafe_tree(const QString &folder);

}  // namespace archivecheck
