#include "component/steps/subtitleloadoptions.h"

namespace subtitleload {

using subtitlefiles::CueText;
using subtitlefiles::LoadOptions;

LoadOptions subtitle_table(const QString &target_language)
{
    return {.cue_text = CueText::FirstLines, .target_language = target_language};
}

LoadOptions subtitle_table_working_copy()
{
    return {.cue_text = CueText::TranslationAbove};
}

LoadOptions video_workbench(const QString &target_language)
{
    return {.cue_text = CueText::ByLanguagePerCue, .dub_keys = true, .sniff_webvtt = true, .target_language = target_language};
}

LoadOptions dubbing_editor()
{
    // The draft's copy up_srt_path.srt keeps a WebVTT upload as it came.
    return {.cue_text = CueText::Whole, .dub_keys = true, .sniff_webvtt = true};
}

LoadOptions transcription_view()
{
    // Its upload copy is always named .srt: a WebVTT upload is told by its first line.
    return {.cue_text = CueText::Whole, .by_extension = false, .sniff_webvtt = true};
}

}  // namespace subtitleload
