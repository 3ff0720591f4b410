#pragma once

#include <QString>

#include <optional>

class QTableWidget;
class QWidget;
namespace srtrow {
struct srt_row;
}  // namespace srtrow
namespace subtitlefiles {
struct ExportResult;
}

// What the subtitle grids' exports do alike: read the grid, ask where to write, tell the outcome.
namespace subtitleexport {

// The cell's text, empty where the grid has no item.
QString cell_text(const QTableWidget &grid, int row, int column);

// Start, end and source text of grid row `r`: columns 0, 1 and 2.
void read_cue(srtrow::srt_row &row, const QTableWidget &grid, int r);

// The export's save dialog proposing `proposed`: the chosen path, or nothing when the grid has
// no rows (shown) or the dialog was dismissed. The chosen path's folder becomes the last folder
// (appglobal.last_path and its setting), where the next file dialog starts.
std::optional<QString> ask_path(QWidget *parent, int grid_rows, const QString &proposed, const QString &fmt);

// A failed write is logged after `log_prefix` and, unless `quiet`, shown; so is a written file.
void report(const subtitlefiles::ExportResult &saved, bool quiet, const QString &log_prefix);

}  // namespace subtitleexport
