#pragma once

#include "views/subtitles/mediaflowpage.h"

class MediaTxtView;

// 音视频转文本: transcribes the draft's audio into a plain text, edited and proofread on the page.
class MediaToTxt final : public MediaFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaToTxt)
public:
    MediaToTxt(QWidget *parent, const QVariantMap &item);

    // Offers to save unsaved text before going home; a text that could not be written keeps the
    // page open, so it is not lost.
    void on_backhome() override;

    MediaTxtView *_MediaTxtView;
};
