// DubView: playing the page's audio segment by segment with the table following.
#include "component/dubview/dubview.h"

#include "component/panels/dubpanel.h"
#include "component/tables/dubsubtablewidget.h"
#include "config/devlog.h"
#include "formats/srttime.h"
#include "multimedia/playbutton.h"
#include "multimedia/simplemediaplaybar.h"
#include "utils/media/mediautil.h"
#include "utils/messages/message.h"
#include "utils/records/emojson.h"

#include "kit/fluenticon.h"
#include "kit/mediaplayerbase.h"
#include "kit/toolbutton.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {

// Plays the bar's audio by segment, either onward from the selected row or one segment alone, and
// stops it by watching the player's position. `_playback_spans` says where each row lies in the
// current source; the two play methods then store the end in `_clip_end_ms`, connect one position
// handler, seek and play. Both handlers read that same end, so the old connections are dropped
// before a new one is made. A segment without a start or end time counts as 0 ms there.
qint64 ms_of(const std::optional<QString> &time)
{
    return srttime::time_str_to_ms(time.value_or(QStringLiteral("00:00:00,000")));
}

}  // namespace

QList<RowTimeline::Span> DubView::_playback_spans() const
{
    QList<RowTimeline::Span> spans;
    spans.reserve(srt_data_list.size());
    const SimpleMediaPlayBar *audiobar = m_dub->audiobar();
    const QString &dub_wav_path = m_dub->dub_wav_path();
    // Clip lengths apply only while the bar has the finished track loaded; with another source, or
    // no bar, the subtitle times are used.
    const bool merged_track = audiobar && !dub_wav_path.isEmpty() &&
                              audiobar->player->source() == QUrl::fromLocalFile(dub_wav_path);
    if (!merged_track) {
        for (qsizetype i = 0; i < srt_data_list.size(); ++i)
            spans.append({ms_of(srt_data_list[i].start), ms_of(srt_data_list[i].end), srt_data_list[i].row});
        return spans;
    }
    // The worker joined the clips in list order without gaps, skipping segments without one.
    double at_seconds = 0;
    // Clips of 1.25 s, none and 0.5 s give the spans 0 to 1250 and 1250 to 1750; the middle row
    // gets no span.
    for (const srtrow::srt_row &segment : srt_data_list) {
        const QString clip = segment.successpath.value_or(QString());
        const auto [ok, seconds] = clip.isEmpty() ? std::pair{false, 0.0} : utool::get_wav_duration(clip);
        // A clip whose duration cannot be read is passed over like a missing one and does not
        // advance the position.
        if (!ok)
            continue;
        // Rounding is applied to the running sum, not to each clip, so errors do not pile up:
        // three clips of 0.3334 s end at 333, 667 and 1000 ms, where adding rounded lengths would
        // end at 999.
        const qint64 start = qint64(std::nearbyint(at_seconds * 1000.0));
        at_seconds += seconds;
        const qint64 end = qint64(std::nearbyint(at_seconds * 1000.0));
        spans.append({start, end, segment.row});
    }
    return spans;
}

// Can be called at any time: Qt ignores a connection that was never made or is already gone.
void DubView::_disconnect_position_handlers()
{
    disconnect(m_clip_progress);
    disconnect(m_clip_end);
}

