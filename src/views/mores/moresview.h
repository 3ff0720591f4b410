#pragma once

#include "views/home/standinsectionpage.h"

// The extra tools of the developer build: its tab, with the download view not built yet.
class MoresView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoresView)
public:
    explicit MoresView(QWidget *parent = nullptr);
};
