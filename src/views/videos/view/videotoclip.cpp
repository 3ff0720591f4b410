#include "views/videos/view/videotoclip.h"

#include "bus/videosbus.h"
#include "views/videos/view/clipvideoview.h"
#include "views/videos/videodrafts.h"

VideoToClip::VideoToClip(QWidget *parent, const QVariantMap &item_) : WorkflowPage(parent, item_, video_drafts())
{
    setObjectName(QStringLiteral("VideoToClip"));
    _ClipVideoView = new ClipVideoView(this, item);
    vLayoutHeader->addWidget(_ClipVideoView);
}

void VideoToClip::_on_record_read(const QVariantMap &record)
{
    _ClipVideoView->item = record;
}

void VideoToClip::_load_subtables()
{
    _ClipVideoView->add_iteminfo(item);
}

void VideoToClip::on_backhome()
{
    if (_refuse_leaving_while_busy(_ClipVideoView->run_thread))
        return;
    emit videosBus.opentohome();
}
