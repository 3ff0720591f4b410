#pragma once

#include "views/home/standinsectionpage.h"

// The subtitle section; its home page and tools are not built yet.
class SubtitlesView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitlesView)
public:
    explicit SubtitlesView(QWidget *parent = nullptr);
};
