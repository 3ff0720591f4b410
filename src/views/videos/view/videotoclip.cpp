/*
 * Places the clipping view under the page header, hands it the record that was read and gives its
 * run_thread flag as the job state.
 */
#include "views/videos/view/videotoclip.h"

#include "views/videos/view/clipvideoview.h"

VideoToClip::VideoToClip(QWidget *parent, const QVariantMap &item_) : VideoFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("VideoToClip"));
    _ClipVideoView = new ClipVideoView(this, item);
    vLayoutHeader->addWidget(_ClipVideoView);
}

// Only swaps the view's item; the rows follow in _load_subtables().
void VideoToClip::_on_record_read(const QVariantMap &record) { _ClipVideoView->item = record; }

void VideoToClip::_load_subtables() { _ClipVideoView->add_iteminfo(item); }

bool VideoToClip::_job_running() const { return _ClipVideoView->run_thread; }
