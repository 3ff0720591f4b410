#pragma once

#include "formats/srtrow.h"
#include "utils/media/soundfile.h"

#include <QList>
#include <QString>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// Per-row reference clips for the speech server, cut from one long recording.
namespace refaudio {

// Writes clip k (0-based position in data_list) as "k.wav" in out_dir: the span [start, end) of the
// recording at target_frame_rate, channels and sample width kept. The recording is read clip by clip,
// never held whole (one that libsndfile cannot read is first decoded to a temporary WAV).
// False when a row or the recording cannot be handled, or when *stop becomes true (clips written
// before stay). Throws when out_dir cannot be created.
bool crop_and_resample(const QList<srtrow::srt_row> &data_list, const QString &input_file, const QString &out_dir,
                       int target_frame_rate = 16000, const std::atomic_bool *stop = nullptr);

// Interleaved float samples of a file libsndfile reads, and its format; nothing for a file it must
// not be handed (utool::safe_for_sndfile).
struct Sound {
    int rate = 0;
    int channels = 0;
    int subtype = 0;  // libsndfile PCM subtype; 16-bit for anything that is not integer PCM
    std::vector<float> samples;
};
std::optional<Sound> read_sound(const QString &path);
// The same without the samples: rate, channels and subtype only.
std::optional<Sound> sound_format(const QString &path);
// Frames of `channels` interleaved samples from one rate to another (soxr); throws on failure.
std::vector<float> resample(const float *in, size_t frames, int channels, int from_rate, int to_rate);
// A WAV file written piece by piece (clipping on); every failure throws, with the system's reason
// (a full disk says "No space left on device").
class WavWriter final {
public:
    WavWriter(const QString &path, int rate, int channels, int subtype);
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;
    void write(const std::vector<float> &samples);
    // Closes the file, whose header (its length) is written last.
    void finish();

private:
    std::string reason() const;  // why the last call failed

    QString m_path;
    int m_channels;
    SoundFile m_file;
};

}  // namespace refaudio
