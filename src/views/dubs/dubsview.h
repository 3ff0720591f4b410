#pragma once

#include "component/section/sectionview.h"

// The dubbing section: its home page and the workflow page of the draft being worked on.
class DubsView final : public SectionView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubsView)
public:
    explicit DubsView(QWidget *parent = nullptr);

    // Shows the home page and schedules the page opened last for deletion; nothing calls it yet.
    void close_workflow();
};
