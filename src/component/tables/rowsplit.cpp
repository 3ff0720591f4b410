/*
 * Turns a split answer into edits of a table. apply() has the caller's callbacks rewrite the row
 * and insert the one below, and write_half() fills the four cells they share.
 */
#include "component/tables/rowsplit.h"

#include "component/tables/textsearchtable.h"
#include "formats/srttime.h"
#include "utils/records/subtitlesplit.h"

#include <QSignalBlocker>

namespace rowsplit {

namespace split = records::subtitle_split;

void write_half(TextSearchTable &grid, int row, const QVariantMap &half, const Columns &columns)
{
    grid._ensure_and_set_item(row, columns.start, srttime::format_timestamp(double(split::start_ms(half))));
    grid._ensure_and_set_item(row, columns.end, srttime::format_timestamp(double(split::end_ms(half))));
    grid._ensure_and_set_item(row, columns.text, split::text(half));
    grid._ensure_and_set_item(row, columns.translation, split::translation(half));
}

std::optional<QList<int>> apply(TextSearchTable &grid, int row, const QVariantMap &answer,
                                const std::function<void(int row, const QVariantMap &half)> &rewrite,
                                const std::function<void(int row, const QVariantMap &half)> &insert_below)
{
    if (answer.isEmpty() || row < 0)
        return std::nullopt;
    const QVariantMap first = split::part1(answer);
    const QVariantMap second = split::part2(answer);
    QList<int> touched;
    // Holds the table's own signals until return, so the caller must announce the change. The
    // model is a separate object and still reports the edits and the insert.
    const QSignalBlocker quiet(&grid);
    if (!first.isEmpty()) {
        rewrite(row, first);
        touched.append(row);
    }
    // A half with only a translation still gets its row; one with neither text is dropped.
    if (!second.isEmpty() && (!split::text(second).isEmpty() || !split::translation(second).isEmpty())) {
        insert_below(row + 1, second);
        touched.append(row + 1);
    }
    return touched;
}

}  // namespace rowsplit
