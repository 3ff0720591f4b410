// AsrView: playing the draft's audio with the grid, the whole list or one row's span.
#include "component/asrview/asrview.h"

#include "component/tables/actiongroupwidget.h"
#include "component/tables/subtablewidget.h"
#include "formats/srttime.h"
#include "multimedia/mediaplaybarbase.h"
#include "multimedia/playbutton.h"
#include "utils/messages/message.h"
#include "utils/subtitle/previewplan.h"

#include "kit/mediaplayerbase.h"
#include "kit/toolbutton.h"

namespace {

// A missing time counts as the zero stamp, so a row without a start plays from the beginning.
qint64 ms_of(const std::optional<QString> &time)
{
    return srttime::time_str_to_ms(time.value_or(QStringLiteral("00:00:00,000")));
}

}  // namespace

void AsrView::_init_audiobar(MediaPlayBarBase *audiobar_)
{
    audiobar = audiobar_;
    // The bar's own play and pause gives way to the list playback.
    disconnect(audiobar->playButton, &QAbstractButton::clicked, nullptr, nullptr);
    // The disconnect above removes every listener of the click, this one included, so a second
    // call with the same bar still leaves one connection.
    connect(audiobar->playButton, &QAbstractButton::clicked, this, &AsrView::_on_play_button);
}

void AsrView::hide_row_play() { _SubTableWidget->hover_widget->btn_play->hide(); }

// With no rows loaded the button is a plain play and pause toggle for the audio; with rows it
// drives the list playback.
void AsrView::_on_play_button()
{
    if (!audiobar)
        return;
    if (zimudata.isEmpty())
        audiobar->togglePlayState();
    else
        _on_play_all();
}

// Both playback modes call this before connecting their own handler, so at most one of them
// listens to the player. Disconnecting a handle that is empty or already cut does nothing.
void AsrView::_disconnect_position_handlers()
{
    disconnect(m_clip_progress);
    disconnect(m_clip_end);
}

// Starts the list playback, or stops it when play_state says it is running. Stopping drops the end
// mark and the intervals, so the next press makes a new plan from the row that is then current.
void AsrView::_on_play_all()
{
    if (zimudata.isEmpty()) {
        Toast(QStringLiteral("没有可播放的字幕数据"));
        return;
    }
    if (play_state) {
        play_state = false;
        audiobar->pause();
        audiobar->playButton->setPlay(false);
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        _disconnect_position_handlers();
        return;
    }
    play_state = true;
    const PreviewPlan plan = preview_plan(zimudata, _SubTableWidget->currentRow());
    _clip_end_ms = plan.end_ms;
    _zimudata_intervals.emplace(plan.rows);
    // No row has index -1, so the first row found is selected even if it was also the last one of
    // the previous run.
    _last_selected_row = -1;
    _disconnect_position_handlers();
    m_clip_progress = connect(audiobar->player, &kit::MediaPlayerBase::positionChanged, this,
                              &AsrView::_on_check_clip_progress);
    audiobar->player->setPosition(int(plan.start_ms));
    audiobar->player->play();
    audiobar->playButton->setPlay(true);
}

void AsrView::_on_check_clip_progress(int current_pos_ms)
{
    if (_zimudata_intervals) {
        const std::optional<int> row = _zimudata_intervals->row_at(current_pos_ms);
        // Selecting only on a change leaves the user's own selection alone while the same row is
        // still playing. Between two rows there may be no match, and the selection stays.
        if (row && *row != _last_selected_row) {
            _last_selected_row = *row;
            _SubTableWidget->selectRow(*row);
        }
    }
    // Positions arrive in steps and can jump over the exact end. With an end of 12000, a report of
    // 11900 plays on and one of 12050 pauses.
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        audiobar->pause();
        play_state = false;
        audiobar->playButton->setPlay(false);
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        disconnect(m_clip_progress);
    }
}

void AsrView::on_playfile(int row)
{
    // Without audio the page gives no bar, and rows past the list have nothing to play.
    if (audiobar && row >= 0 && row < zimudata.size())
        _on_play(zimudata.at(row));
}

// Plays one row's span through the same _clip_end_ms as the list playback, but with its own
// handler, which selects no rows. A row from 00:00:02,500 to 00:00:04,000 starts at 2500 and
// pauses at the first report of 4000 or more.
void AsrView::_on_play(const srtrow::srt_row &row)
{
    const qint64 start_ms = ms_of(row.start);
    _clip_end_ms = ms_of(row.end);
    // One row's span ends the list playback: the next press of the bar starts the list again.
    play_state = false;
    _zimudata_intervals.reset();
    _disconnect_position_handlers();
    m_clip_end = connect(audiobar->player, &kit::MediaPlayerBase::positionChanged, this, &AsrView::_on_check_clip_end);
    audiobar->player->setPosition(int(start_ms));
    audiobar->player->play();
}

void AsrView::_on_check_clip_end(int current_pos_ms)
{
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        audiobar->pause();
        audiobar->playButton->setPlay(false);
        _clip_end_ms.reset();
        // Cut once the end is reached, so the audio can be played on past this point without the
        // handler.
        disconnect(m_clip_end);
    }
}