void DubView::_on_play_all()
{
    SimpleMediaPlayBar *audiobar = m_dub->audiobar();
    if (srt_data_list.isEmpty()) {
        Toast(QStringLiteral("没有可播放的字幕数据"));
        return;
    }
    if (!audiobar)
        return;
    // A second press ends the run of segments. Its end and timeline are dropped, so the next press
    // starts from the selected row and not from the paused position.
    if (play_state) {
        play_state = false;
        audiobar->pause();
        audiobar->playButton->setPlay(false);
        dev_log(QStringLiteral("停止播放全部"));
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        _disconnect_position_handlers();
        return;
    }
    // Worked out at each start, since the loaded source and the clips may have changed in between.
    const QList<RowTimeline::Span> spans = _playback_spans();
    if (spans.isEmpty()) {
        Toast(QStringLiteral("没有可播放的字幕数据"));
        return;
    }
    play_state = true;
    dev_log(QStringLiteral("开始播放全部"));
    int target_row = _DubSubTableWidget ? _DubSubTableWidget->currentRow() : -1;
    // With the last row selected, playback starts over at the top: in a list of 5, row 4 becomes
    // 0. That is also the usual state after a full run, as the table has followed to the end.
    if (target_row + 1 == srt_data_list.size())
        target_row = 0;
    // Stays 0, the first span, when no row is selected or the selected row has no span.
    qsizetype start_index = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        if (spans[i].row == target_row) {
            start_index = i;
            break;
        }
    }
    // Taken from the last span of the whole list, whichever row playback starts from.
    _clip_end_ms = spans.last().end;
    _zimudata_intervals.emplace(spans.mid(start_index));
    // No row has this number, so the first position report selects its row even if it was the last
    // one selected before.
    _last_selected_row = -1;
    _disconnect_position_handlers();
    m_clip_progress =
        connect(audiobar->player, &kit::MediaPlayerBase::positionChanged, this, &DubView::_on_check_clip_progress);
    audiobar->player->setPosition(int(spans[start_index].start));
    audiobar->player->play();
    audiobar->playButton->setPlay(true);
}

void DubView::_on_check_clip_progress(int current_pos_ms)
{
    SimpleMediaPlayBar *audiobar = m_dub->audiobar();
    if (_zimudata_intervals) {
        const std::optional<int> row = _zimudata_intervals->row_at(current_pos_ms);
        // Position reports come many times per segment; the row is selected only when it changes,
        // and a position without a row leaves the selection alone.
        if (row && *row != _last_selected_row) {
            _last_selected_row = *row;
            if (_DubSubTableWidget)
                _DubSubTableWidget->selectRow(*row);
        }
    }
    // Compared with "at or past", because reports come in steps: for an end of 1750 ms they may go
    // from 1700 to 1780.
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        audiobar->pause();
        play_state = false;
        audiobar->playButton->setPlay(false);
        dev_log(QStringLiteral("播放全部结束"));
        _clip_end_ms.reset();
        _zimudata_intervals.reset();
        disconnect(m_clip_progress);
    }
}

void DubView::_on_play(const srtrow::srt_row &segment)
{
    SimpleMediaPlayBar *audiobar = m_dub->audiobar();
    if (!audiobar)
        return;
    dev_log(QString::fromUtf8(ojson::dumps(segment.toJson(), false)));
    // The subtitle times stand unless the loop below finds a span for this row.
    qint64 start = ms_of(segment.start);
    qint64 end = ms_of(segment.end);
    for (const RowTimeline::Span &span : _playback_spans()) {
        // Matched by the row number, because the position in the spans differs once a segment
        // without a clip was skipped.
        if (span.row == segment.row) {
            start = span.start;
            end = span.end;
            break;
        }
    }
    _clip_end_ms = end;
    // Ends the table following of a full playback; its handler would otherwise act on the new
    // `_clip_end_ms` as well.
    _disconnect_position_handlers();
    m_clip_end = connect(audiobar->player, &kit::MediaPlayerBase::positionChanged, this, &DubView::_on_check_clip_end);
    audiobar->player->setPosition(int(start));
    audiobar->player->play();
}

void DubView::_on_check_clip_end(int current_pos_ms)
{
    SimpleMediaPlayBar *audiobar = m_dub->audiobar();
    if (_clip_end_ms && current_pos_ms >= *_clip_end_ms) {
        audiobar->pause();
        dev_log(QStringLiteral("片段播放结束"));
        audiobar->playButton->setPlay(false);
        // With the end cleared and the handler gone, the user can play on past this point without
        // being paused again.
        _clip_end_ms.reset();
        disconnect(m_clip_end);
    }
}
