// VideoView: the single writer of the table (export and the silent save after every change).
#include "component/videoview.h"

#include "component/dubtablewidget.h"
#include "component/videoviewrows.h"
#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/jsonmanager.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/srtfile.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QDir>
#include <QTableWidgetItem>

namespace {

// A cell that was never filled has no item and reads as an empty text.
QString cell_text(const QTableWidget &table, int row, int column)
{
    const QTableWidgetItem *cell = table.item(row, column);
    return cell ? cell->text() : QString();
}

}  // namespace

bool VideoView::_write_list(QString *error)
{
    ojson::Value rows = ojson::Value::array();
    // Going through the const list keeps the loop from detaching its implicitly shared data, which
    // would copy all rows.
    for (const srt_row &entry : std::as_const(srt_data_list))
        rows.append(entry.toJson());
    return jsonmanager->add_all_json(rows, error);
}

void VideoView::_report_save_failure(const QString &message, bool jingmo)
{
    dev_log(QStringLiteral("导出字幕失败 ") + message);
    // A silent save that fails still says so: the edit is not on disk.
    if (jingmo)
        ErrorToast(subtitlefiles::export_failed_title + QStringLiteral("：") + message);
    else
        pageMessage(message, subtitlefiles::export_failed_title);
}

// Takes the table as the truth: its cells rebuild srt_data_list, which then goes to the subtitle
// file and last to the stored list. False means that nothing was there to export or that one of
// the two writes failed. With `jingmo` the save is silent about success.
bool VideoView::_save_to_srtfile(const QString &file_path, const QString &fmt, const QString &style, bool jingmo)
{
    using subtitlefiles::ExportResult;
    // No path counts as success and leaves the list and the disk untouched; _silent_save_target
    // returns an empty one when no subtitle file is active.
    if (file_path.isEmpty())
        return true;
    const int count = _DubSubTableWidget->rowCount();
    // Only an export refuses an empty table; the silent save goes on, to empty the working file.
    if (count == 0 && !jingmo) {
        InfoToast(subtitlefiles::nothing_to_export);
        return false;
    }
    QList<videoviewrows::Cells> cells;
    cells.reserve(count);
    // Built anew on every save, with the row texts joined without a separator.
    quanwen.clear();
    for (int r = 0; r < count; ++r) {
        cells.append({cell_text(*_DubSubTableWidget, r, 0), cell_text(*_DubSubTableWidget, r, 1),
                      cell_text(*_DubSubTableWidget, r, 2), cell_text(*_DubSubTableWidget, r, 3)});
        quanwen += cells.last().text;
    }
    // The rows as they were must be kept before the rebuild replaces them, because the comparison
    // below needs both states. The copy is cheap, as QList shares its data until one side changes.
    const QList<srt_row> before = srt_data_list;
    srt_data_list = videoviewrows::rebuild(cells, srt_data_list);
    // An edited row lost its clip: its status cell and the user must know it needs dubbing again.
    if (const QList<int> undone = videoviewrows::undubbed_rows(before, srt_data_list); !undone.isEmpty()) {
        for (const int r : undone)
            _DubSubTableWidget->update_column_status(false, r);
        InfoToast(QStringLiteral("已修改 %1 条字幕，需要重新配音").arg(undone.size()));
    }

    // The working file of an emptied table is emptied too, so deleted rows do not come back.
    if (count == 0) {
        const srtfile::WriteResult written = srtfile::write_text_crlf(file_path, QString());
        if (!written.ok) {
            _report_save_failure(written.error, jingmo);
            return false;
        }
    } else {
        const ExportResult saved =
            subtitlefiles::export_subtitle_file(srt_data_list, file_path, fmt, style.trimmed(), false);
        // Only a failed write ends the save here; any other status goes on to the stored list.
        if (saved.status == ExportResult::Status::WriteFailed) {
            _report_save_failure(saved.message, jingmo);
            return false;
        }
        dev_log(saved.message);
        if (!jingmo)
            Toast(saved.message);
    }
    QString error;
    // Written after the subtitle file, so when that file fails the stored list keeps its previous
    // rows, although srt_data_list in memory is already rebuilt.
    if (!_write_list(&error)) {
        _report_save_failure(error, jingmo);
        return false;
    }
    // The rows have been replaced, so the current one is announced again although the selection
    // did not move.
    on_row_changed(_DubSubTableWidget->currentRow());
    return true;
}

void VideoView::_save_subtitle_file(const QString &fmt)
{
    if (_DubSubTableWidget->rowCount() == 0) {
        InfoToast(subtitlefiles::nothing_to_export);
        return;
    }
    const QString style = ComboBox_14->currentText().trimmed();
    // For the file name "clip", the style 仅译文 and the format srt, the dialog proposes
    // "clip_仅译文.srt".
    const QString name = records::info::file_name(item) + QLatin1Char('_') + style + QLatin1Char('.') + fmt;
    const QString proposed = QDir(appglobal.last_path.value_or(QString())).filePath(name);
    const QString path = fileDialogs().getSaveFileName(this, subtitlefiles::export_dialog_title, proposed,
                                                       subtitlefiles::export_filter(fmt));
    if (path.isEmpty())
        return;
    _save_to_srtfile(path, fmt, style);
}

// The order of the checks is the priority: a later one overwrites an earlier one. With both
// upfile_state and transfile_state set, the translated file is the target and the uploaded one
// stays as it is. With none set the result is empty.
QString VideoView::_silent_save_target() const
{
    QString target;
    if (upfile_state)
        target = up_subtitle_file;
    if (asrfile_state)
        target = asr_subtitle_file;
    if (transfile_state)
        target = trans_subtitle_file;
    return target;
}

void VideoView::_on_uptable_clicked()
{
    // The working file has a fixed format and layout, whatever style ComboBox_14 shows for
    // exports.
    const bool saved = _save_to_srtfile(_silent_save_target(), QStringLiteral("srt"), QStringLiteral("译文在上"), true);
    // During a run the notice is left out, as saves can follow each other quickly; a failure is
    // still reported by the save itself.
    if (saved && !run_thread)
        Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
}
