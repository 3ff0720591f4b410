#pragma once

#include <QList>
#include <QVariantMap>

#include <functional>
#include <optional>

class TextSearchTable;

// The split dialog's answer applied to a grid row: the row takes the first half, and a second
// half that has any text becomes a new row below it. The grids differ only in where their
// columns are and in what a row carries besides its text, so each says that and no more.
namespace rowsplit {

// Where a grid keeps a row's times and texts.
struct Columns {
    int start = 0;
    int end = 1;
    int text = 2;
    int translation = 3;
};

// Writes one half's times and texts into `row`.
void write_half(TextSearchTable &grid, int row, const QVariantMap &half, const Columns &columns);

// Applies `answer` at `row` with the grid's signals blocked: `rewrite` fills the split row from
// the first half, `insert_below` adds the row for the second. The rows touched, to be refitted;
// nothing when there was no answer or no row.
std::optional<QList<int>> apply(TextSearchTable &grid, int row, const QVariantMap &answer,
                                const std::function<void(int row, const QVariantMap &half)> &rewrite,
                                const std::function<void(int row, const QVariantMap &half)> &insert_below);

}  // namespace rowsplit
