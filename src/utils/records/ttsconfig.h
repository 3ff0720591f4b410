#pragma once

#include <QString>

// The advanced speech-synthesis parameters that the parameter dialog hands back to the dubbing
// editors (its result_data), and takes as initial values. Keys in the order the dialog lists and
// returns them.
namespace records::tts_config {

namespace keys {
// Sampling options
inline const QString temperature = QStringLiteral("temperature");
inline const QString top_p = QStringLiteral("top_p");
inline const QString top_k = QStringLiteral("top_k");
inline const QString repetition_penalty = QStringLiteral("repetition_penalty");
inline const QString do_sample = QStringLiteral("do_sample");
inline const QString max_tokens = QStringLiteral("max_tokens");
// Request options
inline const QString emotion_alpha = QStringLiteral("emotion_alpha");
inline const QString emotion_vector = QStringLiteral("emotion_vector");  // "v0,v1,...,v7" as typed
inline const QString use_emotion_text = QStringLiteral("use_emotion_text");
inline const QString use_random_emotion = QStringLiteral("use_random_emotion");
inline const QString interval_silence_ms = QStringLiteral("interval_silence_ms");
inline const QString duration_factor = QStringLiteral("duration_factor");
inline const QString length_penalty = QStringLiteral("length_penalty");
inline const QString num_beams = QStringLiteral("num_beams");
}  // namespace keys

}  // namespace records::tts_config
