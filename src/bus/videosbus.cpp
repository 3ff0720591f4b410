/*
 * Gives all callers a single VideosSignalBus, which lives until the process ends.
 */
#include "bus/videosbus.h"

VideosSignalBus &videosSignalBus()
{
    static auto *bus = new VideosSignalBus;
    return *bus;
}
