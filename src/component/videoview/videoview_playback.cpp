// VideoView: the selected row in the row editor and on the overlay, the preview of the rows
// from the current one on, and one row's clip.
#include "component/videoview/videoview.h"

#include "component/tables/cuetextedit.h"
#include "component/tables/dubtablewidget.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "config/devlog.h"
#include "formats/srttags.h"
#include "formats/srttime.h"
#include "utils/subtitle/videoviewrows.h"
#include "multimedia/playbutton.h"
#include "multimedia/standardmediaplaybar.h"
#include "utils/messages/message.h"
#include "utils/subtitle/previewplan.h"

#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/lineedit.h"
#include "kit/mediaplayerbase.h"
#include "kit/pushbutton.h"
#include "kit/videowidget.h"

namespace {

// Ties the selected row, the row editor, the overlay and the video's position together. While the
// video stands still the overlay shows the selected row; while it plays the overlay follows the
// playhead. _on_play_all previews from the current row on and selects rows as they are reached,
// whereas _on_play runs one row's clip. Both listen to positionChanged through a connection of
// their own but share _clip_end_ms, so a leftover connection would act on the other's end. A row
// without a time counts as starting or ending at zero.
qint64 ms_of(const std::optional<QString> &time)
{
    return srttime::time_str_to_ms(time.value_or(QStringLiteral("00:00:00,000")));
}

}  // namespace

void VideoView::on_row_changed(int row)
{
    // A table without a current row reports -1, which ends here like an index past the list.
    if (srt_data_list.isEmpty() || row < 0 || row >= srt_data_list.size()) {
        dev_log(QStringLiteral("没有可显示的字幕行: ") + QString::number(row));
        return;
    }
    const srtrow::srt_row &entry = srt_data_list.at(row);
    LineEdit->setText(entry.start.value_or(QString()));
    LineEdit_2->setText(entry.end.value_or(QString()));
    LineEdit_3->setText(entry.text);
    LineEdit_4->setText(entry.translation.value_or(QString()));
    // Rows a job of the page lays one after another do not seek the paused video: each seek
    // left the window without a repaint until the next input event, frozen for the whole run.
    if (playBar && !playBar->player->isPlaying() && !run_thread)
        playBar->player->setPosition(int(ms_of(entry.start)));
    _show_overlay(entry);
}

void VideoView::_show_overlay(const srtrow::srt_row &entry)
{
    if (!subtitle_overlay)
        return;
    // While the video plays the preview is the playhead's: a row selected meanwhile (a run's row,
    // a click) does not stand over other speech.
    if (playBar && playBar->player->isPlaying())
        return _on_playhead(playBar->player->position());
    _set_overlay_cue(videoviewrows::overlay_cue(export_panel->layout_text(), entry.text, entry.translation.value_or(QString())));
}

void VideoView::_on_playhead(int position_ms)
{
    if (!subtitle_overlay || !playBar || !playBar->player->isPlaying())
        return;
    cuemarkup::Cue cue;
    // Between two rows there is no match and cue stays empty, which takes the last subtitle off
    // the picture.
    if (const std::optional<int> row = m_playhead.row_at(srt_data_list, position_ms)) {
        const srtrow::srt_row &entry = srt_data_list.at(*row);
        cue = videoviewrows::overlay_cue(export_panel->layout_text(), entry.text, entry.translation.value_or(QString()));
    }
    // Most reports fall inside the cue already shown.
    const QString text = cue.fields.join(u'\n');
    // The text is compared in its plain form, without tags. The position is compared too, so equal
    // words at another place still replace the cue.
    if (srttags::plain(cuemarkup::shown_field(text)) != subtitle_overlay->_text || cue.position != subtitle_overlay->cue_position)
        _set_overlay_cue(cue);
}

void VideoView::_set_overlay_cue(const cuemarkup::Cue &cue)
{
    subtitle_overlay->set_text(cue.fields.join(u'\n'), cue.position);
}

