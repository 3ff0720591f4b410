/*
 * Turns parsed subtitle cues into editor rows, one row per cue in the same order. The
 * language-based and translation-above entry points share one path that builds a single reading
 * from the whole cue list and then splits each cue with it; the whole-text one bypasses that
 * reading.
 */
#include "formats/cuerows.h"

#include "formats/subtitlelanguage.h"

#include <optional>

namespace cuerows {

namespace {

srtrow::srt_row row_with_times(int index, const srtparser::SrtCue &cue)
{
    srtrow::srt_row r;
    // The row number is the cue's zero-based position in the list, so the first cue gets 0.
    r.row = index;
    r.start = cue.startText();
    r.end = cue.endText();
    return r;
}

QList<QStringList> lines_of(const QList<srtparser::SrtCue> &cues)
{
    QList<QStringList> lines;
    lines.reserve(cues.size());
    // A cue with no non-blank lines still adds its entry, which keeps lines[i] paired with cues[i]
    // for the caller.
    for (const srtparser::SrtCue &cue : cues)
        lines.append(subtitlelanguage::non_blank_lines(cue.content));
    return lines;
}

// Rows by the file's reading of its cues.
QList<srtrow::srt_row> rows_by_reading(const QList<srtparser::SrtCue> &cues, std::optional<bool> bilingual, const QString &target_language)
{
    const QList<QStringList> lines = lines_of(cues);
    const subtitlelanguage::CueReading reading(lines, bilingual, target_language);
    QList<srtrow::srt_row> rows;
    rows.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        srtrow::srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        subtitlelanguage::CueParts parts = reading.split(lines[i]);
        r.translation = std::move(parts.translation);
        r.text = std::move(parts.text);
        rows.append(r);
    }
    return rows;
}

}  // namespace

QList<srtrow::srt_row> cues_to_rows_by_language(const QList<srtparser::SrtCue> &cues, const QString &target_language)
{
    // nullopt leaves the bilingual question to CueReading, where the translation-above variant
    // passes true.
    return rows_by_reading(cues, std::nullopt, target_language);
}

QList<srtrow::srt_row> cues_to_rows_by_language_per_cue(const QList<srtparser::SrtCue> &cues, const QString &target_language)
{
    return cues_to_rows_by_language(cues, target_language);
}

QList<srtrow::srt_row> cues_to_rows_translation_above(const QList<srtparser::SrtCue> &cues)
{
    return rows_by_reading(cues, true, QString());
}

QList<srtrow::srt_row> cues_to_rows_whole_text(const QList<srtparser::SrtCue> &cues)
{
    QList<srtrow::srt_row> rows;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        srtrow::srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        // The content is taken unfiltered, blank lines included, and r.translation is left as
        // constructed.
        r.text = cues[i].content;
        rows.append(r);
    }
    return rows;
}

}  // namespace cuerows
