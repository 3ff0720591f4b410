// DubView: the segment list, the table it fills and the draft file that keeps it.
#include "component/dubview/dubview.h"

#include "component/steps/redubnotice.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/tables/dubsubtablewidget.h"
#include "component/tables/gridrowsync.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/records/subtitlesplit.h"
#include "utils/subtitle/subtitlefiles.h"
#include "utils/subtitle/videoviewrows.h"
#include "widgets/emptyview.h"

#include <utility>

#include <QSignalBlocker>
#include <QTimer>

namespace split = records::subtitle_split;

namespace {

// Lays a row's cells over its segment. The editor speaks the text: a changed one needs dubbing
// again (true when the segment thereby lost a result).
bool lay_segment_cells(srtrow::srt_row &segment, const videoviewrows::Cells &cells)
{
    const bool undone = segment.text != cells.text && videoviewrows::undub(segment);
    segment.text = cells.text;
    segment.translation = cells.translation;
    segment.start = cells.start;
    segment.end = cells.end;
    return undone;
}

}  // namespace

SubtitleSave DubView::_draft_save() const
{
    // The list is the editor's file; flow_srt_path is not written. An empty list is written too:
    // otherwise the last deleted segment would come back when the draft is opened again.
    SubtitleSave save;
    save.rows = srt_data_list;
    save.write_empty = true;
    save.list_path = jsonmanager->filename;
    return save;
}

void DubView::init_srt_data_list()
{
    using subtitlefiles::LoadResult;
    // A film's file is read off the user-interface thread; the table fills when the read has
    // landed, for the file the editor still shows.
    const QString path = srt_file_path;
    subtitleload::read_in_background(
        *this, [path] { return subtitlefiles::load_subtitle_file(path, subtitleload::dubbing_editor()); },
        [this, path](const LoadResult &loaded) {
            if (srt_file_path != path)
                return;
            switch (loaded.status) {
            case LoadResult::Status::Ok:
                break;
            case LoadResult::Status::UnsupportedFormat:
                srt_data_list.clear();
                subtitleload::failed(loaded.message, *EmptyView);
                ErrorToast(loaded.message);
                return;
            default:
                subtitleload::failed(loaded.message, *EmptyView);
                pageMessage(loaded.message, loaded.title.isEmpty() ? subtitlefiles::notice_title : loaded.title);
                return;
            }
            srt_data_list = loaded.rows;
            m_read_notes = loaded.notes;
            // A file without cues writes none: an empty stored list means every segment was deleted.
            // A list that cannot be written is reported by the save; the segments read stay.
            if (srt_data_list.isEmpty())
                return;
            save_step->request();
            init_data();
        });
}

bool DubView::_load_segments(const QString &subtitle_file)
{
    // Only a missing list reads the subtitle file; an empty one is a draft whose segments were
    // all deleted, and they stay deleted. A read of an earlier file still under way is dropped.
    subtitleload::drop_read(*this);
    srt_file_path = subtitle_file;
    srt_data_list.clear();
    if (jsonmanager->file_exists()) {
        QString error;
        const std::optional<ojson::Value> stored = jsonmanager->get_json(ojson::Value(), &error);
        if (!stored || !stored->isArray()) {
            const QString why = QStringLiteral("解析字幕数据失败，请检查是否格式不正确。");
            subtitleload::failed(why, *EmptyView);
            pageMessage(why);
            return false;
        }
        for (const ojson::Value &row : stored->items())
            srt_data_list << srtrow::srt_row::fromJson(row);
        if (srt_data_list.isEmpty()) {
            EmptyView->loading->hide();
            EmptyView->desc->setText(QStringLiteral("字幕已全部删除"));
            EmptyView->desc->show();
            return true;
        }
        QTimer::singleShot(300, this, &DubView::init_data);
        return true;
    }
    init_srt_data_list();
    return true;
}

