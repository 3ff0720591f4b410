#pragma once

#include "formats/srtrow.h"

#include <QList>

namespace subtitlesavecopy {

// Lays `rows` over `copy`, which then holds the same rows in a list of its own. A row already equal
// in `copy` (the last save's rows, mostly the same strings) is only read, not written, so the copy
// costs in proportion to the rows changed since, not to the list; a long list is compared in pieces
// on the thread pool. For worker threads: the calling thread takes part in the work.
void lay_over(const QList<srtrow::srt_row> &rows, QList<srtrow::srt_row> &copy);

}  // namespace subtitlesavecopy
