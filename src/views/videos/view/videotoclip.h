#pragma once

#include "component/section/workflowpage.h"

#include <QVariantMap>

class ClipVideoView;

// The silence-clipping tool page of the video section: the workflow header over the clipping
// view. It loads the stored draft into the view and stays while a detection runs.
class VideoToClip final : public WorkflowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoToClip)
public:
    // `item` must carry draftdir: the view is built for the draft's folder and video.
    explicit VideoToClip(QWidget *parent = nullptr, const QVariantMap &item = {});

    void _load_subtables() override;
    void on_backhome() override;

    ClipVideoView *_ClipVideoView;

protected:
    void _on_record_read(const QVariantMap &record) override;
};
