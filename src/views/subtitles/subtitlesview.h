#pragma once

#include "component/section/sectionview.h"

// The subtitle section: its home page and the workflow page of the draft being worked on.
class SubtitlesView final : public SectionView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitlesView)
public:
    explicit SubtitlesView(QWidget *parent = nullptr);
};
