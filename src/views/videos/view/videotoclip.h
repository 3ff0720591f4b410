#pragma once

#include "component/headback.h"

#include <QVariantMap>

class ClipVideoView;

// The silence-clipping tool page of the video section: the workflow header over the clipping
// view. It loads the stored draft into the view and stays while a detection runs.
class VideoToClip final : public HeaderBack {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoToClip)
public:
    // `item` must carry draftdir: the view is built for the draft's folder and video.
    explicit VideoToClip(QWidget *parent = nullptr, const QVariantMap &item = {});

    // True once the stored record of `vid` is on the page and the view is filled 300 ms later;
    // false after the page's notice when `vid` is empty or not stored.
    bool init_iteminfo(const QString &vid);
    void _load_subtables();
    void on_backhome() override;

    QVariantMap item;
    ClipVideoView *_ClipVideoView;
};
