// AsrView: loading a subtitle file into the grid, the upload, the plain transcript and clearing.
#include "component/asrview/asrview.h"

#include "bus/subtitlesbus.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitleloadoptions.h"
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

// Brings a subtitle file into the grid, and keeps the grid, the row list and the draft's files in
// step when the user uploads or clears. A load notes the path, waits 300 ms, empties the grid,
// reads on another thread, then adds the rows in pieces. current_subtitle_file stays empty until
// the rows are in, and a save made with an empty path carries no rows. An upload is first copied
// over up_subtitle_file, and the copy is what gets loaded. Before a draft file is replaced or
// deleted, saves queued for it are discarded, or a late write could bring old rows back.
void AsrView::_jiexi_srtfile(const QString &filepath)
{
    if (!subtitleload::begin(filepath, *EmptyView))
        return;
    item.insert(records::info::keys::file_path, filepath);
    file_path = filepath;
    QTimer::singleShot(300, this, &AsrView::init_data);
}

void AsrView::init_data()
{
    if (file_path.isEmpty())
        return;
    // The old rows leave the list and the grid together, since playback and saving index the list
    // by grid row.
    zimudata.clear();
    _SubTableWidget->setRowCount(0);
    // Nothing is loaded until this read succeeds, so no edit is saved into another file meanwhile.
    current_subtitle_file.clear();
    // Read off the user-interface thread; a file switched meanwhile drops the result.
    const QString opened = file_path;
    subtitleload::read_in_background(
        *this,
        [opened] { return subtitlefiles::load_subtitle_file(opened, subtitleload::transcription_view()); },
        [this, opened](const subtitlefiles::LoadResult &loaded) {
            // The lambda holds the path as it was when the read began: if A is being read and B is
            // chosen, file_path is B by the time A arrives, so A's rows are not shown.
            if (file_path == opened)
                _show_loaded(loaded);
        });
}

// Shared by the file load and by a finished transcription, which passes rows built from its cues.
// A failed result puts its message in the empty view and on the page, and current_subtitle_file is
// not set.
void AsrView::_show_loaded(const subtitlefiles::LoadResult &loaded)
{
    if (!loaded.ok()) {
        subtitleload::failed(loaded.message, *EmptyView);
        pageMessage(loaded.message, loaded.title);
        return;
    }
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The pieces may be added after this call has returned, when the loaded reference may be gone,
    // so the lambdas hold their own list. QList shares its data, which keeps these copies cheap.
    const QList<srtrow::srt_row> rows = loaded.rows;
    subtitleload::fill_rows_in_pieces(
        *this, *_SubTableWidget, rows, m_save_step,
        [this, rows](qsizetype first, qsizetype end) {
            // Filling cells would otherwise signal like a user's edit. The blocker lives for one
            // piece, so signals work again between pieces.
            const QSignalBlocker quiet(_SubTableWidget);
            for (qsizetype i = first; i < end; ++i) {
                const srtrow::srt_row &row = rows.at(i);
                _SubTableWidget->add_data(row.start.value_or(QString()), row.end.value_or(QString()), row.text);
            }
        },
        [this, notes = loaded.notes, clock](QList<srtrow::srt_row> own) {
            _SubTableWidget->fit_all_rows();
            zimudata = std::move(own);
            // Set after the list is filled: from here on an edit is saved to this file, so the
            // rows must already be complete.
            current_subtitle_file = file_path;
            QTimer::singleShot(300, this, [this] { _select_table_row(); });
            dev_log(QStringLiteral("加载字幕耗时: %1 ms").arg(clock->elapsed()));
            const int count = int(zimudata.size());
            subtitleload::shown(count, *EmptyView, *CardWidget_tables, notes);
            emit upsrt_count(vid, count);
        });
}

void AsrView::_select_table_row(int row) { _SubTableWidget->selectRow(row); }

// Works in the order pick, test read, copy, show, and leaves at the first step that fails. The
// paths are compared in canonical form, so a link to the copy counts as the copy. With no copy on
// disk yet its canonical path is empty, differs from the chosen one, and the copy is made.
void AsrView::on_upsubtitle_file()
{
    const QString chosen = fileDialogs().getOpenFileName(this, subtitlefiles::upload_dialog_title,
                                                         appglobal.last_path.value_or(QString()),
                                                         subtitlefiles::upload_filter);
    if (chosen.isEmpty())
        return;
    // Read first, as the other editors do: a file that cannot be read never replaces the copy.
    if (!subtitleload::chosen_file_reads(chosen, subtitleload::transcription_view()))
        return;
    // Choosing the copy itself keeps it as it is; a copy that fails changes nothing shown.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(up_subtitle_file).canonicalFilePath()) {
        // A change queued for the old copy must not land over the new one.
        m_save_step->discard({up_subtitle_file});
        QString error;
        if (!utool::copy_with_times(chosen, up_subtitle_file, &error)) {
            pageMessage(QStringLiteral("复制字幕文件失败：") + error);
            return;
        }
    }
    // Reached after a successful copy or when the copy itself was chosen, so a failed upload does
    // not change the remembered folder.
    utool::up_last_path(chosen);
    dev_log(QStringLiteral("上传字幕: ") + chosen + QStringLiteral(" -> ") + up_subtitle_file);
    _up_filestatus();
}

