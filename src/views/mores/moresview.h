#pragma once

#include "component/section/tabhostview.h"

class DownvideoView;

// The extra tools of the developer build: the video download tab.
class MoresView final : public TabHostView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoresView)
public:
    explicit MoresView(QWidget *parent = nullptr);

    DownvideoView *downvideo_view;
};
