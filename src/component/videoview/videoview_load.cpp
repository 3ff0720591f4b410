// VideoView: opening the record, reading a subtitle file into the list and filling the table.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/steps/subtitlereread.h"
#include "config/devlog.h"
#include "utils/errorlog.h"
#include "utils/jsonmanager.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"
#include "utils/records/recordref.h"
#include "utils/database/db_taskfields.h"
#include "utils/subtitle/subtitlefiles.h"
#include "utils/subtitle/videoviewrows.h"

#include <utility>
#include "widgets/emptyview.h"

#include "kit/combobox.h"
#include "kit/label.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Opens a record on the page and fills the table from its stored list or its subtitle file.
// add_iteminfo picks the working file, _jiexi_srtfile decides between the list already in memory
// and a background read, _take_read keeps what was read, and init_data lays it into the table.
// Reads land later than they were asked for, so their handlers compare srt_filepath with the path
// they were started for. _reread_for_target reads the same file again after a change of target
// language.
const QString kListUnreadable = QStringLiteral("字幕列表文件已损坏，已从字幕文件重新读取");

// A row as the table shows it: with its dubbing keys, and a translation cell where it has none.
srtrow::srt_row shown_row(srtrow::srt_row row)
{
    // The row is a copy, so the keys and the empty translation added here reach the table without
    // changing srt_data_list.
    row.has_dub_keys = true;
    if (!row.translation)
        row.translation = QString();
    return row;
}

}  // namespace

void VideoView::_set_source(Source source)
{
    // At most one of the three flags is set afterwards; Source::None clears them all.
    transfile_state = source == Source::Trans;
    upfile_state = source == Source::Upload;
    asrfile_state = source == Source::Asr;
}

std::pair<bool, QString> VideoView::_working(Source source) const
{
    switch (source) {
    case Source::Asr:
        return {asrfile_state, asr_subtitle_file};
    case Source::Upload:
        return {upfile_state, up_subtitle_file};
    case Source::Trans:
        return {transfile_state, trans_subtitle_file};
    case Source::None:
        break;
    }
    // None has no flag of its own: it holds exactly when the other three are false, and its file
    // is empty.
    return {!asrfile_state && !upfile_state && !transfile_state, QString()};
}

bool VideoView::source_flag(Source source) const { return _working(source).first; }

QString VideoView::working_file(Source source) const { return _working(source).second; }

void VideoView::add_iteminfo(const QVariantMap &item_)
{
    // Set before anything else, because vid, the uploaded audio and the dubbing choices below are
    // read from it.
    item = item_;
    vid = records::draftitem::vid(item);
    audio_path = _record_audio();
    const QString uploaded = db_taskfields::text(item, db_taskfields::videos::uploaded_audio);
    // An empty field becomes nullopt, so a value here is a non-empty path. The file itself may
    // still be missing, hence the separate check before the view is shown.
    audio_up_path = uploaded.isEmpty() ? std::nullopt : std::optional<QString>(uploaded);
    if (audio_up_path && QFileInfo(*audio_up_path).isFile())
        _show_up_audio_view(true);
    _load_dub_choices();

    if (m_list_unreadable) {
        // Cleared before the notice, so one unreadable list is reported once and not again when
        // the next record is opened.
        m_list_unreadable = false;
        InfoToast(kListUnreadable);
    }
    // The furthest result wins: a translated file comes before an uploaded one, and that before a
    // recognised one. A name whose file is missing falls through to the next.
    if (QFileInfo(trans_subtitle_file).isFile()) {
        _set_source(Source::Trans);
        _jiexi_srtfile(trans_subtitle_file);
    } else if (QFileInfo(up_subtitle_file).isFile()) {
        _set_source(Source::Upload);
        _up_filestatus();
    } else if (QFileInfo(asr_subtitle_file).isFile()) {
        _set_source(Source::Asr);
        _jiexi_srtfile(asr_subtitle_file);
    } else {
        _set_source(Source::None);
        EmptyView->desc->show();
        EmptyView->loading->hide();
    }
}

void VideoView::_jiexi_srtfile(const QString &filepath)
{
    if (!subtitleload::begin(filepath, *EmptyView))
        return;
    srt_filepath = filepath;
    // The file is read only when no rows are in memory. Otherwise the list wins over the file,
    // since it can hold changes that the file's text does not show.
    if (srt_data_list.isEmpty()) {
        init_srt_data_list();
        return;
    }
    // The stored list stands; a read of an earlier file still under way must not replace it.
    subtitleload::drop_read(*this);
    QTimer::singleShot(300, this, &VideoView::init_data);
}

void VideoView::init_srt_data_list()
{
    using subtitlefiles::LoadResult;
    const QString path = srt_filepath.value_or(QString());
    // An empty working file beside a stored list is what the save of an emptied table leaves: no
    // rows, nothing wrong. Any other empty file is a read failure.
    if (QFileInfo(path).isFile() && QFileInfo(path).size() == 0 && jsonmanager->file_exists()) {
        // A read still under way could bring rows back into the table the user emptied, so it is
        // dropped before the list is cleared.
        subtitleload::drop_read(*this);
        srt_data_list.clear();
        QTimer::singleShot(300, this, &VideoView::init_data);
        return;
    }
    // The target language chosen tells a file's translation lines from its source lines. A film's
    // file is read off the user-interface thread; the table fills when the read has landed.
    const subtitlefiles::LoadOptions options =
        subtitleload::video_workbench(languagedata.value(trans_panel->target_language()).id);
    // Path and options are captured by value, because the load runs on another thread and must not
    // touch the page's members.
    subtitleload::read_in_background(
        *this, [path, options] { return subtitlefiles::load_subtitle_file(path, options); },
        [this, path](const LoadResult &loaded) {
            // If a.srt is being read and b.srt is opened meanwhile, srt_filepath already says
            // b.srt when the first read lands, and its rows are ignored.
            if (srt_filepath.value_or(QString()) == path)
                _take_read(path, loaded);
        });
}

