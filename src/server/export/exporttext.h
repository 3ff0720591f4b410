#pragma once

// Number and time texts of the export's ffmpeg arguments, filter scripts and ASS files, and the
// output log that becomes a failure text.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace videoexport {

// The position ffmpeg reports: "time=00:01:02.50" in its status lines, "out_time=..." in -progress.
const QRegularExpression &TIME_PATTERN();

// An ffmpeg position ("00:01:02.50", its fraction a decimal fraction of the second) to seconds;
// nothing with fewer than three parts or a part that is no number. Rows' times are read by
// srttime::parse_time.
std::optional<double> ffmpeg_position_seconds(const QString &t_str);

// A number with a fixed count of decimals, as filter lines and arguments carry it (3.200).
QString fixed(double value, int decimals);

// The lines of a run as a JSON array of strings, non-ASCII as \u escapes: the failure text of a
// failed ffmpeg run.
QString output_log_json(const QStringList &lines);

// The text a failure shows: `code` and a line break before the last 300 characters of `message`
// (no code: just the last 300).
QString coded_failure(const QString &code, const QString &message);

// The export's sound: AAC at 192 kbit/s, 44.1 kHz, stereo.
QStringList aac_audio_arguments();

// The advice shown when a hardware encoder cannot be opened.
inline const QString hardware_encoder_failure = QStringLiteral("硬件加速失败，请切换导出编码：libx264 重试");
// True when `message` says a hardware encoder could not be opened while one was in use.
bool is_hardware_encoder_failure(const QString &message, const QString &encoder);

}  // namespace videoexport
