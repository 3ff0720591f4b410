#pragma once

#include "views/home/standinsectionpage.h"

// The dubbing section; its home page and tools are not built yet.
class DubsView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubsView)
public:
    explicit DubsView(QWidget *parent = nullptr);
};
