#pragma once

#include "utils/records/recordref.h"

// `voice_record`: one voice of the user's library (a row of the sounds table), handed whole
// from the voice pickers to the dubbing editors and the speech-synthesis job.
namespace records::voice_record {

namespace keys {
inline const QString title = QStringLiteral("title");            // the name the user gave it
inline const QString wavpath16k = QStringLiteral("wavpath16k");  // its sample, 16 kHz WAV
}  // namespace keys

inline QString title(RecordRef v) { return text(v, keys::title); }
inline QString wavpath16k(RecordRef v) { return text(v, keys::wavpath16k); }

}  // namespace records::voice_record
