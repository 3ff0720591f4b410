// AsrView: export with a save dialog, the silent save after every change, punctuation removal.
#include "component/asrview/asrview.h"

#include "component/steps/subtitleexport.h"
#include "component/tables/gridrowsync.h"
#include "component/tables/subtablewidget.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/makeraddress.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/edgepunctuation.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QDir>
#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QUrl>

QString AsrView::_export_file_name(const QString &fmt) const
{
    const QString name = records::info::file_name(item) + QLatin1Char('.') + fmt;
    // The site's address without its scheme, which has no place in a file name.
    const QString address = QUrl(makerWebSite()).host();
    if (name.contains(address))
        return name;
    return QStringLiteral("VeskAI[") + address + QStringLiteral("]_") + name;
}

void AsrView::_save_subtitle_file(const QString &fmt)
{
    const QString proposed = QDir(appglobal.last_path.value_or(QString())).filePath(_export_file_name(fmt));
    if (const std::optional<QString> path = subtitleexport::ask_path(this, _SubTableWidget->rowCount(), proposed, fmt))
        _save_to_srtfile(*path, fmt);
}

void AsrView::_rows_from_grid()
{
    if (!_SubTableWidget) {
        zimudata.clear();
        return;
    }
    // A write that shares the list has its own copy first: the changed rows alone are written here.
    m_save_step->let_go_of_rows();
    GridRowSync::of(*_SubTableWidget).sync(zimudata, true, [this](srtrow::srt_row &row, int r) {
        subtitleexport::read_cue(row, *_SubTableWidget, r);
    });
}

void AsrView::_save_to_srtfile(const QString &file_path_, const QString &fmt, bool jingmo)
{
    if (file_path_.isEmpty())
        return;
    if (_SubTableWidget->rowCount() == 0) {
        Toast(subtitlefiles::nothing_to_export);
        return;
    }
    _rows_from_grid();
    subtitleexport::report(subtitlefiles::export_subtitle_file(zimudata, file_path_, fmt), jingmo,
                           QStringLiteral("导出字幕失败: "));
}

void AsrView::_init_save_step()
{
    m_save_step = new SubtitleSaveStep(
        [this] {
            SubtitleSave save;
            save.path = current_subtitle_file;
            if (!save.path.isEmpty())
                save.rows = zimudata;
            return save;
        },
        this);
    connect(m_save_step, &SubtitleSaveStep::saved, this, [this](const subtitlefiles::ExportResult &saved) {
        using Status = subtitlefiles::ExportResult::Status;
        if (saved.status == Status::WriteFailed) {
            // The edit did not reach the file: that must not pass as saved.
            dev_log(QStringLiteral("自动保存失败 ") + saved.message);
            ErrorToast(saved.message, subtitlefiles::autosave_failed_title);
            return;
        }
        if (saved.status == Status::NoRows)
            Toast(subtitlefiles::nothing_to_export);
        Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
    });
}

void AsrView::_on_uptable_clicked()
{
    // The rows are the view's state and follow the grid at once; only the write waits.
    if (!current_subtitle_file.isEmpty())
        _rows_from_grid();
    m_save_step->request();
}

void AsrView::_on_clear_fuhao()
{
    const int rows = _SubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("没有字幕内容"));
        return;
    }
    {
        const QSignalBlocker quiet(_SubTableWidget);
        for (int r = 0; r < rows; ++r) {
            const QString text = subtitleexport::cell_text(*_SubTableWidget, r, 2);
            // A fresh cell: the proofreading tint goes with the old one.
            if (!text.isEmpty())
                _SubTableWidget->setItem(r, 2, new QTableWidgetItem(edgepunctuation::strip(text, appglobal.clear_rstrip)));
        }
    }
    _on_uptable_clicked();
}
