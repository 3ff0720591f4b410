#pragma once

#include "views/home/standinsectionpage.h"

namespace kit {
class PrimaryPushButton;
}

// The voice library: its tabs and its create button, with the voice lists not built yet.
class SoundsView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundsView)
public:
    explicit SoundsView(QWidget *parent = nullptr);

    kit::PrimaryPushButton *addButton;
};
