#pragma once

// Media for the export tests, made with ffmpeg at run time, and what ffprobe says of a result.
#include <QString>
#include <QStringList>

namespace exportfixture {

// Runs ffmpeg quietly with `args`; true on exit code 0.
bool ffmpeg(const QStringList &args);
// A test picture with a tone: `seconds` long, 160x90 at 25 frames per second.
bool make_video(const QString &path, double seconds, const QStringList &audio_codec = {"-c:a", "aac"});
// A mono tone of `seconds` as 16-bit WAV.
bool make_wav(const QString &path, double seconds, int frequency = 440);

// Container duration in seconds (-1 when unreadable).
double duration_of(const QString &path);
// "h264:video", "aac:audio", ... one per stream.
QStringList streams_of(const QString &path);
// The decoded frames' checksums (framemd5 lines without the header).
QStringList frame_checksums(const QString &path);

}  // namespace exportfixture
