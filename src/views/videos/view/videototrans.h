#pragma once

#include "views/videos/view/videoflowpage.h"

#include <QVariantMap>

class TransVideoView;

// 视频字幕翻译: the workflow header over the translation workbench of one video draft.
class VideoToTrans final : public VideoFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoToTrans)
public:
    // `item` must carry draftdir: the workbench is built for the draft's folder and video.
    explicit VideoToTrans(QWidget *parent = nullptr, const QVariantMap &item = {});

    void _load_subtables() override;

    TransVideoView *_TransVideoView;

protected:
    void _on_record_read(const QVariantMap &record) override;
    bool _job_running() const override;
};
