#include "utils/subtitle/subtitleutil.h"

#include "formats/srttime.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace subtitleutil {

namespace {

bool in_range(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace

qsizetype code_point_count(QStringView text)
{
    qsizetype n = 0;
    for_each_code_point(text, [&n](char32_t) { ++n; });
    return n;
}

void normalize_line_ends(QString &text)
{
    const qsizetype first = QStringView(text).indexOf(u'\r');
    if (first < 0)
        return;
    QChar *d = text.data();
    const qsizetype n = text.size();
    qsizetype w = first;
    for (qsizetype r = first; r < n; ++r) {
        if (d[r] == u'\r') {
            d[w++] = u'\n';
            if (r + 1 < n && d[r + 1] == u'\n')
                ++r;
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
}

QStringList split_lines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const bool brk = c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x1C
                         || c == 0x1D || c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!brk)
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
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
    return srtparser::parse_time(time_str).value_or(0);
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

QString get_script_type(const QString &text)
{
    bool latin = false, cjk = false;
    for_each_code_point(text, [&](char32_t c) {
        if (in_range(c, 0x4E00, 0x9FFF) || in_range(c, 0x3040, 0x30FF) || in_range(c, 0xAC00, 0xD7AF))
            cjk = true;
        if (in_range(c, 'A', 'Z') || in_range(c, 'a', 'z'))
            latin = true;
    });
    if (cjk)
        return QStringLiteral("cjk");
    return latin ? QStringLiteral("latin") : QStringLiteral("other");
}

int estimate_tokens(const QString &text)
{
    if (text.isEmpty())
        return 0;
    qint64 wide = 0, other = 0;
    for_each_code_point(text, [&](char32_t c) {
        if (in_range(c, 0x4E00, 0x9FA5) || in_range(c, 0x3000, 0x303F) || in_range(c, 0xFF00, 0xFFEF))
            ++wide;
        else
            ++other;
    });
    const qint64 estimate = static_cast<qint64>(1.5 * static_cast<double>(wide) + 0.25 * static_cast<double>(other));
    return static_cast<int>(std::max<qint64>(1, estimate));
}

}  // namespace subtitleutil
