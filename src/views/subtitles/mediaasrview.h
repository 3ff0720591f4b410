#pragma once

#include "component/asrview/asrview.h"

// The transcription view of the media-to-subtitles tool: AsrView as it is, with its texts.
class MediaAsrView final : public AsrView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaAsrView)
public:
    MediaAsrView(QWidget *parent, const QVariantMap &item);
};
