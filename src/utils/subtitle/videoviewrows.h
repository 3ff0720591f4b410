#pragma once

#include "formats/cuemarkup.h"
#include "formats/srtrow.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The video workbench's row list beside its table: laying a row's cells over its entry,
// splitting one entry, and the overlay text of a row.
namespace videoviewrows {

// What the table shows of one row.
struct Cells {
    QString text;
    QString translation;
    QString start;
    QString end;
};

// Lays one row's cells over its entry. A changed text or translation loses the dubbed clip and
// error: the clip spoke the old words. True when the row thereby needs dubbing again (undub).
bool lay_cells(srtrow::srt_row &entry, const Cells &cells);

// The row's words changed: it loses its dubbed state, clip and error. True when it had been dubbed
// or its dubbing had failed: either way its mark must read "needs dubbing" again.
bool undub(srtrow::srt_row &entry);

// The list with entry `row` replaced by the two halves of a split (`part1`, `part2` with text,
// translation, start_ms and end_ms; a second half without text or translation gives no entry),
// each half a copy of the entry without voice, state or clip; none when `row` is outside the list.
std::optional<QList<srtrow::srt_row>> split(const QList<srtrow::srt_row> &list, int row, const QVariantMap &part1,
                                    const QVariantMap &part2);

// The overlay's cue of a row by the bilingual mode's text ("单语-仅译文", "双语-译文在上", ...), as
// every export shows it (cuemarkup); its text, the fields joined by "\n".
cuemarkup::Cue overlay_cue(const QString &mode, const QString &text, const QString &translation);
QString overlay_text(const QString &mode, const QString &text, const QString &translation);

}  // namespace videoviewrows
