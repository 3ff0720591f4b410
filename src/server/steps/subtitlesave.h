#pragma once

#include "formats/srtrow.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QList>
#include <QString>

// What one save of an editor's subtitle list writes: the rows as a subtitle file, as the draft's
// row list (srt_dub_data.json), or both. Built from a copy of the page's rows, so it can be
// written on any thread.
struct SubtitleSave {
    QList<srtrow::srt_row> rows;
    // The subtitle file; empty: none.
    QString path;
    QString format = QStringLiteral("srt");
    QString layout;
    bool final_line_break = true;
    // An empty list empties the files instead of being refused, so deleted rows do not come back.
    bool write_empty = false;
    // The draft's row list; empty: none.
    QString list_path;
};

namespace subtitlesave {

// Writes `save` with the atomic writers, the row list first. NoTarget when it names no file,
// NoRows for an empty list that is not to be written, WriteFailed with the error otherwise.
subtitlefiles::ExportResult write(const SubtitleSave &save);

}  // namespace subtitlesave
