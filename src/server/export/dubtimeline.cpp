/*
 * Turns dubbed subtitle rows into the ffmpeg filter lines of a new timeline. process_dub_row cuts
 * the source from state.prev_end_sec to the row's end, measures how far the speech runs past that
 * cut, and writes picture and background lines that fill the longer slot. Rows must come in list
 * order with the same state, because each segment starts where the previous one ended;
 * append_dub_tail then adds what is left of the source. Labels are numbered from
 * batch_valid_count, so the concat line can name its inputs by counting from 0.
 * batch_filter_script joins the picture lines only; background lines stay in the batch.
 */
#include "server/export/dubtimeline.h"

#include "formats/srttime.h"
#include "server/export/exporttext.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace videoexport {

namespace {

constexpr double kOverrun = 0.001;  // speech past its segment by no more is not aligned

// A row's time text in seconds, read as the editors read it.
std::optional<double> row_seconds(const QString &text)
{
    const std::optional<qint64> ms = srttime::parse_time(text);
    return ms ? std::optional<double>(double(*ms) / 1000.0) : std::nullopt;
}

QString label(const char *name, int n)
{
    return QStringLiteral("[%1%2]").arg(QLatin1String(name)).arg(n);
}

// The timestamps are left as they are in the source: each caller appends its own setpts, since
// speedframe scales them in the same expression that resets them.
QString trimmed_picture(double from, double to)
{
    return QStringLiteral("[0:v]trim=start=") + fixed(from, 3) + QStringLiteral(":end=") + fixed(to, 3);
}

QString trimmed_background(double from, double to)
{
    return QStringLiteral("[0:a]atrim=start=") + fixed(from, 3) + QStringLiteral(":end=") + fixed(to, 3) +
           QStringLiteral(",asetpts=PTS-STARTPTS");
}

// A minimum is kept rather than the first value, because an overlapped row can move the cut back
// and let a later segment start earlier in the source.
void note_source_time(DubBatch &batch, double t)
{
    if (batch.first_source_time < 0 || t < batch.first_source_time)
        batch.first_source_time = t;
}

// The picture plays, then its last `extend` seconds play again; when the segment is shorter than
// that, its last frame is held for the rest, so the picture always fills the slot.
QStringList repeated_tail(double cut_start, double end_sec, double extend, int n)
{
    // For a segment 10-12 with extend 3, tail_start is max(10, 9) = 10 and held is 3 - 2 = 1: two
    // seconds play, the same two play again, and the last frame stands for one more, which makes
    // the 5 seconds of the slot.
    const double tail_start = std::max(cut_start, end_sec - extend);
    const double held = extend - (end_sec - tail_start);
    QString joined = label("v_main_", n) + label("v_tail_", n) + QStringLiteral("concat=n=2:v=1:a=0");
    if (held > kOverrun)
        joined += QStringLiteral(",tpad=stop_mode=clone:stop_duration=") + fixed(held, 3);
    return {trimmed_picture(cut_start, end_sec) + QStringLiteral(",setpts=PTS-STARTPTS") + label("v_main_", n),
            trimmed_picture(tail_start, end_sec) + QStringLiteral(",setpts=PTS-STARTPTS") + label("v_tail_", n),
            joined + label("v_sub_", n)};
}

void add_plain_segment(double from, double to, DubBatch &batch)
{
    // The number is only read here; the caller raises batch_valid_count afterwards, or the next
    // segment would reuse these labels.
    const int n = batch.batch_valid_count;
    batch.picture_lines << trimmed_picture(from, to) + QStringLiteral(",setpts=PTS-STARTPTS") + label("v_sub_", n);
    batch.background_lines << trimmed_background(from, to) + label("s", n);
    note_source_time(batch, from);
}

}  // namespace

