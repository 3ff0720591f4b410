#pragma once

#include "json/orderedjson.h"
#include "utils/messages/dialogrunner.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// Answers the dialogs a tool card or a draft row runs, without modal loops: the engine download
// dialog (which installs the engine or not), the text dialog and the new-project dialog. Keeps the
// class of each dialog run, in order, and what the last two were configured with.
class AnsweringFlowDialogs final : public DialogRunner {
public:
    int exec(QDialog &dialog) override;

    bool installs = false;                 // the download dialog installs the engine
    std::optional<QString> typed;          // entered into the text dialog; none: cancelled
    std::optional<ojson::Value> analysed;  // the new-project dialog's record; none: closed

    QStringList opened;
    QVariantMap textConfig;
    QVariantMap fileConfig;
};
