#pragma once

#include "utils/subtitle/subtitlefiles.h"

// How each editor reads a subtitle file into its rows, in one place: the editors load with these,
// and the tests read files as the editors do.
namespace subtitleload {

// Subtitle table, a file the user brought, read by its languages; `target_language` is the code
// (config/language.h) of the language chosen for the translation, empty or "auto" when none.
subtitlefiles::LoadOptions subtitle_table(const QString &target_language = QString());
// Subtitle table, its working copy without its row list: written translation above the source.
subtitlefiles::LoadOptions subtitle_table_working_copy();
// Video workbench, its working file or an upload (which may be WebVTT under an .srt name).
subtitlefiles::LoadOptions video_workbench(const QString &target_language = QString());
// Dubbing editor: each cue's whole text, with the dubbing keys.
subtitlefiles::LoadOptions dubbing_editor();
// Transcription view: each cue's whole text, any name read as SRT unless its text is WebVTT.
subtitlefiles::LoadOptions transcription_view();

}  // namespace subtitleload
