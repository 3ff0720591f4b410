#pragma once

#include "component/videoview/videoview.h"

// The workbench of the video subtitle translation page: transcription, translation and the
// burn-in export, without any dubbing. The table shows the source, the translation and the
// row actions; nothing of the workbench leads to the dubbing step.
class TransVideoView final : public VideoView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransVideoView)
public:
    TransVideoView(QWidget *parent, const QVariantMap &item);

protected:
    // The page has no dubbing step: the dubbing choices of the record are never read.
    void _load_dub_choices() override {}
};
