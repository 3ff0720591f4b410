#include "views/settings/settingsview.h"

SettingsView::SettingsView(QWidget *parent)
    : StandinSectionPage(QStringLiteral("SettingsView"),
                         {QStringLiteral("大模型配置"), QStringLiteral("术语库"), QStringLiteral("字幕预设")}, nullptr,
                         parent)
{
}
