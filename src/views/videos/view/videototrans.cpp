/*
 * Hosts the translation workbench under the page header; the page itself only forwards the record,
 * the item for the rows and the question whether a job is running.
 */
#include "views/videos/view/videototrans.h"

#include "views/videos/view/transvideoview.h"

VideoToTrans::VideoToTrans(QWidget *parent, const QVariantMap &item_) : VideoFlowPage(parent, item_)
{
    setObjectName(QStringLiteral("VideoToTrans"));
    _TransVideoView = new TransVideoView(this, item);
    _add_workbench(_TransVideoView);
}

void VideoToTrans::_on_record_read(const QVariantMap &record) { _TransVideoView->set_record(record); }

void VideoToTrans::_load_subtables() { _TransVideoView->add_iteminfo(item); }

bool VideoToTrans::_job_running() const { return _TransVideoView->page_busy(); }
