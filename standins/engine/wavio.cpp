/*
 * Moves whole audio files between disk and interleaved 16-bit samples through libsndfile, which
 * converts other sample formats on reading. Both directions return false and fill in the error
 * text when the file cannot be opened.
 */
#include "wavio.h"

#include <sndfile.h>

bool read_wav(const std::string &path, Pcm &out, std::string &error)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    out.rate = info.samplerate;
    out.channels = info.channels;
    out.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_short(f, out.samples.data(), info.frames);
    // Cuts the buffer to the frames really delivered, which may be fewer than the header
    // announces.
    out.samples.resize(size_t(got) * size_t(info.channels));
    sf_close(f);
    return true;
}

bool write_wav(const std::string &path, const Pcm &pcm, std::string &error)
{
    SF_INFO info{};
    info.samplerate = pcm.rate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return false;
    }
    sf_writef_short(f, pcm.samples.data(), sf_count_t(pcm.frames()));
    sf_close(f);
    return true;
}
