// VideoView: the single writer of the table (export and the silent save after every change).
#include "component/videoview/videoview.h"

#include "component/steps/redubnotice.h"
#include "component/steps/subtitleexport.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/gridrowsync.h"
#include "config/devlog.h"
#include "utils/subtitle/subtitlefiles.h"
#include "utils/subtitle/videoviewrows.h"
#include "config/appglobal.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/jsonmanager.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"

#include <QDir>
#include <QTableWidgetItem>

QList<srtrow::srt_row> VideoView::_rows_from_table()
{
    if (!_DubSubTableWidget)
        return srt_data_list;
    // A write that shares the list has its own copy first: the changed rows alone are written here.
    if (save_step)
        save_step->let_go_of_rows();
    // The page moves its entries itself (deletion, split); the cells are laid over them.
    QList<int> undone;
    GridRowSync &tracker = GridRowSync::of(*_DubSubTableWidget);
    const GridRowSync::Result synced = tracker.sync(srt_data_list, false, [&](srtrow::srt_row &entry, int r) {
        if (videoviewrows::lay_cells(entry, {tracker.text(r, 0), tracker.text(r, 1), tracker.text(r, 2), tracker.text(r, 3)}))
            undone.append(r);
    });
    quanwen.follow(srt_data_list, synced);
    // An edited row lost its clip: its status cell and the user must know it needs dubbing again.
    redubnotice::show(_DubSubTableWidget, undone);
    return srt_data_list;
}

SubtitleSave VideoView::_list_save(const QString &file_path, const QString &fmt, const QString &style) const
{
    SubtitleSave save;
    save.path = file_path;
    save.format = fmt;
    save.layout = style.trimmed();
    save.final_line_break = false;
    save.write_empty = true;
    save.list_path = jsonmanager->filename;
    save.rows = srt_data_list;
    return save;
}

void VideoView::_save_list()
{
    SubtitleSave save;
    save.rows = srt_data_list;
    save.write_empty = true;
    save.list_path = jsonmanager->filename;
    save_step->request(std::move(save));
}

void VideoView::_report_save_failure(const QString &message, bool jingmo)
{
    dev_log((jingmo ? QStringLiteral("保存字幕失败 ") : QStringLiteral("导出字幕失败 ")) + message);
    // A silent save that fails still says so: the edit is not on disk.
    if (jingmo)
        ErrorToast(subtitlefiles::save_failed_title + QStringLiteral("：") + message);
    else
        pageMessage(message, subtitlefiles::export_failed_title);
}

bool VideoView::_save_to_srtfile(const QString &file_path, const QString &fmt, const QString &style, bool jingmo)
{
    if (file_path.isEmpty())
        return true;
    if (_DubSubTableWidget->rowCount() == 0 && !jingmo) {
        InfoToast(subtitlefiles::nothing_to_export);
        return false;
    }
    _rows_from_table();
    // The chosen file is the user's own and written at once; the draft's files follow every edit
    // by the silent save.
    SubtitleSave save = _list_save(file_path, fmt, style);
    save.list_path.clear();
    const subtitlefiles::ExportResult saved = subtitlesave::write(save);
    if (!saved.ok()) {
        _report_save_failure(saved.message, jingmo);
        return false;
    }
    dev_log(saved.message);
    if (!jingmo)
        Toast(saved.message);
    return true;
}

void VideoView::_init_save_step()
{
    save_step = new SubtitleSaveStep(
        [this] {
            // The list is saved with every change; the working subtitle file when there is one.
            return _list_save(_silent_save_target(), QStringLiteral("srt"), QStringLiteral("译文在上"));
        },
        this);
    connect(save_step, &SubtitleSaveStep::saved, this, &VideoView::_on_autosaved);
}

void VideoView::_request_silent_save(bool by_translation)
{
    m_save_notice_by_translation = by_translation;
    // The list is the page's state and follows the table at once; only the write waits.
    if (!_silent_save_target().isEmpty())
        _rows_from_table();
    _follow_row_editor();
    save_step->request();
}

void VideoView::_on_autosaved(const subtitlefiles::ExportResult &saved)
{
    if (saved.status == subtitlefiles::ExportResult::Status::WriteFailed) {
        _report_save_failure(saved.message, true);
        return;
    }
    // A landed write changes no control: the row editor may hold text typed since the edit.
    if (!saved.ok())
        return;
    // A translated row's save is quiet in streaming mode; any other while a job of the page runs.
    if (m_save_notice_by_translation ? !trans_panel->streaming() : !run_thread)
        Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
}

void VideoView::_save_subtitle_file(const QString &fmt)
{
    if (_DubSubTableWidget->rowCount() == 0) {
        InfoToast(subtitlefiles::nothing_to_export);
        return;
    }
    const QString style = ComboBox_14->currentText().trimmed();
    const QString name = records::info::file_name(item) + QLatin1Char('_') + style + QLatin1Char('.') + fmt;
    const QString proposed = QDir(appglobal.last_path.value_or(QString())).filePath(name);
    if (const std::optional<QString> path =
            subtitleexport::ask_path(this, _DubSubTableWidget->rowCount(), proposed, fmt))
        _save_to_srtfile(*path, fmt, style);
}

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
    _request_silent_save(false);
}

void VideoView::up_subcachepath()
{
    transfile_state = true;
    _request_silent_save(true);
}
