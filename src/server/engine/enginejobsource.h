#pragma once

// Records which source a derived draft file (the 16 kHz copy, the separated tracks) was made from, in a
// side file next to it, so a later job reuses the file only when it comes from the same source.
#include <QString>

namespace enginejob {

// Path, size and modification time of the source, and whether the voice was separated first.
bool made_from(const QString &derived, const QString &source, bool separated);
void record_source(const QString &derived, const QString &source, bool separated);

}  // namespace enginejob
