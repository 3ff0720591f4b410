#pragma once

#include "component/section/sectionview.h"

// The video section: its home page and the workflow page of the draft being worked on.
class VideosView final : public SectionView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideosView)
public:
    explicit VideosView(QWidget *parent = nullptr);
};
