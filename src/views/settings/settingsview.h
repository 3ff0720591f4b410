#pragma once

#include "component/section/tabhostview.h"

class LlmconfigView;
class ShuyukuView;
class ExpStyleView;

// The settings section: the language-model key, the glossary library and the subtitle style
// presets as tabs. Building it builds all three, so the glossary choices are published at once.
class SettingsView final : public TabHostView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsView)
public:
    explicit SettingsView(QWidget *parent = nullptr);

    LlmconfigView *llmconfig_view;
    ShuyukuView *shuyuku_view;
    ExpStyleView *expstyle_view;
};