void VideoView::_follow_row_editor()
{
    // A missing table is treated like a table without a selection.
    const int row = _DubSubTableWidget ? _DubSubTableWidget->currentRow() : -1;
    if (row < 0 || row >= srt_data_list.size())
        return;
    const srtrow::srt_row &entry = srt_data_list.at(row);
    // A field the user has typed into keeps what was typed.
    const auto follow = [](auto *field, const QString &stored) {
        // The lambda is generic because the editor mixes two field types. _on_PushButton_2 clears
        // the modified flag, and from then on the field follows its row again.
        if (!field->isModified() && field->text() != stored)
            field->setText(stored);
    };
    follow(LineEdit, entry.start.value_or(QString()));
    follow(LineEdit_2, entry.end.value_or(QString()));
    follow(LineEdit_3, entry.text);
    follow(LineEdit_4, entry.translation.value_or(QString()));
    _show_overlay(entry);
}

void VideoView::on_ComboBox_22_changed(const QString &text)
{
    dev_log(QStringLiteral("字幕样式: ") + text);
    // Going through the row change again rebuilds the overlay from the layout now chosen.
    on_row_changed(_DubSubTableWidget->currentRow());
}

void VideoView::_disconnect_position_handlers()
{
    disconnect(m_clip_progress);
    disconnect(m_clip_end);
}

void VideoView::_on_play_all()
{
    if (srt_data_list.isEmpty()) {
        Toast(QStringLiteral("没有可播放的字幕数据"));
        return;
    }
    // The button is a toggle: a press during the preview stops it and drops its end and its row
    // intervals.
    if (play_state) {
        video_pause();
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        disconnect(m_clip_progress);
        return;
    }
    play_state = true;
    PushButton_11->setIcon(kit::FluentIcon::PAUSE_BOLD);
    const PreviewPlan plan = preview_plan(srt_data_list, _DubSubTableWidget->currentRow());
    _zimudata_intervals.emplace(plan.rows);
    _clip_end_ms = plan.end_ms;
    // No row has this index, so the first row reached is selected even if it was also the last one
    // of the previous preview.
    _last_selected_row = -1;
    // Without this a second preview would add a second connection, and the handler would run twice
    // for one report.
    disconnect(m_clip_progress);
    m_clip_progress =
        connect(playBar->player, &kit::MediaPlayerBase::positionChanged, this, &VideoView::_on_check_clip_progress);
    playBar->player->setPosition(int(plan.start_ms));
    playBar->player->play();
}

void VideoView::_on_check_clip_progress(int current_pos_ms)
{
    if (_zimudata_intervals) {
        const std::optional<int> row = _zimudata_intervals->row_at(current_pos_ms);
        // Many reports fall inside the same row; the table is touched only when the row changes.
        // Between rows the last selection stays.
        if (row && *row != _last_selected_row) {
            _last_selected_row = *row;
            _DubSubTableWidget->selectRow(*row);
        }
    }
    // Reports come in steps and may skip the exact end: with an end of 5000, reports at 4980 and
    // 5030 stop the video at 5030.
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        videoPlayWidget->pause();
        video_pause();
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        disconnect(m_clip_progress);
    }
}

void VideoView::_on_play(const srtrow::srt_row &row)
{
    const qint64 start_ms = ms_of(row.start);
    _clip_end_ms = ms_of(row.end);
    // Both handlers go, the preview's as well, since it would otherwise read this clip's end as
    // its own. For a row from 00:00:01,000 to 00:00:02,500 the player starts at 1000 and stops at
    // the first report of 2500 or more.
    _disconnect_position_handlers();
    m_clip_end = connect(playBar->player, &kit::MediaPlayerBase::positionChanged, this, &VideoView::_on_check_clip_end);
    playBar->player->setPosition(int(start_ms));
    playBar->player->play();
}

void VideoView::_on_check_clip_end(int current_pos_ms)
{
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        playBar->player->pause();
        playBar->playButton->setPlay(false);
        _clip_end_ms.reset();
        disconnect(m_clip_end);
    }
}
