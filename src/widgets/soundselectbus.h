#pragma once

#include <QObject>

// Carries a click on a voice button to the open voice picker: the buttons are built before the
// picker has a list, so they report only their position.
class SoundSelectBus final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundSelectBus)
public:
    SoundSelectBus() = default;

signals:
    void selctBus(int index);
};

SoundSelectBus &soundSelectBusInstance();
// Not for use during static initialisation of other files.
inline SoundSelectBus &soundSelectBus = soundSelectBusInstance();
