#pragma once

// The user's voices and a voice picker answered in place of its modal run, for the pages whose
// dubbing step picks a voice.
#include "utils/messages/dialogrunner.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"

#include <QList>
#include <QVariantMap>

namespace testsupport {

// One voice of the user's list as the voice store keeps it.
inline QVariantMap voiceRecord(int id, const QString &title, const QString &wav)
{
    return {{"id", id}, {"title", title}, {"content", ""}, {"fav", 0}, {"lang", 0}, {"add_time", 1700000000},
            {"wavpath", wav}, {"wavpath16k", wav}};
}

// Runs each picker it is handed and picks the voice given for that run (none: closed without a pick).
class PickingRunner final : public DialogRunner {
public:
    int exec(QDialog &dialog) override
    {
        auto &box = static_cast<SoundBox &>(dialog);
        const QVariantMap choice = choices.value(runs++);
        if (!choice.isEmpty())
            box.SoundBoxView->select_voice = choice;
        return 0;
    }
    QList<QVariantMap> choices;
    int runs = 0;
};

}  // namespace testsupport
