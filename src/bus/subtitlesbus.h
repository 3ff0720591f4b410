#pragma once

#include "bus/sectionsignalbus.h"

#include <QVariantList>

class SubtitlesSignalBus final : public SectionSignalBus {
    Q_OBJECT
public:
    SubtitlesSignalBus() = default;
    QVariantList shuyukulist;
};

SubtitlesSignalBus &subtitlesSignalBus();
// Not for use during static initialisation of other files.
inline SubtitlesSignalBus &subtitlesBus = subtitlesSignalBus();
