/*
 * Formats numbers and arguments for ffmpeg and reads back its positions and failure logs.
 * TIME_PATTERN finds a position in a line, and ffmpeg_position_seconds turns the captured text
 * into seconds.
 */
#include "server/export/exporttext.h"

#include "json/orderedjson.h"
#include "server/engine/enginejob.h"

namespace videoexport {

const QRegularExpression &TIME_PATTERN()
{
    // Compiled once, on first use. The pattern is not anchored, so it also matches inside
    // "out_time=".
    static const QRegularExpression pattern(QStringLiteral(R"(time=(\d{2}:\d{2}:\d{2}\.\d+))"));
    return pattern;
}

std::optional<double> ffmpeg_position_seconds(const QString &t_str)
{
    // A decimal comma is accepted as a point; "00:01:02,50" gives 62.5. Parts after the third are
    // ignored.
    const QStringList parts = QString(t_str).replace(QLatin1Char(','), QLatin1Char('.')).split(QLatin1Char(':'));
    if (parts.size() < 3)
        return std::nullopt;
    bool okHours = false, okMinutes = false, okSeconds = false;
    const qint64 hours = parts[0].trimmed().toLongLong(&okHours);
    const qint64 minutes = parts[1].trimmed().toLongLong(&okMinutes);
    const double seconds = parts[2].trimmed().toDouble(&okSeconds);
    if (!okHours || !okMinutes || !okSeconds)
        return std::nullopt;
    return double(hours) * 3600 + double(minutes) * 60 + seconds;
}

QString fixed(double value, int decimals)
{
    // The 'f' format never switches to an exponent, and QString::number ignores the locale, so the
    // decimal sign is a point.
    return QString::number(value, 'f', decimals);
}

QString output_log_json(const QStringList &lines)
{
    ojson::Value array = ojson::Value::array();
    for (const QString &line : lines)
        array.append(line);
    return QString::fromUtf8(ojson::dumps(array, true));
}

QString coded_failure(const QString &code, const QString &message)
{
    const QString last = enginejob::tail(message, 300);
    return code.isEmpty() ? last : code + QLatin1Char('\n') + last;
}

QStringList aac_audio_arguments()
{
    return {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k"),
            QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-ac"), QStringLiteral("2")};
}

bool is_hardware_encoder_failure(const QString &message, const QString &encoder)
{
    // Each encoder name other than libx264 counts as hardware here.
    return message.contains(QLatin1String("while opening encoder")) && encoder != QLatin1String("libx264");
}

}  // namespace videoexport
