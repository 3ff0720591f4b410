#pragma once

#include <QString>

#include <atomic>
#include <optional>
#include <utility>

namespace utool {

// Absolute path of an ffmpeg tool ("ffmpeg", "ffprobe"): the engine's ffmpeg folder when it holds the
// program, else the first match on PATH; empty when neither has it.
QString ffmpeg_tool(const QString &name);

// Converts any audio or video file to 16 kHz mono 16-bit PCM WAV at `output_path`. ffmpeg writes a
// temporary file beside it that is renamed on success, so a failed run leaves no partial output.
// A true *stop ends ffmpeg and the conversion fails. On failure `error` gets why (ffmpeg's log).
std::optional<QString> convert_to_16k_and_get_duration(const QString &input_path, const QString &output_path,
                                                       const std::atomic_bool *stop = nullptr, QString *error = nullptr);

// (true, seconds) of an audio or video file; (false, 0) when it is not recognised.
std::pair<bool, double> get_wav_duration(const QString &file_path);

// "video", "audio" or nothing: by content first, then the extension lists, then the MIME guess of the name.
std::optional<QString> check_media_type(const QString &file_path);

// Inserts a LIST/INFO chunk (IART, INAM in GBK) behind the RIFF header of a WAV file; offered.
bool inject_wav_riff_info(const QString &file_path, const QString &artist = QString(), const QString &title = QString());

}  // namespace utool
