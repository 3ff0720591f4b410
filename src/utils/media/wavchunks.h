#pragma once

#include <QString>

namespace utool {

// Whether libsndfile may be handed `path`: a regular file (opening a pipe can wait for ever) that,
// when it is a RIFF or RIFX WAVE file, has a format and a data chunk and whose chunk lengths all stay
// inside it (only the sound data may run past its end, as in a cut-off recording). A chunk claiming a
// length that points back at itself sends libsndfile's WAV header parser round in circles inside
// sf_open. Files of other formats pass; libsndfile judges them itself.
bool safe_for_sndfile(const QString &path);

}  // namespace utool
