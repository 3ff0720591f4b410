#pragma once

#include "component/dubview/dubview.h"

// 字幕配音: the dubbing editor over the cues of an uploaded subtitle file, one clip per row and
// one finished track joining them.
class SrtDubView final : public DubView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SrtDubView)
public:
    explicit SrtDubView(QWidget *parent = nullptr, const QVariantMap &item = {});

    bool add_iteminfo(const QVariantMap &item) override;
    void _http_tts_post() override;
    bool _check_rows_to_dub() override;

    // The rows the next run sends: the one row `single` when given; else, with "跳过已配音", the
    // rows whose clip is missing; else all of them.
    QList<srtrow::srt_row> _rows_to_dub(const std::optional<srtrow::srt_row> &single) const;
};
