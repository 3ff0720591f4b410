#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace utool {

// MD5 of the UTF-8 bytes, 32 lower-case hex digits.
QString get_md5(const QString &value);

// Removes the folder with everything below it, making entries writable where a removal fails.
// Symbolic links are removed as links and never followed, so nothing outside `path` is touched.
// Failures are logged, never reported.
void delete_dir(const QString &path);
// Removes one file (read-only too); refuses folders.
void delete_file(const QString &path);
// Whether `path` names an existing regular file; an empty path names none.
bool names_file(const QString &path);

// The whole file as strict UTF-8; none when it cannot be opened or is not UTF-8, with the reason
// ("<path>: <why>") in `error`. A leading byte-order mark is skipped, or kept as U+FEFF.
enum class Bom { Skip, Keep };
std::optional<QString> read_utf8_file(const QString &path, QString *error = nullptr, Bom bom = Bom::Skip);

// Replaces the file whole or not at all: a write that fails part of the way (disk full, size limit)
// leaves the previous content in place.
bool save_file_atomically(const QString &path, const QByteArray &content, QString *error = nullptr);
// Puts the file `from` in place of `to` in one step (both on one volume); `to` keeps its earlier
// content when that fails.
bool move_file_over(const QString &from, const QString &to, QString *error = nullptr);
// Replaces `target` by a copy of `source` with the source's access and modification times; a copy
// that fails leaves the earlier `target` as it was.
bool copy_with_times(const QString &source, const QString &target, QString *error = nullptr);

// "1.50 GB" from 1 GiB on, else "12.00 MB"; offered.
QString convert_file_size(const QString &file_path);
// Puts `value` on the clipboard without a notice; offered.
void onSlienCopy(const QString &value);

}  // namespace utool
