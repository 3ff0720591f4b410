/*
 * Helpers around a subtitle export: cells are read as text into a row, a path is asked for, and
 * the result is reported. The write itself happens between ask_path and report, in the caller.
 */
#include "component/steps/subtitleexport.h"

#include "config/devlog.h"
#include "formats/srtrow.h"
#include "utils/media/folders.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QTableWidget>

namespace subtitleexport {

QString cell_text(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *cell = grid.item(row, column);
    return cell ? cell->text() : QString();
}

// Sets only these three fields; whatever else `row` holds stays as the caller left it.
void read_cue(srtrow::srt_row &row, const QTableWidget &grid, int r)
{
    row.start = cell_text(grid, r, 0);
    row.end = cell_text(grid, r, 1);
    row.text = cell_text(grid, r, 2);
}

std::optional<QString> ask_path(QWidget *parent, int grid_rows, const QString &proposed, const QString &fmt)
{
    if (grid_rows == 0) {
        Toast(subtitlefiles::nothing_to_export);
        return std::nullopt;
    }
    const QString path = fileDialogs().getSaveFileName(parent, subtitlefiles::export_dialog_title, proposed,
                                                       subtitlefiles::export_filter(fmt));
    // Returning here keeps the remembered folder unchanged when the dialog is dismissed.
    if (path.isEmpty())
        return std::nullopt;
    // The next save dialog starts in the folder of this export.
    utool::up_last_path(path);
    return path;
}

// `quiet` silences the messages but not the log of a failed write. A result that is neither ok nor
// WriteFailed passes without any sign.
void report(const subtitlefiles::ExportResult &saved, bool quiet, const QString &log_prefix)
{
    if (saved.status == subtitlefiles::ExportResult::Status::WriteFailed) {
        dev_log(log_prefix + saved.message);
        if (!quiet)
            pageMessage(saved.message, saved.title);
    } else if (saved.ok() && !quiet) {
        Toast(saved.message);
    }
}

}  // namespace subtitleexport
