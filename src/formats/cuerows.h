#pragma once

#include "formats/srtparser.h"
#include "formats/srtrow.h"

#include <QList>
#include <QString>

// How the editors turn the cues of a subtitle file into their rows.
namespace cuerows {

// Subtitle table and video workbench, from each cue's non-blank lines, all of them kept: in a
// bilingual file (subtitlelanguage::CueReading) each cue is split into translation and source,
// in a monolingual one text = every line. `target_language`: the translation's language code,
// empty when not known.
QList<srtrow::srt_row> cues_to_rows_by_language(const QList<srtparser::SrtCue> &cues, const QString &target_language = QString());
// The video workbench's reading: the same as cues_to_rows_by_language.
QList<srtrow::srt_row> cues_to_rows_by_language_per_cue(const QList<srtparser::SrtCue> &cues, const QString &target_language = QString());
// The subtitle table's working copy of a draft without its row list, written with the
// translation above the source: read as bilingual whatever the languages say.
QList<srtrow::srt_row> cues_to_rows_translation_above(const QList<srtparser::SrtCue> &cues);
// Dubbing editor and transcription view: the whole cue text, no translation key.
QList<srtrow::srt_row> cues_to_rows_whole_text(const QList<srtparser::SrtCue> &cues);

}  // namespace cuerows
