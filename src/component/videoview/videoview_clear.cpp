// VideoView: emptying the list, removing an uploaded subtitle, stripping punctuation, pausing
// the video and deleting a file that may still be held open.
#include "component/videoview/videoview.h"

#include "component/tables/cuetextedit.h"
#include "component/tables/dubtablewidget.h"
#include "component/steps/subtitleload.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "multimedia/playbutton.h"
#include "server/steps/subtitlesavestep.h"
#include "multimedia/standardmediaplaybar.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/retryremove.h"
#include "utils/media/fileutil.h"
#include "utils/messages/message.h"
#include "utils/records/info.h"
#include "utils/subtitle/edgepunctuation.h"
#include "widgets/emptyview.h"

#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"
#include "kit/videowidget.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTableWidgetItem>

// Empties the list and the table together, since they hold the same rows, then shows the empty
// view in their place. Only state and widgets change here: no working file is deleted, and the
// translation flag keeps its value.
void VideoView::_clear_tables()
{
    _clear_upbutton();
    upfile_state = false;
    asrfile_state = false;
    // A read still under way would fill the emptied list again.
    subtitleload::drop_read(*this);
    srt_data_list.clear();
    m_rows_as_read.clear();
    _DubSubTableWidget->setRowCount(0);
    CardWidget_tables->hide();
    EmptyView->desc->setText(empty_desc_text);
    EmptyView->desc->show();
    EmptyView->loading->hide();
    EmptyView->show();
    _clear_row_editor();
    // No row is left to edit or to show over the video.
    frame_12->setEnabled(false);
    if (subtitle_overlay)
        subtitle_overlay->set_text(QString());
}

// Two loops because the fields are of two widget types, and one braced list holds pointers of a
// single type.
void VideoView::_clear_row_editor()
{
    for (kit::LineEdit *field : {LineEdit, LineEdit_2})
        field->setText(QString());
    for (CueTextEdit *field : {LineEdit_3, LineEdit_4})
        field->setText(QString());
}

// Resets the look of the upload controls only; the upload flag and the file are left to the
// caller.
void VideoView::_clear_upbutton()
{
    PushButton_19->setIcon(kit::FluentIcon::UP);
    PushButton_19->setText(QStringLiteral("上传已有字幕"));
    TransparentToolButton->hide();
}

// Drops the upload and falls back on the transcript when its file exists; otherwise the page is
// emptied.
void VideoView::_clear_upsub_file()
{
    upfile_state = false;
    // A change still queued for the file goes with it; one for the working files stays.
    save_step->discard({up_subtitle_file});
    // Comes after the discard, because a save still queued for this path could write the file
    // again.
    utool::delete_draft_file(records::info::draftdir(item), up_subtitle_file);
    if (QFileInfo::exists(asr_subtitle_file)) {
        // Exactly one flag stays set, so a translation flag is dropped here too.
        _set_source(Source::Asr);
        srt_data_list.clear();
        _jiexi_srtfile(asr_subtitle_file);
        _clear_upbutton();
        // Going on to _clear_tables would drop the read just requested and empty the list.
        return;
    }
    _clear_tables();
}

// `name` picks the columns: "text" strips column 0, "transtext" column 1, "all" both. Any other
// name changes no cell but still reaches the final call.
void VideoView::_on_clear_fuhao(const QString &name)
{
    const int rows = _DubSubTableWidget->rowCount();
    if (rows == 0) {
        Toast(QStringLiteral("没有字幕内容"));
        return;
    }
    const bool source = name == QLatin1String("all") || name == QLatin1String("text");
    const bool translation = name == QLatin1String("all") || name == QLatin1String("transtext");
    dev_log(QStringLiteral("去掉字幕的标点符号"));
    {
        // Keeps the table from emitting a change signal for each cell; the block ends before
        // _on_uptable_clicked, which then handles all rows at once.
        const QSignalBlocker quiet(_DubSubTableWidget);
        for (int r = 0; r < rows; ++r) {
            for (const int column : {0, 1}) {
                if ((column == 0 && !source) || (column == 1 && !translation))
                    continue;
                QTableWidgetItem *cell = _DubSubTableWidget->item(r, column);
                // A cell that was never given an item is null.
                if (!cell || cell->text().isEmpty())
                    continue;
                const QString stripped = edgepunctuation::strip(cell->text(), appglobal.clear_rstrip);
                dev_log(QStringLiteral("行 %1: '%2' ->>>>  '%3'").arg(r).arg(cell->text(), stripped));
                cell->setText(stripped);
            }
        }
    }
    _on_uptable_clicked();
}

// Player and bar start out null, so each is checked separately. The preview flag and its button's
// icon are reset along with them.
void VideoView::video_pause()
{
    if (videoPlayWidget)
        videoPlayWidget->pause();
    if (playBar)
        playBar->playButton->setPlay(false);
    play_state = false;
    PushButton_11->setIcon(kit::FluentIcon::PLAY);
}

void VideoView::safe_delete_file(const QString &file_path, int max_retries)
{
    utool::remove_file_retrying(file_path, max_retries);
}
