#include "views/videos/view/videoflowpage.h"

#include "bus/videosbus.h"
#include "component/videoview.h"
#include "component/workflowrecord.h"
#include "utils/messages/message.h"
#include "views/videos/videodrafts.h"

#include <QTimer>

VideoFlowPage::VideoFlowPage(QWidget *parent, const QVariantMap &item_) : HeaderBack(parent, item_), item(item_) {}

bool VideoFlowPage::init_iteminfo(const QString &vid)
{
    const std::optional<QVariantMap> stored = read_workflow_record(video_drafts(), vid);
    if (!stored)
        return false;
    item = *stored;
    _on_record_read();
    // Tied to the page: a page disposed of before then never fills its body.
    QTimer::singleShot(300, this, [this] { _load_subtables(); });
    return true;
}

void VideoFlowPage::on_backhome()
{
    if (_job_running()) {
        InfoToast(QStringLiteral("线程正在运行，请停止后再返回。"));
        return;
    }
    emit videosBus.opentohome();
}

void VideoFlowPage::_add_workbench(VideoView *body)
{
    connect(body, &VideoView::upsrt_count, this,
            [](const QString &vid, int count) { emit videosBus.upsrtcount(vid, count); });
    vLayoutHeader->addWidget(body);
}
