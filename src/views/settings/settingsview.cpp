/*
 * Creates the three settings pages together, then registers each with its route key and caption.
 * The pages exist before the first add_tab call, and finish_tabs comes last with the key of the
 * language-model tab.
 */
#include "views/settings/settingsview.h"

#include "views/settings/view/expstyleview.h"
#include "views/settings/view/llmconfigview.h"
#include "views/settings/view/shuyukuview.h"

SettingsView::SettingsView(QWidget *parent) : TabHostView(QStringLiteral("SettingsView"), parent)
{
    llmconfig_view = new LlmconfigView(this);
    shuyuku_view = new ShuyukuView(this);
    expstyle_view = new ExpStyleView(this);
    add_tab(QStringLiteral("setting_llmconfig"), QStringLiteral("大模型配置"), llmconfig_view);
    add_tab(QStringLiteral("setting_shuyuku"), QStringLiteral("术语库"), shuyuku_view);
    add_tab(QStringLiteral("setting_expstyle"), QStringLiteral("字幕预设"), expstyle_view);
    finish_tabs(QStringLiteral("setting_llmconfig"));
}
