#pragma once

#include "views/videos/view/videoflowpage.h"

#include <QVariantMap>

class DubVideoView;

namespace kit {
class BodyLabel;
}

// 视频翻译配音: the workflow header over the dubbing workbench of one video draft; the header also
// carries the finished dubbed track in a media bar, shown only while the draft has one.
class VideoToDub final : public VideoFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoToDub)
public:
    // `item` must carry draftdir: the workbench is built for the draft's folder and video.
    explicit VideoToDub(QWidget *parent = nullptr, const QVariantMap &item = {});

    void _load_subtables() override;

    DubVideoView *_DubVideoView;
    kit::BodyLabel *_palyBodyLabel;

protected:
    void _on_record_read(const QVariantMap &record) override;
    bool _job_running() const override;
};
