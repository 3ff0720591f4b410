#pragma once

#include <QString>
#include <QStringList>

// Media files made at test time with ffmpeg's generated sources.
namespace mediafixtures {

// Runs ffmpeg quietly with these arguments (output overwritten); true when it succeeded.
bool ffmpeg(const QStringList &args);

// A test picture of 320 x 240 at `rate` for `seconds`, with a 440 Hz tone encoded by `audioCodec`
// (none when empty), written to `path`; the container follows the path's extension.
bool makeVideo(const QString &path, const QString &audioCodec, const QString &rate = QStringLiteral("30000/1001"),
               double seconds = 2);
// A test picture of 320 x 240 at 25 frames per second whose AAC sound is `pause` seconds of
// silence, `text` spoken by espeak-ng, `pause` seconds of silence, the same words again and
// `pause` seconds of silence.
bool makeSpeechVideo(const QString &path, const QString &text, double pause);
// A mono 16-bit tone of `seconds` at 8 kHz.
bool makeWav(const QString &path, double seconds);
// The codec name of the file's first audio stream by ffprobe; empty when it has none.
QString audioCodecOf(const QString &path);

}  // namespace mediafixtures