void AsrView::_up_filestatus()
{
    upfile_state = true;
    const QColor theme(appglobal.color);
    PushButton_8->setIcon(kit::FluentIcon::ACCEPT.colored(theme, theme));
    PushButton_8->setText(QStringLiteral("字幕已上传"));
    TransparentToolButton->show();
    _jiexi_srtfile(up_subtitle_file);
}

void AsrView::_up_txt_status()
{
    QString failure;
    const std::optional<QString> text = utool::read_utf8_file(txt_subtitle_file, &failure);
    // Tested only when the read gave text, so that the read's own error message is not
    // overwritten.
    if (text && !PlainTextEdit)
        failure = QStringLiteral("no text editor");
    // The text is dereferenced below on the strength of this test: a read that returns nothing
    // must also fill in failure.
    if (!failure.isEmpty()) {
        txtfile_state = false;
        dev_log(QStringLiteral("读取文稿失败: ") + failure);
        return;
    }
    PlainTextEdit->setPlainText(*text);
    txtfile_state = true;
    EmptyView->hide();
    PlainTextEdit->show();
}

void AsrView::_on_cleartable()
{
    if (_SubTableWidget->rowCount() == 0) {
        Toast(QStringLiteral("没有可清空的内容"));
        return;
    }
    if (!showMessage(QStringLiteral("确定要清空字幕列表吗？")))
        return;
    // Changes still queued for the files go with them.
    m_save_step->discard({up_subtitle_file, asr_subtitle_file});
    // Resets the view but leaves both file paths set, which the two deletions below still need.
    _clear_tables();
    utool::delete_draft_file(records::info::draftdir(item), up_subtitle_file);
    utool::delete_draft_file(records::info::draftdir(item), asr_subtitle_file);
    Toast(QStringLiteral("表格已清空"));
    // Status 0 undoes the 1 that a successful transcription reports.
    emit subtitlesBus.up_home_dbdata(vid, db_taskfields::status, 0);
}

// Drops the upload and falls back to the transcribed file if there is one. That load starts 300 ms
// later, so the button is reset here without waiting for it; without a transcript the whole view
// is cleared.
void AsrView::_clear_upsub_file()
{
    upfile_state = false;
    m_save_step->discard({up_subtitle_file});
    utool::delete_draft_file(records::info::draftdir(item), up_subtitle_file);
    if (QFileInfo::exists(asr_subtitle_file)) {
        asrfile_state = true;
        _jiexi_srtfile(asr_subtitle_file);
        _clear_upbutton();
        return;
    }
    _clear_tables();
}

void AsrView::_clear_upbutton()
{
    PushButton_8->setIcon(kit::FluentIcon::UP);
    PushButton_8->setText(QStringLiteral("上传已有字幕"));
    TransparentToolButton->hide();
}

// Clears what is shown and the state flags, not the files or their paths. With
// current_subtitle_file empty, later grid changes have no file to go to.
void AsrView::_clear_tables()
{
    _clear_upbutton();
    upfile_state = false;
    asrfile_state = false;
    zimudata.clear();
    _SubTableWidget->setRowCount(0);
    current_subtitle_file.clear();
    CardWidget_tables->hide();
    EmptyView->desc->setText(empty_desc_text);
    EmptyView->desc->show();
    EmptyView->loading->hide();
    EmptyView->show();
}

void AsrView::_delete_tables()
{
    _clear_upsub_file();
    m_save_step->discard({asr_subtitle_file});
    utool::delete_draft_file(records::info::draftdir(item), asr_subtitle_file);
    _clear_tables();
}

// Detaches the view from its record: the item, the audio and both draft paths are forgotten, while
// the files stay on disk.
void AsrView::_clear_fuction()
{
    zimudata.clear();
    run_thread = false;
    item.clear();
    audio_path.reset();
    upfile_state = false;
    up_subtitle_file.clear();
    asrfile_state = false;
    asr_subtitle_file.clear();
    m_transcription_panel->CheckBox_2->setChecked(false);
    _clear_upbutton();
    _clear_tables();
    // Must follow _clear_tables, which has just shown the description again.
    EmptyView->desc->hide();
    EmptyView->loading->hide();
    EmptyView->show();
    CardWidget_tables->hide();
    search_bar->_clear_view();
}
