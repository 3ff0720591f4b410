#pragma once

// The output file of an export. ffmpeg writes a ".part" file beside the chosen path, which is
// renamed into place only on success, so a failed or stopped export leaves no partial video and
// an existing file is never replaced.
#include <QString>
#include <QStringList>

namespace videoexport {

// "<folder>/.<name>.part" beside `out_path`.
QString partial_path(const QString &out_path);

// The ffmpeg arguments that write `out_path`'s container into its partial file: "-f", the muxer of
// its extension, and the partial path.
QStringList partial_output_arguments(const QString &out_path);

// `out_path`, or when that exists the first free "<stem>_<n>.<ext>" from n = 1.
QString unused_output_path(const QString &out_path);

// Moves `file` (a finished video, perhaps on another file system) to a free name for
// `out_path`; the path it now has, or empty when it could not be moved (`file` is then removed).
QString place_output(const QString &file, const QString &out_path);

}  // namespace videoexport
