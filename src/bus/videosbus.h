#pragma once

#include "bus/sectionsignalbus.h"

class VideosSignalBus final : public SectionSignalBus {
    Q_OBJECT
public:
    VideosSignalBus() = default;
};

VideosSignalBus &videosSignalBus();
// Not for use during static initialisation of other files.
inline VideosSignalBus &videosBus = videosSignalBus();
