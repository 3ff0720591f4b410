/*
 * Builds the shared SubtitlesSignalBus at the first call; it is never deleted.
 */
#include "bus/subtitlesbus.h"

SubtitlesSignalBus &subtitlesSignalBus()
{
    static auto *bus = new SubtitlesSignalBus;
    return *bus;
}
