#pragma once

#include "component/videoview/videoview.h"

#include <QList>

#include <optional>

// The workbench of the video dubbing page: all four steps in dubbing mode, with Chinese and
// English as the only languages of transcription and translation.
class DubVideoView final : public VideoView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubVideoView)
public:
    DubVideoView(QWidget *parent, const QVariantMap &item);

    // The rows a dubbing run speaks, in list order: the one row `single` when given; else every
    // row, or with "跳过已配音" the rows without a clip on disk, each checked for the text it
    // needs. None after the warning that says why nothing runs.
    std::optional<QList<srtrow::srt_row>> _rows_of_run(const std::optional<srtrow::srt_row> &single) const;

    // Configures the speech worker for this page's run and starts it over the chosen rows.
    void _http_tts_post() override;
};
