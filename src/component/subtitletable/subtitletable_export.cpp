// Export of the subtitle table and the automatic save of its bilingual working file.
#include "component/steps/subtitleexport.h"
#include "component/subtitletable/subtitletable.h"
#include "component/tables/gridrowsync.h"
#include "component/tables/subtablewidget.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/makeraddress.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/subtitlefiles.h"

#include "kit/combobox.h"

#include <QDir>
#include <QUrl>

namespace {

const QString kWorkingLayout = QStringLiteral("译文在上");

// "[www.veskai.com]_" before a proposed export name, once.
QString branded(const QString &name)
{
    const QString site = QUrl(makerWebSite()).host();
    return name.contains(site) ? name : u'[' + site + QStringLiteral("]_") + name;
}

}  // namespace

void SubtitleTable::_save_subtitle_file(const QString &fmt)
{
    const QString layout = ComboBox_2->currentText().trimmed();
    const QString name = branded(records::info::file_name(item) + u'_' + layout + u'.' + fmt);
    const QString proposed = appglobal.last_path ? QDir(*appglobal.last_path).filePath(name) : name;
    if (const std::optional<QString> path = subtitleexport::ask_path(this, _SubTableWidget->rowCount(), proposed, fmt))
        _save_to_srtfile(*path, fmt, layout);
}

void SubtitleTable::_rebuild_rows_from_grid()
{
    // A write that shares the list has its own copy first: the changed rows alone are written here.
    save_step->let_go_of_rows();
    const GridRowSync::Result synced =
        GridRowSync::of(*_SubTableWidget).sync(zimudata, true, [this](srtrow::srt_row &row, int r) {
            subtitleexport::read_cue(row, *_SubTableWidget, r);
            row.translation = subtitleexport::cell_text(*_SubTableWidget, r, 3);
        });
    quanwen.follow(zimudata, synced);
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
    SubtitleSave save;
    save.rows = zimudata;
    save.path = path;
    save.format = fmt;
    save.layout = style;
    if (path == srt_filepath && fmt == QLatin1String("srt") && style == kWorkingLayout)
        save.list_path = rows_filepath();
    // The chosen file is the user's own and written at once.
    return subtitlesave::write(save);
}

bool SubtitleTable::_save_to_srtfile(const QString &path, const QString &fmt, const QString &style, bool jingmo)
{
    const subtitlefiles::ExportResult saved = _write_grid(path, fmt, style);
    subtitleexport::report(saved, jingmo, QStringLiteral("导出字幕失败 "));
    return saved.ok();
}

void SubtitleTable::up_subcachepath()
{
    // Results of a run and edits alike: at most one write per interval, and one for the rest.
    // The rows are the editor's state and follow the grid at once; only the write waits.
    if (!srt_filepath.isEmpty())
        _rebuild_rows_from_grid();
    save_step->request();
}

void SubtitleTable::_on_autosaved(const subtitlefiles::ExportResult &saved)
{
    switch (saved.status) {
    case subtitlefiles::ExportResult::Status::Written:
        if (!trans_panel->streaming())
            Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
        break;
    case subtitlefiles::ExportResult::Status::WriteFailed:
        // Quiet about success only: edits that did not reach the file must not pass unnoticed.
        dev_log(QStringLiteral("自动保存失败 ") + saved.message);
        ErrorToast(saved.message, subtitlefiles::autosave_failed_title);
        break;
    case subtitlefiles::ExportResult::Status::NoRows:
        Toast(subtitlefiles::nothing_to_export);
        break;
    case subtitlefiles::ExportResult::Status::NoTarget:
        break;
    }
}
