#pragma once

// The styled ASS file of an export: the header with its one style "CustomStyle" from the style
// record `expstylejson`, the dialogue lines in the bilingual layout `styleindex`, and the ffmpeg
// filter that burns such a file in.
#include "utils/records/recordref.h"
#include "utils/subtitle/srtrow.h"

#include <QList>
#include <QString>

#include <optional>

namespace videoexport {

// The ten header lines, each ended by "\n"; nothing when the font name cannot stand in a style
// field (a comma or a line break in it). The style must not be empty.
std::optional<QString> ass_header(records::RecordRef style);

// Cue text made literal for an ASS event: override braces and backslashes shown as typed, so no
// tag, position or style comes from the text; a typed line break becomes "\N".
QString ass_escape(QStringView line);

// Cue text for an ASS event as ffmpeg's SRT conversion styles it: the styling markup becomes the
// overrides it means (italic, bold, underline, strike-out, font colour, reset at the end), the
// WebVTT markup that styles nothing is left out, and everything else, text that only looks like
// a tag included, is shown as typed (escaped as by ass_escape).
QString ass_styled(QStringView text);

// The text of one subtitle in the layout (0 translation above source, 1 translation only, 2 source
// above translation, 3 source only): each field styled and its lines joined by "\N", the fields
// joined by "\N". A subtitle with one text shows it in every layout; nothing when no line is shown.
std::optional<QString> ass_text(const QString &origin_line, const QString &trans_line, qint64 styleindex);

// "Dialogue: 0,<start>,<end>,CustomStyle,,0,0,0,,<text>" without a line break.
QString ass_dialogue(const QString &start, const QString &end, const QString &text);

struct AssEvents {
    QString events;        // "Dialogue: ..." lines, each ended by "\n"
    qsizetype left_out = 0;  // rows whose times do not read or end before they start
    int first_left_out = -1;  // the first of them, counted from 1
};
// The ASS events of the rows in the layout `styleindex`, timed by ass_time. A row that shows no
// text gives no event.
AssEvents rows_to_ass_events(const QList<srt_row> &rows, qint64 styleindex);

// The -vf / -filter text "ass=<path>" with the path escaped for the filter's option parser and
// then for the filter-graph parser, so no character of it changes the graph.
QString ass_filter(const QString &ass_path);

// An ASS file as the export writes it: UTF-8 with a byte-order mark.
QByteArray ass_file_bytes(const QString &ass_text);

}  // namespace videoexport
