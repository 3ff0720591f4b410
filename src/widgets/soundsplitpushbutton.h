#pragma once

#include "kit/dropdownbutton.h"

#include <QString>
#include <QVariantMap>

// One voice of the picker: the main part chooses it (its position goes out on soundSelectBus),
// the drop-down part plays or stops its sample in the shared preview player. The drop-down icon
// follows the player's reports, so a sample that another button or the end of the file stopped
// shows the headphone again.
class SoundSplitPushButton final : public kit::SplitPushButton {
    Q_OBJECT
public:
    SoundSplitPushButton(QWidget *parent, int index, const QVariantMap &sounditem);

    QVariantMap sounditem;
    int soundindex;
    QString wav_path;
    // Whether the preview player plays, whichever sample: taken from every report.
    bool shitingstate = false;

    void _on_select();
    void _on_shiting();
    void _on_player_state_changed(const QString &wavpath, bool is_playing);
};
