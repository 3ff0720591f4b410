#include "widgets/soundselectbus.h"

SoundSelectBus &soundSelectBusInstance()
{
    static auto *bus = new SoundSelectBus;
    return *bus;
}
