#pragma once

#include "views/videos/view/videoflowpage.h"

#include <QVariantMap>

class ClipVideoView;

// The silence-clipping tool page of the video section: the workflow header over the clipping
// view. It loads the stored draft into the view and stays while a detection runs.
class VideoToClip final : public VideoFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoToClip)
public:
    // `item` must carry draftdir: the view is built for the draft's folder and video.
    explicit VideoToClip(QWidget *parent = nullptr, const QVariantMap &item = {});

    void _load_subtables() override;

    ClipVideoView *_ClipVideoView;

protected:
    void _on_record_read(const QVariantMap &record) override;
    bool _job_running() const override;
};
