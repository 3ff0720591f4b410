#pragma once

#include "views/subtitles/mediaflowpage.h"

class MediaAsrView;

// 音视频转字幕: transcribes the draft's audio into subtitles and edits them.
class MediaToSrt final : public MediaFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaToSrt)
public:
    MediaToSrt(QWidget *parent, const QVariantMap &item);

    MediaAsrView *_MediaAsrView;
};
