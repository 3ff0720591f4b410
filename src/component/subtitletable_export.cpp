// Export of the subtitle table and the automatic save of its bilingual working file.
#include "component/subtablewidget.h"
#include "component/subtitletable.h"
#include "config/appglobal.h"
#include "config/makeraddress.h"
#include "utils/devlog.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/subtitlefiles.h"

#include "kit/combobox.h"

#include <QDir>
#include <QTimer>
#include <QUrl>

namespace {

const QString kWorkingLayout = QStringLiteral("译文在上");

QString cell_text(const SubTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *cell = grid.item(row, column);
    return cell ? cell->text() : QString();
}

// The working file holds a cue as a translation line above a source line, and loading reads
// it back by lines: a cell's own line breaks would shift the source into the translation, so
// its lines are joined there.
QString one_line(const QString &text)
{
    if (!text.contains(u'\n'))
        return text;
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines.join(u' ');
}

// "[www.veskai.com]_" before a proposed export name, once.
QString branded(const QString &name)
{
    const QString site = QUrl(makerWebSite()).host();
    return name.contains(site) ? name : u'[' + site + QStringLiteral("]_") + name;
}

}  // namespace

void SubtitleTable::_save_subtitle_file(const QString &fmt)
{
    if (_SubTableWidget->rowCount() == 0) {
        Toast(subtitlefiles::nothing_to_export);
        return;
    }
    const QString layout = ComboBox_2->currentText().trimmed();
    const QString name = branded(records::info::file_name(item) + u'_' + layout + u'.' + fmt);
    const QString proposed = appglobal.last_path ? QDir(*appglobal.last_path).filePath(name) : name;
    const QString path = fileDialogs().getSaveFileName(this, subtitlefiles::export_dialog_title, proposed,
                                                       subtitlefiles::export_filter(fmt));
    if (path.isEmpty())
        return;
    _save_to_srtfile(path, fmt, layout);
}

void SubtitleTable::_rebuild_rows_from_grid()
{
    const int rows = _SubTableWidget->rowCount();
    QList<srt_row> fresh;
    fresh.reserve(rows);
    QString text;
    for (int r = 0; r < rows; ++r) {
        srt_row row;
        row.row = r;
        row.start = cell_text(*_SubTableWidget, r, 0);
        row.end = cell_text(*_SubTableWidget, r, 1);
        row.text = cell_text(*_SubTableWidget, r, 2);
        row.translation = cell_text(*_SubTableWidget, r, 3);
        text += row.text;
        fresh.append(std::move(row));
    }
    zimudata = std::move(fresh);
    quanwen = std::move(text);
}

subtitlefiles::ExportResult SubtitleTable::_write_grid(const QString &path, const QString &fmt, const QString &style)
{
    if (path.isEmpty())
        return {};
    if (_SubTableWidget->rowCount() == 0) {
        Toast(subtitlefiles::nothing_to_export);
        return {subtitlefiles::ExportResult::Status::NoRows, subtitlefiles::nothing_to_export, QString()};
    }
    _rebuild_rows_from_grid();
    if (path != srt_filepath || fmt != QLatin1String("srt") || style != kWorkingLayout)
        return subtitlefiles::export_subtitle_file(zimudata, path, fmt, style);
    QList<srt_row> rows = zimudata;
    for (srt_row &r : rows) {
        r.text = one_line(r.text);
        r.translation = one_line(r.translation.value_or(QString()));
    }
    return subtitlefiles::export_subtitle_file(rows, path, fmt, style);
}

bool SubtitleTable::_save_to_srtfile(const QString &path, const QString &fmt, const QString &style, bool jingmo)
{
    const subtitlefiles::ExportResult saved = _write_grid(path, fmt, style);
    if (saved.status == subtitlefiles::ExportResult::Status::WriteFailed) {
        dev_log(QStringLiteral("导出字幕失败 ") + saved.message);
        if (!jingmo)
            pageMessage(saved.message, saved.title);
    } else if (saved.ok() && !jingmo) {
        Toast(saved.message);
    }
    return saved.ok();
}

void SubtitleTable::up_subcachepath()
{
    // While a run delivers results the file is written once per interval rather than once per
    // result; the end of the run writes what is left.
    if (translation && translation->running()) {
        if (!m_autosave_timer->isActive())
            m_autosave_timer->start();
        return;
    }
    _write_working_file();
}

void SubtitleTable::_save_pending_quietly()
{
    if (!m_autosave_timer || !m_autosave_timer->isActive())
        return;
    m_autosave_timer->stop();
    _write_grid(srt_filepath, QStringLiteral("srt"), kWorkingLayout);
}

void SubtitleTable::_write_working_file()
{
    m_autosave_timer->stop();
    const subtitlefiles::ExportResult saved = _write_grid(srt_filepath, QStringLiteral("srt"), kWorkingLayout);
    switch (saved.status) {
    case subtitlefiles::ExportResult::Status::Written:
        if (!llm_stream)
            Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
        break;
    case subtitlefiles::ExportResult::Status::WriteFailed:
        // Quiet about success only: edits that did not reach the file must not pass unnoticed.
        dev_log(QStringLiteral("自动保存失败 ") + saved.message);
        ErrorToast(saved.message, QStringLiteral("自动保存失败"));
        break;
    case subtitlefiles::ExportResult::Status::NoTarget:
    case subtitlefiles::ExportResult::Status::NoRows:
        break;
    }
}
