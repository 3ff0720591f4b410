#pragma once

// The new timeline of a dubbed video: each dubbed row takes the source from where the previous
// segment ended to its own end, in a slot long enough for its speech; the alignment mode
// (`yinhuaduiqi`) decides how the picture of a segment is lengthened when the speech runs on.
#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace videoexport {

// Carried from row to row through the whole export.
struct DubTimelineState {
    double prev_end_sec = 0.0;             // source time where the picture used so far ends
    double current_timeline_offset = 0.0;  // timeline time where the next segment starts
    int valid_clips_count = 0;
};

// One batch of rows: its filter lines, numbered from 0 within the batch.
struct DubBatch {
    QStringList picture_lines;
    QStringList background_lines;
    int batch_valid_count = 0;
    double duration = 0.0;  // timeline length so far
    double first_source_time = -1;  // earliest source time a line reads; -1 while none
};

// The speech merge's entry of one segment.
struct DubAudioEntry {
    QString successpath;
    double audio_dur = 0;
    qint64 delay_ms = 0;
    double target_duration = 0;
};

// Where a subtitle lies on the new timeline.
struct DubSubtitleSpan {
    QString text;
    QString translation;
    double allseg_start_abs = 0;
    double allsub_end_abs = 0;
};

struct DubRowResult {
    enum Kind { Skipped, Overlapped, PastEnd, Segment, Failed };
    Kind kind = Skipped;
    QString failure;
    DubAudioEntry audio;
    DubSubtitleSpan span;
};

// What a row needs beyond itself.
struct DubRowContext {
    int position = 0;                     // 0-based in the whole list
    std::optional<QString> next_start;    // `start` of the next row of the whole list
    double source_length = 0;
    QString duiqi_typename;               // "speedframe", "pauseframe", "borrframe", "repeatframe"
    // Seconds of a dubbed clip; throws (a failure text) when it cannot be read.
    std::function<double(const QString &)> wave_duration;
    std::function<bool(const QString &)> file_exists;
};

// `start` of the row after `position` (empty when that row has none); nothing for the last row.
std::optional<QString> next_row_start(const QList<srtrow::srt_row> &rows, int position);

// Runs one row through the timeline: skipped rows (a failed dub, one that ends before the cut or
// starts after the source's end) add nothing; a segment appends its lines to `batch` and advances
// `state`. A row that runs past the source's end is cut there.
DubRowResult process_dub_row(const srtrow::srt_row &row, const DubRowContext &context, DubTimelineState &state,
                             DubBatch &batch);

// Appends the rest of the source after the cut as a plain segment without speech (the tail);
// false when nothing is left.
bool append_dub_tail(double source_length, DubTimelineState &state, DubBatch &batch);

// The batch's last picture line, "[v_sub_0][v_sub_1]...concat=n=<count>:v=1:a=0[v]".
QString batch_concat_line(int count);

// The batch's filter script: picture lines and the concat line joined by ";\n".
QString batch_filter_script(const DubBatch &batch);

// Chain of "atempo=" stages (each 0.5-2.0) whose product is `tempo`.
QString get_safe_atempo_filter(double tempo);

}  // namespace videoexport
