#pragma once

#include <QObject>

class SoundsSignalBus final : public QObject {
    Q_OBJECT
public:
    SoundsSignalBus() = default;

signals:
    void add_list_bus();
};

SoundsSignalBus &soundsSignalBus();
// Not for use during static initialisation of other files.
inline SoundsSignalBus &soundsBus = soundsSignalBus();
