/*
 * Creates the download bus on the first call and never destroys it.
 */
#include "bus/downmodelbus.h"

DownModelsSignalBus &downModelsSignalBus()
{
    static auto *bus = new DownModelsSignalBus;
    return *bus;
}
