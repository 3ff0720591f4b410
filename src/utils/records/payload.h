#pragma once

#include "config/appglobal.h"
#include "utils/records/recordref.h"

// The transcription job's `payload`: the parameters an editor gives AsrThread before each start.
namespace records::payload {

namespace keys {
inline const QString audio_file = QStringLiteral("audio_file");
inline const QString out_srt_path = QStringLiteral("out_srt_path");
inline const QString output_txt_path = QStringLiteral("output_txt_path");
inline const QString language = QStringLiteral("language");
inline const QString select_backend = QStringLiteral("select_backend");
inline const QString audio_sep = QStringLiteral("audio_sep");
inline const QString srt_state = QStringLiteral("srt_state");
inline const QString align_state = QStringLiteral("align_state");
inline const QString align_text_file = QStringLiteral("align_text_file");
inline const QString duanmaxcount = QStringLiteral("duanmaxcount");
// Put in by some callers and not read by the job.
inline const QString audio_path_16k = QStringLiteral("audio_path_16k");
inline const QString wengao = QStringLiteral("wengao");
}  // namespace keys

// duanmaxcount: 0 splits lines automatically, 900 not at all, anything else is the line length.
inline constexpr int duanmaxcount_auto = 0;
inline constexpr int duanmaxcount_no_split = 900;

inline QString audio_file(RecordRef p) { return text(p, keys::audio_file); }
inline QString out_srt_path(RecordRef p) { return text(p, keys::out_srt_path); }
// Empty: the job writes the transcript to a work file of its own.
inline QString output_txt_path(RecordRef p) { return text(p, keys::output_txt_path); }
// The language table's English name; empty, "Auto" and "Duoyuzhong" mean detect.
inline QString language(RecordRef p) { return text(p, keys::language); }
inline QString select_backend(RecordRef p) { return text(p, keys::select_backend); }
inline bool audio_sep(RecordRef p) { return flag(p, keys::audio_sep); }
inline bool srt_state(RecordRef p) { return flag(p, keys::srt_state); }
inline bool align_state(RecordRef p) { return flag(p, keys::align_state); }
inline QString align_text_file(RecordRef p) { return text(p, keys::align_text_file); }
inline qint64 duanmaxcount(RecordRef p) { return integer(p, keys::duanmaxcount, duanmaxcount_auto); }

// The engine's language argument: empty (detect) for the three automatic values.
inline QString engine_language(RecordRef p)
{
    const QString lang = language(p);
    return lang == QLatin1String("Auto") || lang == QLatin1String("Duoyuzhong") ? QString() : lang;
}

// select_backend when set, else the program's backend. The dubbing job's request fields (TTSThread's
// payload) carry select_backend with the same meaning and are read through this too.
inline QString backend(RecordRef p)
{
    const QString chosen = select_backend(p);
    return chosen.isEmpty() ? appglobal.backend : chosen;
}

}  // namespace records::payload
