/*
 * Maps a playback position to a list row through a cached timeline, rebuilt only when the row
 * count or the hash of the time texts changes.
 */
#include "utils/subtitle/playheadcue.h"

#include "formats/srttime.h"

#include <QHash>

namespace {

std::size_t times_key(const QList<srtrow::srt_row> &rows)
{
    std::size_t key = 0;
    // The running key seeds the next hash, so the order of rows counts.
    for (const srtrow::srt_row &row : rows)
        key = qHashMulti(key, row.start.value_or(QString()), row.end.value_or(QString()));
    return key;
}

}  // namespace

std::optional<int> PlayheadCue::row_at(const QList<srtrow::srt_row> &rows, qint64 position_ms)
{
    const std::size_t key = times_key(rows);
    // The count starts at -1, so the first call builds even for an empty list.
    if (rows.size() != m_rows || key != m_times_key) {
        QList<RowTimeline::Span> spans;
        spans.reserve(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            const std::optional<qint64> start = srttime::parse_time(rows[r].start.value_or(QString()));
            const std::optional<qint64> end = srttime::parse_time(rows[r].end.value_or(QString()));
            if (start && end)
                spans.append({*start, *end, r});
        }
        m_timeline = RowTimeline(spans);
        m_rows = rows.size();
        m_times_key = key;
    }
    return m_timeline.row_at(position_ms);
}
