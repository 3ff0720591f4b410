#pragma once

#include <QString>

namespace utool {

// Copies the file to `to` (replacing a file there) and gives the copy the source's modification
// and access times, as a copy that keeps the file's metadata does.
bool copy_file_keeping_times(const QString &from, const QString &to, QString *error = nullptr);

}  // namespace utool
