/*
 * Hands every caller the same DubsSignalBus, built on first use and kept.
 */
#include "bus/dubsbus.h"

DubsSignalBus &dubsSignalBus()
{
    static auto *bus = new DubsSignalBus;
    return *bus;
}
