#pragma once

#include "bus/sectionsignalbus.h"

class DubsSignalBus final : public SectionSignalBus {
    Q_OBJECT
public:
    DubsSignalBus() = default;
    QVariantMap upfile_data;
};

DubsSignalBus &dubsSignalBus();
// Not for use during static initialisation of other files.
inline DubsSignalBus &dubsBus = dubsSignalBus();
