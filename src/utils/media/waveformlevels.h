#pragma once

#include <QList>
#include <QString>

#include <vector>

// Loudness bars of a stretch of a recording for the split dialog's waveform strip: 80 RMS
// levels of the first channel, scaled so the loudest is 1.0; none where there is no audio.
namespace waveformlevels {

inline constexpr int kBars = 80;

// The 80 levels before scaling: the span's values cut into bins of ceil(count / 80) values,
// so a count that is no multiple of 80 leaves the last bins short or empty (level 0).
QList<double> rms_bins(const std::vector<double> &values);

// The first channel of frames [start_ms, end_ms) of a WAV file, integer PCM (8, 16, 24 or 32
// bit) or floating point, each format read at its own width. An empty list with `error` set
// when the file cannot be read; an empty list without it when the span holds no frames.
struct SpanRead {
    std::vector<double> values;
    QString error;
};
SpanRead read_first_channel(const QString &path, qint64 start_ms, qint64 end_ms);

// The levels the strip draws: the span's bins, read directly from a ".wav" file and decoded by
// ffmpeg from any other; all 0 for silence. None without a path, or when reading failed (`error`
// then names why); none without an error for a span past the file's end.
struct Levels {
    QList<double> levels;
    QString error;
};
Levels strip_levels(const QString &audio_path, qint64 start_ms, qint64 end_ms);

}  // namespace waveformlevels
