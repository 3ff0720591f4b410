#pragma once

// The styled ASS file of an export: its header from the style record `expstylejson` (fonts,
// colours and border as the preview draws them), and the ffmpeg filter that burns such a file
// in. The header's lines, the file's bytes and the dialogue lines are formats/assfile.h and
// formats/asstext.h.
#include "utils/records/recordref.h"

#include <QString>

#include <optional>

namespace videoexport {

// The ten header lines, each ended by "\n"; nothing when the font name cannot stand in a style
// field (a comma or a line break in it). The style must not be empty.
std::optional<QString> ass_header(records::RecordRef style);

// The -vf / -filter text "ass=<path>" with the path escaped for the filter's option parser and
// then for the filter-graph parser, so no character of it changes the graph.
QString ass_filter(const QString &ass_path);

}  // namespace videoexport
