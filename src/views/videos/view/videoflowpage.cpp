/*
 * Connects a video tool page to the section bus: row counts go out through it, and so does the
 * return home once no job is running.
 */
#include "views/videos/view/videoflowpage.h"

#include "bus/videosbus.h"
#include "component/videoview/videoview.h"
#include "views/videos/videodrafts.h"

VideoFlowPage::VideoFlowPage(QWidget *parent, const QVariantMap &item_)
    : WorkflowPage(parent, item_, video_drafts())
{
}

void VideoFlowPage::on_backhome()
{
    if (_refuse_leaving_while_busy(_job_running()))
        return;
    emit videosBus.opentohome();
}

void VideoFlowPage::_add_workbench(VideoView *body)
{
    // With the page as context object, the connection ends when the page is destroyed.
    connect(body, &VideoView::upsrt_count, this,
            [](const QString &vid, int count) { emit videosBus.upsrtcount(vid, count); });
    vLayoutHeader->addWidget(body);
}
