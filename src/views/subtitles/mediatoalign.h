#pragma once

#include "views/subtitles/mediaflowpage.h"

class MediaAlignView;

// 文稿匹配字幕: subtitles with the timing of the recording and the characters of the user's script.
class MediaToAlign final : public MediaFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaToAlign)
public:
    MediaToAlign(QWidget *parent, const QVariantMap &item);

    MediaAlignView *_MediaAlignView;
};
