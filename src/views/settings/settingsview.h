#pragma once

#include "views/home/standinsectionpage.h"

// The settings section: its tabs, with the settings pages not built yet.
class SettingsView final : public StandinSectionPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)
public:
    explicit SettingsView(QWidget *parent = nullptr);
};
