#include "views/videos/view/videotoclip.h"

#include "bus/videosbus.h"
#include "utils/messages/message.h"
#include "views/videos/view/clipvideoview.h"
#include "views/videos/view/videodraftload.h"

#include <QTimer>

VideoToClip::VideoToClip(QWidget *parent, const QVariantMap &item_) : HeaderBack(parent, item_)
{
    setObjectName(QStringLiteral("VideoToClip"));
    item = item_;
    _ClipVideoView = new ClipVideoView(this, item);
    vLayoutHeader->addWidget(_ClipVideoView);
}

bool VideoToClip::init_iteminfo(const QString &vid)
{
    const std::optional<QVariantMap> stored = load_video_draft(vid);
    if (!stored)
        return false;
    item = *stored;
    _ClipVideoView->item = item;
    // Tied to the page: a page disposed of before then never fills its view.
    QTimer::singleShot(300, this, [this] { _load_subtables(); });
    return true;
}

void VideoToClip::_load_subtables()
{
    _ClipVideoView->add_iteminfo(item);
}

void VideoToClip::on_backhome()
{
    if (_ClipVideoView->run_thread) {
        InfoToast(QStringLiteral("线程正在运行，请停止后再返回。"));
        return;
    }
    emit videosBus.opentohome();
}
