#pragma once

// The output file of an export. ffmpeg writes a partial file beside the chosen path, which is
// renamed into place only on success, so a failed or stopped export leaves no partial video and
// an existing file is never replaced.
#include <QString>
#include <QStringList>

namespace videoexport {

// A fresh partial file beside `out_path` (partialfile::path_for), taken once per export.
QString partial_path(const QString &out_path);

// The ffmpeg arguments that write `out_path`'s container into `partial`: "-f", the muxer of its
// extension, and the partial path.
QStringList partial_output_arguments(const QString &out_path, const QString &partial);

// `out_path`, or when that exists the first free "<stem>_<n>.<ext>" from n = 1.
QString unused_output_path(const QString &out_path);

// Moves `file` (a finished video, perhaps on another file system: copied whole and flushed) into
// a partial name beside `out_path` (unless it is one already), renames that to a free name for `out_path` and checks what
// stands there with incomplete_output; the path it now has. Empty with the reason in `error` when
// it could not be moved whole or is not whole; nothing of it stays then.
QString place_output(const QString &file, const QString &out_path, QString &error);

}  // namespace videoexport