void DubView::init_data()
{
    if (srt_data_list.isEmpty() || !_DubSubTableWidget)
        return;
    _DubSubTableWidget->setRowCount(0);
    const QList<srtrow::srt_row> rows = srt_data_list;
    subtitleload::fill_shown_rows_in_pieces(
        *this, *_DubSubTableWidget, srt_data_list, save_step,
        [](srtrow::srt_row &entry) { lay_segment_cells(entry, DubTableWidget::shown_cells(entry)); },
        [this, rows](qsizetype first, qsizetype end) {
            const QSignalBlocker blocker(_DubSubTableWidget);
            for (qsizetype i = first; i < end; ++i)
                _DubSubTableWidget->add_data(rows.at(i));
        },
        [this] {
            _DubSubTableWidget->fit_all_rows();
            QTimer::singleShot(300, this, [this] { _select_table_row(0); });
            Toast(subtitlefiles::loaded_count(srt_data_list.size(), std::exchange(m_read_notes, {})),
                  QString(), nullptr, true, 1000);
            emit upsrt_count(vid, int(srt_data_list.size()));
            CardWidget_tables->show();
            EmptyView->desc->hide();
            EmptyView->loading->hide();
            EmptyView->hide();
        },
        DubTableWidget::shown_columns);
}

void DubView::_select_table_row(int row)
{
    if (_DubSubTableWidget)
        _DubSubTableWidget->selectRow(row);
}

void DubView::_on_uptable_clicked()
{
    if (flow_srt_path.isEmpty() || !_DubSubTableWidget)
        return;
    // The list is the page's state and follows the table at once; only the write waits.
    _rows_from_table();
    save_step->request();
}

void DubView::_on_autosaved(const subtitlefiles::ExportResult &saved)
{
    if (saved.status == subtitlefiles::ExportResult::Status::WriteFailed) {
        // The edit is in the list but not in the draft file: that must not pass as saved.
        dev_log(QStringLiteral("写入配音数据失败：") + saved.message);
        ErrorToast(saved.message, subtitlefiles::autosave_failed_title);
        return;
    }
    // A dubbed row's save is quiet while the run goes on.
    if (run_thread())
        return;
    if (saved.ok())
        Toast(subtitlefiles::autosaved, QString(), nullptr, true, 800);
}

void DubView::_on_delete_clicked(int del_row)
{
    if (del_row < 0 || del_row >= srt_data_list.size())
        return;
    save_step->let_go_of_rows();
    srt_data_list.removeAt(del_row);
    _on_uptable_clicked();
}

void DubView::_on_cut_srt_data(const QVariantMap &data)
{
    if (run_thread())
        return;
    const int row = data.value(QStringLiteral("row"), -1).toInt();
    if (row < 0 || row >= srt_data_list.size())
        return;
    // The same split the table applied, so the list stays row for row beside it.
    if (const std::optional<QList<srtrow::srt_row>> halves =
            videoviewrows::split(srt_data_list, row, split::part1(data), split::part2(data)))
        srt_data_list = *halves;
    save_step->request();
}

void DubView::_rows_from_table()
{
    // A write that shares the list has its own copy first: the changed rows alone are written here.
    save_step->let_go_of_rows();
    // The page moves its entries itself (deletion, split); the cells are laid over them. The editors
    // speak the text: a changed one needs dubbing again.
    QList<int> undone;
    GridRowSync &tracker = GridRowSync::of(*_DubSubTableWidget);
    tracker.sync(srt_data_list, false, [&tracker, &undone](srtrow::srt_row &row, int r) {
        if (lay_segment_cells(row, {tracker.text(r, 0), tracker.text(r, 1), tracker.text(r, 2), tracker.text(r, 3)}))
            undone.append(r);
    });
    redubnotice::show(_DubSubTableWidget, undone);
}

bool DubView::_save_to_srtfile(const QString &file_path)
{
    if (file_path.isEmpty() || !_DubSubTableWidget)
        return false;
    _rows_from_table();
    save_step->request();
    return true;
}
