#pragma once

#include "bus/sectionsignalbus.h"

class VideosSignalBus final : public SectionSignalBus {
    Q_OBJECT
public:
    VideosSignalBus() = default;

signals:
    // A subtitle style preset was saved: every list of presets reads the table again.
    void expstyles_changed();
};

VideosSignalBus &videosSignalBus();
// Not for use during static initialisation of other files.
inline VideosSignalBus &videosBus = videosSignalBus();