QString get_safe_atempo_filter(double tempo)
{
    if (tempo >= 0.5 && tempo <= 2.0)
        return QStringLiteral("atempo=") + fixed(tempo, 4);
    QStringList stages;
    double current = tempo;
    // A tempo of 0.2 gives one 0.5 stage (0.4 left), a second (0.8 left), then atempo=0.8000. The
    // tempo must be above 0 for this loop to end; process_dub_row ensures that by requiring a
    // positive cut_duration.
    while (current < 0.5) {
        stages << QStringLiteral("atempo=0.5");
        current /= 0.5;
    }
    while (current > 2.0) {
        stages << QStringLiteral("atempo=2.0");
        current /= 2.0;
    }
    if (current != 1.0)
        stages << QStringLiteral("atempo=") + fixed(current, 4);
    return stages.join(QLatin1Char(','));
}

std::optional<QString> next_row_start(const QList<srtrow::srt_row> &rows, int position)
{
    if (position + 1 >= rows.size())
        return std::nullopt;
    // An empty text differs from nullopt: nullopt lets a last row borrow picture up to the
    // source's end, while a next start that cannot be read counts as 0 and leaves nothing to
    // borrow.
    return rows[position + 1].start.value_or(QString());
}

DubRowResult process_dub_row(const srtrow::srt_row &row, const DubRowContext &context, DubTimelineState &state,
                             DubBatch &batch)
{
    DubRowResult result;
    // The state stays untouched, so the source under a skipped row is not lost: the next segment
    // still starts at the old cut and covers it.
    if (row.dub_error && !row.dub_error->isEmpty())
        return result;
    const QString successpath = row.successpath.value_or(QString());
    if (successpath.isEmpty() || !context.file_exists(successpath)) {
        result.kind = DubRowResult::Failed;
        result.failure = QStringLiteral("第[%1]行字幕没有配音").arg(context.position);
        return result;
    }
    const std::optional<double> end_read = row_seconds(row.end.value_or(QString()));
    const std::optional<double> start_read = row_seconds(row.start.value_or(QString()));
    // Read as 0, the row's segment would replay the source from its beginning.
    if (!end_read || !start_read) {
        result.kind = DubRowResult::Failed;
        result.failure = QStringLiteral("第[%1]行字幕时间无法识别").arg(context.position);
        return result;
    }
    double end_sec = *end_read;
    const double start_sec = *start_read;
    // The source has no picture past its end: a row that starts there is left out (the job names
    // it), one that runs past it ends with the source, so no slot outlasts what it shows.
    if (context.source_length > 0) {
        if (start_sec >= context.source_length) {
            result.kind = DubRowResult::PastEnd;
            return result;
        }
        end_sec = std::min(end_sec, context.source_length);
    }
    // The cut starts at the previous segment's end, not at this row's start, so the picture
    // between two rows is kept.
    const double cut_start = state.prev_end_sec;
    double cut_duration = end_sec - cut_start;
    if (cut_duration <= 0) {
        // The row ends at or before the cut: the cut moves to its end, which may lie earlier.
        state.prev_end_sec = end_sec;
        result.kind = DubRowResult::Overlapped;
        return result;
    }
    const double clip = context.wave_duration(successpath);
    // Clips longer than 0.08 s count 0.08 s less than measured, so 3.08 becomes 3.0; shorter ones
    // keep their full length, which keeps the result from reaching zero or below.
    const double audio_dur = clip - 0.08 > 0 ? clip - 0.08 : clip;
    // Speech starts as far into the slot as the row starts after the cut; a row that starts before
    // the cut speaks at once.
    const double voice_start_t = std::max(0.0, start_sec - cut_start);
    const qint64 delay_ms = qint64(std::nearbyint(voice_start_t * 1000));
    const double voice_end_t = voice_start_t + audio_dur;
    // With the cut at 5.0, a row 6.0-8.0 and 3.0 s of speech, the voice runs from 1.0 to 4.0 in a
    // 3.0 s cut, so extend is 1.0 and the slot lasts 4.0.
    double extend = std::max(0.0, voice_end_t - cut_duration);
    const double target_duration = cut_duration + extend;

    if (context.duiqi_typename == QLatin1String("borrframe") && extend > kOverrun) {
        // Borrowing takes unused source picture before the next row starts. If that row starts at
        // 8.6 in the example above, 0.6 is borrowed: end_sec becomes 8.6, cut_duration 3.6 and
        // extend 0.4. Their sum is still 4.0, so target_duration stays valid.
        const double next_limit = context.next_start
                                      ? row_seconds(*context.next_start).value_or(0.0)
                                      : context.source_length;
        const double borrow_back = std::min(extend, std::max(0.0, next_limit - end_sec));
        end_sec += borrow_back;
        extend -= borrow_back;
        cut_duration = end_sec - cut_start;
    }

    const int n = batch.batch_valid_count;
    // Speech that fits, or whose overrun was borrowed in full, takes the plain branch, which does
    // not look at the mode.
    if (extend > kOverrun && cut_duration > 0) {
        const QString &mode = context.duiqi_typename;
        QStringList picture;
        if (mode == QLatin1String("pauseframe")) {
            picture << trimmed_picture(cut_start, end_sec) +
                           QStringLiteral(",setpts=PTS-STARTPTS,tpad=stop_mode=clone:stop_duration=") +
                           fixed(extend, 3) + label("v_sub_", n);
        } else if (mode == QLatin1String("speedframe")) {
            // Multiplying the timestamps slows the picture: 3.0 s of source in a 4.0 s slot gives
            // a factor of 1.3333.
            picture << trimmed_picture(cut_start, end_sec) + QStringLiteral(",setpts=(PTS-STARTPTS)*") +
                           fixed(target_duration / cut_duration, 4) + label("v_sub_", n);
        } else if (mode == QLatin1String("repeatframe") || mode == QLatin1String("borrframe")) {
            picture << repeated_tail(cut_start, end_sec, extend, n);
        } else {
            // Nothing has been added to the batch or the state yet, so a failed row leaves both as
            // they were.
            result.kind = DubRowResult::Failed;
            result.failure = QStringLiteral("不支持的音画对齐方式");
            return result;
        }
        batch.picture_lines << picture;
        // Whatever the picture does, the background is slowed to fill the slot: 3.0 s of source
        // for 4.0 s gives a tempo of 0.75.
        batch.background_lines << trimmed_background(cut_start, end_sec) + QLatin1Char(',') +
                                      get_safe_atempo_filter(cut_duration / target_duration) + label("s", n);
        note_source_time(batch, cut_start);
    } else {
        add_plain_segment(cut_start, end_sec, batch);
    }

    result.kind = DubRowResult::Segment;
    result.audio = {successpath, audio_dur, delay_ms, target_duration};
    // These times are absolute on the new timeline, so they must be taken before the offset
    // advances below; delay_ms, by contrast, counts from the start of the slot.
    result.span = {row.text, row.translation.value_or(QString()), state.current_timeline_offset + voice_start_t,
                   state.current_timeline_offset + std::min(voice_end_t, target_duration)};

    // end_sec includes any borrowed picture, so the next segment does not show it again.
    state.prev_end_sec = end_sec;
    batch.batch_valid_count += 1;
    state.valid_clips_count += 1;
    batch.duration += target_duration;
    state.current_timeline_offset += target_duration;
    return result;
}

bool append_dub_tail(double source_length, DubTimelineState &state, DubBatch &batch)
{
    // A source length of 0 gives no positive tail, so nothing is added. Moving prev_end_sec to the
    // source's end below makes a second call return false too. valid_clips_count is not raised, as
    // the tail carries no speech.
    const double tail = source_length - state.prev_end_sec;
    if (tail <= kOverrun)
        return false;
    add_plain_segment(state.prev_end_sec, source_length, batch);
    batch.batch_valid_count += 1;
    batch.duration += tail;
    state.current_timeline_offset += tail;
    state.prev_end_sec = source_length;
    return true;
}

QString batch_concat_line(int count)
{
    QString labels;
    // Each label from 0 to count - 1 must have been written by exactly one segment of the batch,
    // or the graph would name an input that does not exist.
    for (int i = 0; i < count; ++i)
        labels += label("v_sub_", i);
    return labels + QStringLiteral("concat=n=%1:v=1:a=0[v]").arg(count);
}

QString batch_filter_script(const DubBatch &batch)
{
    return (batch.picture_lines + QStringList{batch_concat_line(batch.batch_valid_count)}).join(QStringLiteral(";\n"));
}

}  // namespace videoexport
