#pragma once

#include <QObject>

#include <functional>

namespace kit {
class ComboBox;
}

// The translation step's "模型厂商" and "选择模型" on every page that has them (the subtitle
// translation editor, the video workbench): the vendors of appglobal.llmconfig, the draft's own
// vendor restored, and only the chosen vendor's models offered. The online vendor (the first)
// keeps its model in the setting "llm_model"; the others' models are not stored.
namespace llmchoice {

// Fills both choices: `stored_vendor` (a position; one no longer listed gives the first) and its
// models, with the online model from the setting. Then connects them, with `context` as their
// context: a vendor the user picks fills the models again and is handed to `store_vendor`, a model
// picked for the online vendor is stored. Restoring stores nothing.
void bind(QObject *context, kit::ComboBox &vendor, kit::ComboBox &model, qint64 stored_vendor,
          const std::function<void(int vendor)> &store_vendor);

}  // namespace llmchoice
