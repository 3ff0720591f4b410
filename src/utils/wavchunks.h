#pragma once

#include <QString>

namespace utool {

// True when `path` is a RIFF/WAVE file whose chunk lengths all stay inside the file (only the sound
// data may run past its end, as in a cut-off recording) and that has a format and a data chunk.
// libsndfile is given a WAV only after this check: a chunk claiming a length that points back at
// itself sends its header parser round in circles inside sf_open.
bool wav_chunks_in_bounds(const QString &path);

}  // namespace utool
