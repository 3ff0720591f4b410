#include "utils/subtitle/srtparser.h"

#include "utils/subtitle/subtitleutil.h"

#include <QVarLengthArray>

#include <optional>

QString SrtCue::startText() const { return subtitleutil::format_timestamp_ms(start); }
QString SrtCue::endText() const { return subtitleutil::format_timestamp_ms(end); }

namespace srtparser {

namespace {

bool is_ascii_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

QStringView right_trimmed(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

bool is_blank(QStringView s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// Nothing when the digits make a number beyond 64 bits.
std::optional<qint64> leading_digits_value(QStringView s)
{
    qint64 v = 0;
    for (qsizetype i = 0; i < s.size() && is_ascii_digit(s[i]); ++i) {
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, s[i].unicode() - '0', &v))
            return std::nullopt;
    }
    return v;
}

// Hours, minutes, seconds: the whole-number value, else the leading digits, else 0; nothing
// when the number does not fit in 64 bits.
std::optional<qint64> whole_field(QStringView field)
{
    const QStringView t = field.trimmed();
    // Plain digits, the usual case, without the general number parser.
    if (!t.isEmpty() && t.size() <= 18) {
        qint64 v = 0;
        qsizetype i = 0;
        for (; i < t.size() && is_ascii_digit(t[i]); ++i)
            v = v * 10 + (t[i].unicode() - '0');
        if (i == t.size())
            return v;
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? v : leading_digits_value(field);
}

// Milliseconds are the decimal fraction of the second: "5" is 500, "05" is 50. Like the other
// fields: a signed whole number keeps its sign, else the leading digits count.
qint64 fraction_field(QStringView field)
{
    QStringView digits = field.trimmed();
    bool negative = false;
    if (!digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-')) {
        negative = digits[0] == u'-';
        digits = digits.mid(1);
    }
    qsizetype run = 0;
    while (run < digits.size() && is_ascii_digit(digits[run]))
        ++run;
    if (run == 0 || run != digits.size()) {
        negative = false;
        digits = field;
        run = 0;
        while (run < digits.size() && is_ascii_digit(digits[run]))
            ++run;
    }
    qint64 v = 0;
    for (qsizetype k = 0; k < 3; ++k)
        v = v * 10 + (k < run ? digits[k].unicode() - '0' : 0);
    return negative ? -v : v;
}

std::optional<qint64> parse_time(QStringView text)
{
    QStringView f[4];
    int count = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u':' || text[i] == u'.' || text[i] == u',') {
            if (count == 4)
                return std::nullopt;
            f[count++] = text.mid(from, i - from);
            from = i + 1;
        }
    }
    if (count != 4)
        return std::nullopt;
    // A time beyond 64 bits of milliseconds is unreadable, like one with a wrong field count.
    static constexpr qint64 weights[] = {3600000, 60000, 1000};
    qint64 total = fraction_field(f[3]);
    for (int k = 0; k < 3; ++k) {
        const std::optional<qint64> v = whole_field(f[k]);
        qint64 part = 0;
        if (!v || __builtin_mul_overflow(*v, weights[k], &part) || __builtin_add_overflow(total, part, &total))
            return std::nullopt;
    }
    return total;
}

using Lines = QVarLengthArray<QStringView, 8>;

std::optional<SrtCue> parse_block(const Lines &block)
{
    if (block.size() < 2)
        return std::nullopt;
    SrtCue cue;
    qsizetype next = 0;
    static const QString arrow = QStringLiteral("-->");
    if (!right_trimmed(block[0]).contains(arrow))
        cue.index = right_trimmed(block[next++]).toString();
    if (next == block.size())
        return std::nullopt;
    const QStringView timeLine = right_trimmed(block[next++]);
    const qsizetype at = timeLine.indexOf(arrow);
    if (at < 0 || timeLine.indexOf(arrow, at + arrow.size()) >= 0)
        return std::nullopt;
    const QStringView startText = timeLine.left(at).trimmed();
    QStringView endText = timeLine.mid(at + arrow.size());
    qsizetype k = 0;
    while (k < endText.size() && endText[k].isSpace())
        ++k;
    endText = endText.mid(k);
    k = 0;
    while (k < endText.size() && !endText[k].isSpace())
        ++k;
    endText = endText.left(k);
    const std::optional<qint64> start = parse_time(startText);
    const std::optional<qint64> end = parse_time(endText);
    if (!start || !end)
        return std::nullopt;
    cue.start = *start;
    cue.end = *end;
    qsizetype size = 0;
    for (qsizetype i = next; i < block.size(); ++i)
        size += block[i].size() + 1;
    cue.content.reserve(size);
    for (qsizetype i = next; i < block.size(); ++i) {
        if (i > next)
            cue.content += u'\n';
        cue.content += right_trimmed(block[i]);
    }
    return cue;
}

}  // namespace

QList<SrtCue> parse(const QString &text)
{
    QList<SrtCue> cues;
    Lines block;
    const auto flush = [&] {
        if (block.isEmpty())
            return;
        if (std::optional<SrtCue> cue = parse_block(block))
            cues.append(std::move(*cue));
        block.clear();
    };
    // Lines end at LF, CR LF or a lone CR.
    const QStringView all(text);
    const qsizetype n = all.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && all[i] != u'\n' && all[i] != u'\r')
            continue;
        const QStringView line = all.mid(from, i - from);
        if (i < n && all[i] == u'\r' && i + 1 < n && all[i + 1] == u'\n')
            ++i;
        from = i + 1;
        if (is_blank(line))
            flush();
        else
            block.append(line);
    }
    flush();
    return cues;
}

}  // namespace srtparser
