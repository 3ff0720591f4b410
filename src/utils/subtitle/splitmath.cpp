/*
 * Computes where a subtitle line is cut in text, translation and time, and assembles the two
 * halves. A slider position in code points is scaled by the source length to give the time offset
 * and the translation cut. Lengths are raised to at least 1 first, so the scaling does not divide
 * by zero.
 */
#include "utils/subtitle/splitmath.h"

#include "utils/numeric.h"
#include "utils/records/subtitlesplit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace subsplit {

QString format_timestamp(qint64 ms)
{
    // The centiseconds are those the seconds print with at two decimals: the binary value
    // rounded to nearest, ties to even (0.125 s gives 12, 0.375 s gives 38).
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, double(ms) / 1000.0, std::chars_format::fixed, 2).ptr;
    const std::string_view printed(buf, size_t(end - buf));
    const bool negative = printed.front() == '-';
    qint64 centis = 0;
    // Skipping the point reads "61.25" as 6125 centiseconds, which then splits into 1 minute and
    // 125, printed as "1:01.25".
    for (const char c : printed) {
        if (c >= '0' && c <= '9')
            centis = centis * 10 + (c - '0');
    }
    if (negative)
        centis = -centis;
    const qint64 minutes = numeric::floor_div(centis, 6000);
    const qint64 rest = centis - minutes * 6000;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes)
        .arg(rest / 100, 2, 10, QLatin1Char('0'))
        .arg(rest % 100, 2, 10, QLatin1Char('0'));
}

qint64 span_duration(qint64 start_ms, qint64 end_ms) { return std::max<qint64>(1, end_ms - start_ms); }

qsizetype text_len(qsizetype source_len) { return std::max<qsizetype>(1, source_len); }

// Length 5 starts at 2; length 1 would halve to 0 and is raised to 1.
qsizetype default_text_pos(qsizetype source_len) { return std::max<qsizetype>(1, text_len(source_len) / 2); }

qint64 proportional_offset(qint64 total_duration, qsizetype pos, qsizetype source_len)
{
    // For 3000 ms, position 1 of 7 gives 428.57, hence 428.
    return qint64(std::trunc(double(total_duration) * (double(pos) / double(text_len(source_len)))));
}

qsizetype translation_cut(qsizetype pos, qsizetype source_len, qsizetype translation_len)
{
    // A translation of 5 cut at position 5 of 10 gives 2.5, which rounds to 2.
    const double cut = numeric::round_half_even(double(translation_len) * (double(pos) / double(text_len(source_len))));
    return std::clamp<qsizetype>(qsizetype(cut), 0, translation_len);
}

QString CodePoints::left(qsizetype n) const
{
    n = std::clamp<qsizetype>(n, 0, size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(m_points.constData()), n);
}

QString CodePoints::from(qsizetype n) const
{
    // Clamped exactly as in left(), so both pieces for one n always make up the whole text.
    n = std::clamp<qsizetype>(n, 0, size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(m_points.constData()) + n, size() - n);
}

QVariantMap split_result(const QString &text, const QString &translation, qint64 start_ms, qint64 end_ms,
                         qsizetype pos, qint64 offset)
{
    const CodePoints source(text);
    const CodePoints trans(translation);
    const qsizetype k = translation.isEmpty() ? 0 : translation_cut(pos, source.size(), trans.size());
    const QString text2 = source.from(pos).trimmed();
    const QString trans2 = trans.from(k).trimmed();
    // One value ends part 1 and starts part 2, leaving neither gap nor overlap between them.
    const qint64 split = start_ms + offset;
    using records::subtitle_split::line;
    // Trimming comes after cutting, so positions count the untrimmed text.
    return records::subtitle_split::result(line(source.left(pos).trimmed(), trans.left(k).trimmed(), start_ms, split),
                                           line(text2, trans2, split, end_ms));
}

}  // namespace subsplit
