#pragma once

#include <QString>

// Names of the working files in a draft folder (the record's draftdir), joined to it by the
// editors and workers that write and read them.
namespace draftfiles {

// Subtitles and rows.
inline const QString asr_subtitle = QStringLiteral("asr_subtitle.srt");         // transcription result
// A transcription's result until it has succeeded and replaces asr_subtitle.
inline const QString asr_subtitle_new = QStringLiteral("asr_subtitle.new.srt");
inline const QString up_subtitle = QStringLiteral("up_subtitle.srt");           // copy of an uploaded subtitle
inline const QString txt_subtitle = QStringLiteral("txt_subtitle.txt");         // plain transcript, media to text
// A text transcription's result until it has succeeded and replaces txt_subtitle.
inline const QString txt_subtitle_new = QStringLiteral("txt_subtitle.new.txt");
inline const QString align_text = QStringLiteral("align_text.txt");             // the script to align
inline const QString trans_srt = QStringLiteral("trans_srt.srt");               // working copy, subtitle translation
inline const QString trans_rows = QStringLiteral("trans_srt.json");             // its row list
inline const QString trans_subtitle_file = QStringLiteral("trans_subtitle_file.srt");  // working copy, video tools
inline const QString up_srt_path = QStringLiteral("up_srt_path.srt");           // uploaded subtitle of a dubbing draft
inline const QString srt_dub_data = QStringLiteral("srt_dub_data.json");        // row list of the dubbing and video editors
inline const QString video_clip_json = QStringLiteral("video_clip_json.json");  // speech segments of silence clipping
// A burned-in subtitle's styled copy: the subtitle path up to its last "." and this ending.
inline const QString styled_ass_suffix = QStringLiteral("_styled.ass");

// Audio.
inline const QString audio_sep_back = QStringLiteral("audio_sep_back.wav");    // separated background
inline const QString audio_sep_voice = QStringLiteral("audio_sep_voice.wav");  // separated vocals
// 16 kHz mono copies of the draft's audio: the transcription job's and silence clipping's, and
// the transcription view's.
inline const QString job_audio_16k = QStringLiteral("16k_audio_path.wav");
inline const QString audio_path_16k = QStringLiteral("audio_path_16k.wav");
inline const QString up_clone = QStringLiteral("up_clone.wav");          // uploaded clone reference
inline const QString up_emo_clone = QStringLiteral("up_emo_clone.wav");  // uploaded emotion reference
inline const QString emo_sep_back = QStringLiteral("emo_sep_back.wav");
inline const QString emo_sep_voice = QStringLiteral("emo_sep_voice.wav");
inline const QString video_audio_path = QStringLiteral("video_audio_path.wav");  // the source video's sound
// An audio track added to a video without one: this name followed by the chosen file's extension.
inline const QString audio_up_path = QStringLiteral("audio_up_path");

// Folders.
inline const QString success_cut = QStringLiteral("success_cut");  // the dubbed clip of each row
inline const QString clone_cut = QStringLiteral("clone_cut");      // per-row clone references
inline const QString emo_cut = QStringLiteral("emo_cut");          // per-row emotion references
// In the draft root (appglobal.draftdir), not in a draft folder: 16 kHz copies of the user's voices.
inline const QString mysound = QStringLiteral("mysound");

}  // namespace draftfiles
