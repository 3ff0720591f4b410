#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The ASS text of rows: their cue text styled and escaped for ASS events, the events' times and
// the dialogue lines.
namespace asstext {

// ASS time "H:MM:SS.cc" of a time in milliseconds: the one rule of every ASS time written. The
// whole time is rounded to the nearest centisecond, a half going up, as ffmpeg writes a time in
// milliseconds into ASS (1.005 s is 0:00:01.01, 125.999 s is 0:02:06.00); negative counts as 0.
QString ass_time(qint64 ms);
// The ASS time of seconds, taken to the nearest millisecond first.
QString seconds_to_time(double seconds);

// Cue text made literal for an ASS event: override braces and backslashes shown as typed, so no
// tag, position or style comes from the text; a typed line break becomes "\N".
QString ass_escape(QStringView line);

// Cue text for an ASS event as ffmpeg's SRT conversion styles it: the styling markup becomes the
// overrides it means (italic, bold, underline, strike-out, font colour, reset at the end), the
// WebVTT markup that styles nothing is left out, and everything else, text that only looks like
// a tag included, is shown as typed (escaped as by ass_escape).
QString ass_styled(QStringView text);

// The text of one subtitle in the layout (0 translation above source, 1 translation only, 2 source
// above translation, 3 source only) as cuemarkup shows it: each field styled and its lines joined
// by "\N", the fields joined by "\N", led by "{\anN}" when the text opens with a position code.
// Nothing when no line is shown.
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
AssEvents rows_to_ass_events(const QList<srtrow::srt_row> &rows, qint64 styleindex);

}  // namespace asstext
