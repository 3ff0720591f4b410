#include "formats/srttime.h"

#include <cmath>

namespace srttime {

namespace {

// A run of 1 to `max_digits` digits (0: any count, up to 64 bits), the whole field.
std::optional<qint64> digits_value(QStringView s, qsizetype max_digits)
{
    if (s.isEmpty() || (max_digits > 0 && s.size() > max_digits))
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s) {
        const unsigned d = c.unicode() - u'0';
        if (d > 9)
            return std::nullopt;
        // Up to 18 digits cannot overflow; only longer runs need the check.
        if (s.size() <= 18)
            v = v * 10 + d;
        else if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, qint64(d), &v))
            return std::nullopt;
    }
    return v;
}

std::optional<qint64> clock_ms(qint64 hours, qint64 minutes, qint64 seconds, qint64 millis)
{
    qint64 total = 0;
    qint64 part = 0;
    if (__builtin_mul_overflow(hours, qint64(3600000), &total) || __builtin_mul_overflow(minutes, qint64(60000), &part) ||
        __builtin_add_overflow(total, part, &total) || __builtin_mul_overflow(seconds, qint64(1000), &part) ||
        __builtin_add_overflow(total, part, &total) || __builtin_add_overflow(total, millis, &total))
        return std::nullopt;
    // Far beyond any media, and far enough from 64 bits that what the times are used for
    // (rounding, sums, an end after a start) stays in range.
    if (total > kMaxTimeMs)
        return std::nullopt;
    return total;
}

}  // namespace

std::optional<qint64> parse_vtt_time(QStringView text, qsizetype *used)
{
    qsizetype i = 0;
    const auto digits = [&text, &i]() {
        const qsizetype from = i;
        while (i < text.size() && is_ascii_digit(text[i]))
            ++i;
        return text.sliced(from, i - from);
    };
    const auto colon = [&text, &i]() {
        if (i >= text.size() || text[i] != u':')
            return false;
        ++i;
        return true;
    };
    // The first field is the hours where it is not two digits or passes 59.
    const QStringView first = digits();
    const std::optional<qint64> v1 = digits_value(first, 0);
    if (!v1 || !colon())
        return std::nullopt;
    bool hours = first.size() != 2 || *v1 > 59;
    const QStringView second = digits();
    if (second.size() != 2)
        return std::nullopt;
    QStringView third;
    if (hours || (i < text.size() && text[i] == u':')) {
        if (!colon())
            return std::nullopt;
        third = digits();
        if (third.size() != 2)
            return std::nullopt;
        hours = true;
    }
    if (i >= text.size() || text[i] != u'.')
        return std::nullopt;
    ++i;
    const QStringView fraction = digits();
    const bool at_end = i == text.size() || is_space(text[i]);
    // Three digits; two are read leniently where nothing is glued to them.
    if (fraction.size() != 3 && !(fraction.size() == 2 && at_end))
        return std::nullopt;
    if (used)
        *used = i;
    else if (i != text.size())
        return std::nullopt;
    const qint64 minutes = hours ? *digits_value(second, 2) : *v1;
    const qint64 seconds = hours ? *digits_value(third, 2) : *digits_value(second, 2);
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    const qint64 millis = *digits_value(fraction, 3) * (fraction.size() == 2 ? 10 : 1);
    return clock_ms(hours ? *v1 : 0, minutes, seconds, millis);
}

