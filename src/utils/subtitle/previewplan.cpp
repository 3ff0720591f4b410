/*
 * Turns the row list into a playback range and a timeline that begins at the chosen row.
 */
#include "utils/subtitle/previewplan.h"

#include "formats/srttime.h"

namespace {

qint64 ms_of(const std::optional<QString> &time)
{
    return srttime::time_str_to_ms(time.value_or(QStringLiteral("00:00:00,000")));
}

}  // namespace

PreviewPlan preview_plan(const QList<srtrow::srt_row> &rows, int current_row)
{
    // With 5 rows, current row 4 becomes target 0, while 3 stays 3.
    const int target_row = current_row + 1 == rows.size() ? 0 : current_row;
    QList<RowTimeline::Span> spans;
    spans.reserve(rows.size());
    for (const srtrow::srt_row &entry : rows)
        spans.append({ms_of(entry.start), ms_of(entry.end), entry.row});
    // Stays 0 when no entry carries the target number, so playback then begins at the top.
    qsizetype start_index = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        if (spans[i].row == target_row) {
            start_index = i;
            break;
        }
    }
    PreviewPlan plan;
    plan.start_ms = spans[start_index].start;
    plan.end_ms = spans.last().end;
    plan.rows = RowTimeline(spans.mid(start_index));
    return plan;
}
