#pragma once

#include "component/section/sectionhome.h"

// The dubbing section's home page: the subtitle and text dubbing cards and the dubbing drafts. A
// subtitle draft keeps a copy of its uploaded file in its draft folder.
class DubHomeView final : public SectionHomeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubHomeView)
public:
    explicit DubHomeView(QWidget *parent = nullptr);

    // Switches batch management on or off; nothing in the page calls it yet.
    void on_openAllEdit();

protected:
    bool _prepare_draft(ojson::Value &info) override;
};