std::optional<qint64> parse_time(QStringView text)
{
    // Fields of digits between separators, read in one pass; the last one a fraction when a comma
    // or a dot stands before it (or it is the fourth).
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && is_space(text[i]))
        ++i;
    while (n > i && is_space(text[n - 1]))
        --n;
    qint64 fields[4] = {};
    bool colon_after[4] = {};
    int count = 0;
    while (true) {
        const qsizetype from = i;
        qint64 v = 0;
        for (; i < n; ++i) {
            const unsigned d = text[i].unicode() - u'0';
            if (d > 9)
                break;
            if (i - from >= 18 && (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, qint64(d), &v)))
                return std::nullopt;
            if (i - from < 18)
                v = v * 10 + d;
        }
        if (i == from) {
            // Only a fraction may be empty, at the very end ("00:00:01,").
            if (i != n || count != 3 || colon_after[2])
                return std::nullopt;
            fields[count++] = 0;
            break;
        }
        if (count == 4)
            return std::nullopt;
        fields[count++] = v;
        if (i == n)
            break;
        if (!is_time_separator(text[i]) || count == 4)
            return std::nullopt;
        colon_after[count - 1] = is_colon(text[i++]);
    }
    switch (count) {
    case 2:  // MM:SS
        return colon_after[0] ? clock_ms(0, fields[0], fields[1], 0) : std::nullopt;
    case 3:
        if (colon_after[0] && !colon_after[1])  // MM:SS,mmm
            return clock_ms(0, fields[0], fields[1], fields[2]);
        return clock_ms(fields[0], fields[1], fields[2], 0);  // HH:MM:SS
    case 4:  // HH:MM:SS,mmm
        return clock_ms(fields[0], fields[1], fields[2], fields[3]);
    default:
        return std::nullopt;
    }
}

void append_time_for_export(QString &out, QStringView time_str, bool vtt)
{
    const QStringView t = time_str.trimmed();
    if (t.isEmpty()) {
        out += vtt ? QLatin1String("00:00:00.000") : QLatin1String("00:00:00,000");
        return;
    }
    const QChar mark = vtt ? u'.' : u',';
    // Appended whole, its separators set in place: a film's export writes two times a cue.
    const qsizetype at = out.size();
    out += t;
    bool hasFraction = false;
    QChar *written = out.data() + at;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (written[i] == u',' || written[i] == u'.') {
            written[i] = mark;
            hasFraction = true;
        }
    }
    if (!hasFraction) {
        out += mark;
        out += QLatin1String("000");
    }
}

QString format_time_for_export(const QString &time_str, const QString &target_fmt)
{
    QString out;
    append_time_for_export(out, time_str, target_fmt == QLatin1String("vtt"));
    return out;
}

qint64 time_str_to_ms(const QString &time_str)
{
    return parse_time(time_str).value_or(0);
}

void append_clock(QString &out, qint64 hours, qint64 minutes, qint64 seconds, qint64 millis)
{
    if (hours < 0 || minutes < 0 || seconds < 0 || millis < 0 || minutes > 99 || seconds > 99 || millis > 999) {
        out += QStringLiteral("%1:%2:%3,%4")
                   .arg(hours, 2, 10, QChar(u'0'))
                   .arg(minutes, 2, 10, QChar(u'0'))
                   .arg(seconds, 2, 10, QChar(u'0'))
                   .arg(millis, 3, 10, QChar(u'0'));
        return;
    }
    if (hours < 10)
        out += u'0';
    out += QString::number(hours);
    const auto two = [&out](qint64 v) {
        out += QChar(char16_t(u'0' + v / 10));
        out += QChar(char16_t(u'0' + v % 10));
    };
    out += u':';
    two(minutes);
    out += u':';
    two(seconds);
    out += u',';
    out += QChar(char16_t(u'0' + millis / 100));
    two(millis % 100);
}

QString format_timestamp(double ms)
{
    if (!std::isfinite(ms) || ms < 0)
        ms = 0;
    // 2^63: beyond it no whole number of milliseconds fits; hours are then written from the double.
    constexpr double kWholeLimit = 9223372036854775808.0;
    if (ms < kWholeLimit)
        return format_timestamp_ms(static_cast<qint64>(ms));
    const double v = std::trunc(ms);
    const auto rest = static_cast<qint64>(std::fmod(v, 3600000));  // exact
    QString out;
    append_clock(out, 0, rest / 60000, (rest / 1000) % 60, rest % 1000);
    return QString::number(std::floor(v / 3600000), 'f', 0) + out.mid(2);
}

QString format_timestamp_ms(qint64 ms)
{
    const qint64 v = std::max<qint64>(ms, 0);
    QString out;
    out.reserve(12);
    append_clock(out, v / 3600000, (v / 60000) % 60, (v / 1000) % 60, v % 1000);
    return out;
}

}  // namespace srttime
