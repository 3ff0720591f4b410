#pragma once

#include "formats/srtrow.h"
#include "utils/subtitle/rowtimeline.h"

#include <QList>

// What an editor's play-all preview plays: the rows from the current one to the end of the list.
struct PreviewPlan {
    RowTimeline rows;     // the spans from the start row on
    qint64 start_ms = 0;  // where playback begins: the start row's start
    qint64 end_ms = 0;    // where it stops: the end of the list's last row, whatever row it began at
};

// `current_row` is the table's current row (-1 for none); the last row starts the list over.
// The list must not be empty. Times are read once here, so a position report only compares numbers.
PreviewPlan preview_plan(const QList<srtrow::srt_row> &rows, int current_row);
