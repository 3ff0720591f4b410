// In-process WAV reading through libsndfile: the reference-audio reader and the duration helper.
#include "fuzzinput.h"

#include "server/engine/refaudio.h"
#include "utils/media/mediautil.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No ffprobe on the search path: the duration helper stays in-process.
    setenv("PATH", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::asFile(data, size, ".wav");
    refaudio::read_sound(path);
    utool::get_wav_duration(path);
    return 0;
}
