#pragma once

#include "formats/srtrow.h"
#include "utils/subtitle/rowtimeline.h"

#include <QList>

#include <cstddef>
#include <optional>

// The row of a list that a playing video is at: the preview shows that cue, not the row the user
// selected. The rows' times are read again only when some start or end text changed, so the
// lookup can run on every position report of the player.
class PlayheadCue final {
public:
    // The row whose span holds `position_ms` (where spans overlap, the earlier row); none between
    // cues.
    std::optional<int> row_at(const QList<srtrow::srt_row> &rows, qint64 position_ms);

private:
    std::size_t m_times_key = 0;
    qsizetype m_rows = -1;
    RowTimeline m_timeline;
};
