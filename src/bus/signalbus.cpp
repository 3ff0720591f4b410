#include "bus/signalbus.h"

MainSignalBus &mainSignalBus()
{
    // Never destroyed: receivers and late emitters may outlive static destruction order.
    static auto *bus = new MainSignalBus;
    return *bus;
}
