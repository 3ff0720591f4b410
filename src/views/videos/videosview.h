#pragma once

#include "views/home/standinsectionpage.h"

// The video section; its home page and tools are not built yet.
class VideosView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideosView)
public:
    explicit VideosView(QWidget *parent = nullptr);
};
