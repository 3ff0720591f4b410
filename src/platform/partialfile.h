#pragma once

#include <QByteArray>
#include <QString>

// The one name every partial file of the program has while it is written, beside what it becomes:
// ".<name>.<six letters or digits>.vesk-part" (a folder in the making too). Hidden, unique, and
// plainly the program's, so the clean-up at the next start can remove what a kill left and never
// takes a user's own file.
namespace partialfile {

// A fresh partial path beside `target` that nothing holds at the moment (for a writer that names
// its output before it runs, as a child process does). A long name is cut so that the partial's
// name still fits a file system's limit.
QString path_for(const QString &target);

// Creates the partial file beside `target` exclusively, mode 0600, close-on-exec: its descriptor
// with the path in `path`, or -1 with errno set.
int create(const QString &target, QByteArray &path);

// Creates a partial folder beside `target` (mode 0700): its path, or empty with errno set.
QString create_dir(const QString &target);

// Whether `file_name` (a name, no folder) is one that path_for, create or create_dir give.
bool is_partial_name(const QString &file_name);

}  // namespace partialfile