void VideoView::_take_read(const QString &path, const subtitlefiles::LoadResult &loaded)
{
    using subtitlefiles::LoadResult;
    switch (loaded.status) {
    case LoadResult::Status::Ok:
        srt_data_list = loaded.rows;
        m_read_path = path;
        // Kept apart from srt_data_list, which later edits change. _reread_for_target needs the
        // rows as the file gave them to compare against.
        m_rows_as_read = loaded.rows;
        m_read_notes = loaded.notes;
        // A list that cannot be written is reported by the save; the rows read stay shown.
        _save_list();
        break;
    case LoadResult::Status::UnsupportedFormat:
        srt_data_list.clear();
        ErrorToast(loaded.message);
        break;
    case LoadResult::Status::ParseFailed:
    case LoadResult::Status::ReadFailed:
        // The list is emptied on failure, so that init_data below shows the empty hint and not
        // rows of another file.
        srt_data_list.clear();
        pageMessage(loaded.message, loaded.title);
        break;
    }
    init_data();
}

void VideoView::_reread_for_target(int previous)
{
    const QString path = srt_filepath.value_or(QString());
    // A reread needs rows that came from this very file. A list taken from the store has no such
    // rows to compare with, and during a run the rows must not be swapped.
    if (run_thread || path.isEmpty() || path != m_read_path || m_rows_as_read.isEmpty())
        return;
    const subtitlefiles::LoadOptions options =
        subtitleload::video_workbench(languagedata.value(trans_panel->target_language()).id);
    subtitleload::read_in_background(
        *this, [path, options] { return subtitlefiles::load_subtitle_file(path, options); },
        [this, path, previous, before = m_rows_as_read](const subtitlefiles::LoadResult &loaded) {
            // Checked a second time, because the file may have changed or a run may have started
            // while the read was under way. A failed read leaves the rows as they are.
            if (srt_filepath.value_or(QString()) != path || run_thread || !loaded.ok())
                return;
            switch (subtitlereread::take(srt_data_list, before, loaded.rows)) {
            case subtitlereread::Outcome::Unchanged: return;
            case subtitlereread::Outcome::Declined:
                // The new language is not kept, so the index, the panel, the page's copy of the
                // record and the bus all go back to the previous one. Leaving one out would let
                // them disagree.
                m_target_index = previous;
                trans_panel->restore_target(langTitleList, previous);
                item.insert(db_taskfields::videos::target_language, previous);
                emit videosBus.up_home_dbdata(vid, db_taskfields::videos::target_language, previous);
                return;
            case subtitlereread::Outcome::Taken: break;
            }
            srt_data_list = loaded.rows;
            // The new rows become the basis for the next comparison; m_read_path needs no change,
            // as the path is the same.
            m_rows_as_read = loaded.rows;
            _save_list();
            init_data();
        });
}

void VideoView::init_data()
{
    if (srt_data_list.isEmpty()) {
        // Nothing was read: the table follows the list, and the hint stands in its place.
        _DubSubTableWidget->setRowCount(0);
        CardWidget_tables->hide();
        EmptyView->loading->hide();
        EmptyView->desc->setText(empty_desc_text);
        EmptyView->desc->show();
        EmptyView->show();
        return;
    }
    _DubSubTableWidget->setRowCount(0);
    quanwen.rows_replaced();
    // The table is filled in pieces, and srt_data_list can change between two of them. The copy
    // keeps the indexes valid, and Qt's implicit sharing makes it cheap.
    const QList<srtrow::srt_row> rows = srt_data_list;
    subtitleload::fill_shown_rows_in_pieces(
        *this, *_DubSubTableWidget, srt_data_list, save_step,
        [](srtrow::srt_row &entry) { videoviewrows::lay_cells(entry, DubTableWidget::shown_cells(entry)); },
        [this, rows](qsizetype first, qsizetype end) {
            // Keeps the table from sending its signals while the cells of this piece are added.
            // The range is half open: first 0 and end 50 add rows 0 to 49.
            const QSignalBlocker quiet(_DubSubTableWidget);
            for (qsizetype i = first; i < end; ++i) {
                _DubSubTableWidget->add_data(shown_row(rows.at(i)));
            }
        },
        [this] {
            _DubSubTableWidget->fit_all_rows();
            QTimer::singleShot(300, this, [this] { _select_table_row(); });
            const int count = _DubSubTableWidget->rowCount();
            // exchange empties m_read_notes as it passes them on, so a later refill without a new
            // read does not repeat them.
            subtitleload::shown(count, *EmptyView, *CardWidget_tables, std::exchange(m_read_notes, {}));
            emit upsrt_count(vid, count);
            frame_12->setEnabled(true);
        },
        DubTableWidget::shown_columns);
}

void VideoView::_select_table_row(int row) { _DubSubTableWidget->selectRow(row); }
