#pragma once

#include "component/section/sectionhome.h"

// The subtitle section's home page: four tool cards and the subtitle drafts.
class SubtitleHomeView final : public SectionHomeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleHomeView)
public:
    explicit SubtitleHomeView(QWidget *parent = nullptr);
};
