// Loading a subtitle file into the subtitle table, and emptying the editor.
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/subtitletable/subtitletable.h"
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "config/devlog.h"
#include "config/language.h"
#include "utils/jsonmanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"

#include "kit/combobox.h"
#include "kit/progressring.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

// The working copy's row list; not Ok when there is none or it does not read.
subtitlefiles::LoadResult stored_rows(const QString &path)
{
    subtitlefiles::LoadResult result;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return result;
    const std::optional<ojson::Value> stored = JsonManager(path).get_json();
    if (!stored || !stored->isArray())
        return result;
    for (const ojson::Value &row : stored->items())
        result.rows << srtrow::srt_row::fromJson(row);
    result.status = subtitlefiles::LoadResult::Status::Ok;
    return result;
}

}  // namespace

QString SubtitleTable::rows_filepath() const
{
    return srt_filepath.isEmpty() ? QString() : QFileInfo(srt_filepath).dir().filePath(draftfiles::trans_rows);
}

void SubtitleTable::open_files(const QString &source, const QString &working_copy, bool resume)
{
    file_path = source;
    srt_filepath = working_copy;
    srt_state = resume;
    if (resume)
        trans_state = true;
}

void SubtitleTable::init_data()
{
    if (file_path.isEmpty())
        return;
    _clear_tables();
    // The working copy is ours: its row list, else the file with the translation above the source;
    // a source file is read by its languages. The file is read and parsed whole, off the
    // user-interface thread, before the grid is touched: a file that fails leaves the grid empty,
    // never half filled.
    const bool working_copy = srt_state;
    const QString list = rows_filepath();
    const QString path = srt_state ? srt_filepath : file_path;
    const QString opened = file_path;
    // The target language chosen tells a file's translation lines from its source lines.
    const subtitlefiles::LoadOptions options =
        working_copy ? subtitleload::subtitle_table_working_copy()
                     : subtitleload::subtitle_table(language_data.languagedata.value(trans_panel->target_language()).id);
    subtitleload::read_in_background(
        *this,
        [working_copy, list, path, options] {
            subtitlefiles::LoadResult loaded;
            if (working_copy)
                loaded = stored_rows(list);
            if (!loaded.ok())
                loaded = subtitlefiles::load_subtitle_file(path, options);
            return loaded;
        },
        [this, opened, working_copy](const subtitlefiles::LoadResult &loaded) {
            if (file_path != opened)  // the editor was cleared or given another draft meanwhile
                return;
            _show_loaded(loaded);
            rows_as_read = working_copy || !loaded.ok() ? QList<srtrow::srt_row>() : loaded.rows;
        });
}

void SubtitleTable::_show_loaded(const subtitlefiles::LoadResult &loaded)
{
    switch (loaded.status) {
    case subtitlefiles::LoadResult::Status::Ok:
        break;
    case subtitlefiles::LoadResult::Status::UnsupportedFormat:
        subtitleload::failed(loaded.message, *EmptyView);
        Toast(loaded.message);
        return;
    default:
        subtitleload::failed(loaded.message, *EmptyView);
        pageMessage(loaded.message, loaded.title);
        return;
    }

    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    quanwen.clear();
    const QList<srtrow::srt_row> rows = loaded.rows;
    subtitleload::fill_rows_in_pieces(
        *this, *_SubTableWidget, rows, save_step,
        [this, rows](qsizetype first, qsizetype end) {
            const QSignalBlocker quiet(_SubTableWidget);
            for (qsizetype i = first; i < end; ++i) {
                const srtrow::srt_row &r = rows.at(i);
                quanwen.append(r.text);
                _SubTableWidget->add_data(r.start.value_or(QString()), r.end.value_or(QString()), r.text,
                                          r.translation.value_or(QString()));
            }
        },
        [this, notes = loaded.notes, elapsed](QList<srtrow::srt_row> own) {
            _SubTableWidget->fit_all_rows();
            zimudata = std::move(own);
            QTimer::singleShot(300, this, [this] { _select_table_row(); });
            dev_log(QStringLiteral("字幕加载耗时 %1 ms").arg(elapsed->elapsed()));
            const int count = int(zimudata.size());
            Toast(subtitlefiles::loaded_count(count, notes));
            emit upsrt_count(vid, count);
            EmptyView->loading->hide();
            EmptyView->hide();
            CardWidget_tables->show();
        });
}

void SubtitleTable::_select_table_row(int row)
{
    _SubTableWidget->selectRow(row);
}

void SubtitleTable::_clear_tables()
{
    // The full text outlives the rows: joined now when a sync left it to be.
    quanwen.keep(zimudata);
    zimudata.clear();
    rows_as_read.clear();
    _SubTableWidget->setRowCount(0);
}

void SubtitleTable::_clear_fuction()
{
    // Results of a run arrive by row number: none may land in the rows of the next record.
    trans_panel->abandon();
    item.clear();
    file_path.clear();
    _show_fanyibutton();
    srt_state = false;
    trans_state = false;
    srt_filepath.clear();
    _clear_tables();
    search_bar->_clear_view();
}
