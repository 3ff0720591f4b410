/*
 * Joins clips in two passes. The first reads only each clip's format to settle the track's rate,
 * channel count and sample width, which the writer needs before its first sample; the second
 * loads, converts and writes the clips in list order. A clip that is absent or unreadable in the
 * first pass stops the work before any output is opened.
 */
#include "server/engine/clipjoin.h"

#include "server/engine/refaudio.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace clipjoin {

namespace {

// Gives the formats an explicit order, because libsndfile's own constants don't follow width:
// unsigned 8-bit has a higher value than 32-bit. Subtypes not listed rank as 16-bit, so they never
// replace the track's starting format.
int width_rank(int subtype)
{
    switch (subtype) {
    case SF_FORMAT_PCM_U8: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32: return 4;
    default: return 2;
    }
}

// The clip in the track's rate and channel count (channels only grow: a mono clip is repeated).
std::vector<float> conform(const refaudio::Sound &clip, const refaudio::Sound &track)
{
    const size_t frames = clip.samples.size() / size_t(clip.channels);
    std::vector<float> spread(frames * size_t(track.channels));
    // The modulo repeats the clip's channels in turn: a mono clip gives channel 0 to both sides of
    // a stereo track. Samples are interleaved, so frame i starts at i times the channel count.
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < track.channels; ++c)
            spread[i * size_t(track.channels) + size_t(c)] = clip.samples[i * size_t(clip.channels) + size_t(c % clip.channels)];
    return refaudio::resample(spread.data(), frames, track.channels, clip.rate, track.rate);
}

}  // namespace

void join_wav(const QStringList &clips, const QString &path)
{
    if (clips.isEmpty())
        throw std::runtime_error("no clip to join");
    refaudio::Sound track;
    track.subtype = SF_FORMAT_PCM_16;
    for (const QString &clip : clips) {
        // Said as the system says it, so the failure names the clip that was moved away.
        if (!QFileInfo::exists(clip))
            throw std::runtime_error(clip.toStdString() + ": No such file or directory");
        const std::optional<refaudio::Sound> format = refaudio::sound_format(clip);
        if (!format)
            throw std::runtime_error("not a readable WAV file: " + clip.toStdString());
        // Each property grows on its own: a 24000 Hz stereo clip and a 44100 Hz mono clip give a
        // 44100 Hz stereo track.
        track.rate = std::max(track.rate, format->rate);
        track.channels = std::max(track.channels, format->channels);
        if (width_rank(format->subtype) > width_rank(track.subtype))
            track.subtype = format->subtype;
    }
    refaudio::WavWriter out(path, track.rate, track.channels, track.subtype);
    for (const QString &clip : clips) {
        // Tested again, since a clip can disappear or change between the two passes.
        const std::optional<refaudio::Sound> sound = refaudio::read_sound(clip);
        if (!sound)
            throw std::runtime_error("cannot read clip " + clip.toStdString());
        out.write(conform(*sound, track));
    }
    out.finish();
}

}  // namespace clipjoin
