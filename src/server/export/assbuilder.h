#pragma once

// The styled ASS file of an export: the header with its one style "CustomStyle" from the style
// record `expstylejson`, the file's bytes, and the ffmpeg filter that burns such a file in. The
// dialogue lines of the rows are formats/asstext.h.
#include "utils/records/recordref.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace videoexport {

// The ten header lines, each ended by "\n"; nothing when the font name cannot stand in a style
// field (a comma or a line break in it). The style must not be empty.
std::optional<QString> ass_header(records::RecordRef style);

// The -vf / -filter text "ass=<path>" with the path escaped for the filter's option parser and
// then for the filter-graph parser, so no character of it changes the graph.
QString ass_filter(const QString &ass_path);

// An ASS file as the export writes it: UTF-8 with a byte-order mark.
QByteArray ass_file_bytes(const QString &ass_text);

}  // namespace videoexport
