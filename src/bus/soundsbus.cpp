/*
 * Returns one SoundsSignalBus for the whole process, made when first asked for.
 */
#include "bus/soundsbus.h"

SoundsSignalBus &soundsSignalBus()
{
    static auto *bus = new SoundsSignalBus;
    return *bus;
}
