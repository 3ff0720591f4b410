#pragma once

#include "component/section/sectionhome.h"

// The video section's home page: three tool cards and the video drafts.
class VideoHomeView final : public SectionHomeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoHomeView)
public:
    explicit VideoHomeView(QWidget *parent = nullptr);
};
