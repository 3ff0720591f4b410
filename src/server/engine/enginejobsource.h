#pragma once

// Records which source a derived draft file (the 16 kHz copy, the separated tracks, the copy of the
// video's sound) was made from, in a side file next to it, so a later job makes the file again only
// when it comes from another source.
#include <QString>

namespace enginejob {

// Whether the derived file has to be made (again): it is missing, or its recorded source (path, size,
// modification time, separated first or not) differs from this one. A file whose source cannot be
// compared, because nothing was recorded or the source is gone, is used as it is.
bool needs_making(const QString &derived, const QString &source, bool separated);
void record_source(const QString &derived, const QString &source, bool separated);

}  // namespace enginejob
