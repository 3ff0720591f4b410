#pragma once

#include <QString>

// The name filters of the open-file choosers that pick audio. Each is "text (patterns)" with
// nothing after the closing parenthesis: a file chooser that cannot read a filter takes its
// words as patterns and lists no file at all.
namespace filefilters {

// A reference voice for dubbing.
inline const QString reference_audio = QStringLiteral("音频文件 (*.wav *.mp3)");
// A voice sample for the voice library.
inline const QString voice_sample = QStringLiteral("音频文件 (*.mp3 *.wav *.flac *.m4a *.aac)");
// A video's own audio track.
inline const QString video_audio_track = QStringLiteral("视频音轨文件 (*.wav *.m4a *.mp3)");

}  // namespace filefilters
