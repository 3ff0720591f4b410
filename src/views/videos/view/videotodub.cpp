/*
 * Joins the dubbing workbench to the page header, which holds the player for the finished track,
 * and passes the stored record on to both.
 */
#include "views/videos/view/videotodub.h"

#include "multimedia/simplemediaplaybar.h"
#include "utils/records/info.h"
#include "views/videos/view/dubvideoview.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"

#include <QUrl>

VideoToDub::VideoToDub(QWidget *parent, const QVariantMap &item_) : VideoFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("VideoToDub"));
    _DubVideoView = new DubVideoView(this, item);
    _add_workbench(_DubVideoView);

    _palyBodyLabel = _add_finished_audio_header();
    // Comes after _add_finished_audio_header(), whose returned label is handed on here together
    // with the bar.
    _DubVideoView->_init_audiobar(audiobar, _palyBodyLabel);
}

void VideoToDub::_on_record_read(const QVariantMap &record)
{
    audio_path = records::info::audio_path(record);
    // Without a finished track the player's source stays as it is.
    if (!audio_path.isEmpty())
        audiobar->player->setSource(QUrl::fromLocalFile(audio_path));
    _DubVideoView->set_record(record);
}

void VideoToDub::_load_subtables() { _DubVideoView->add_iteminfo(item); }

bool VideoToDub::_job_running() const { return _DubVideoView->page_busy(); }
