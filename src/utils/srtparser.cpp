/*
 * Parses SRT text into cues with times in milliseconds. parse() gathers lines into blocks at blank
 * lines and hands each to parse_block(), which peels off the index and the time line and keeps the
 * rest as content. A block that does not fit is skipped without stopping the parse, so the result
 * may hold fewer cues than the text has blocks.
 */
#include "utils/srtparser.h"

#include "utils/subtitleutil.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

QString SrtCue::startText() const { return subtitleutil::format_timestamp(static_cast<double>(start)); }
QString SrtCue::endText() const { return subtitleutil::format_timestamp(static_cast<double>(end)); }

namespace srtparser {

namespace {

QString right_trimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Takes digits up to the first other character: "12a" gives 12, "a12" gives 0.
qint64 leading_digits_value(QStringView s)
{
    qint64 v = 0;
    for (qsizetype i = 0; i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9' && v < 1'000'000'000'000LL; ++i)
        v = v * 10 + (s[i].unicode() - '0');
    return v;
}

// Hours, minutes, seconds: the whole-number value, else the leading digits, else 0.
qint64 whole_field(const QString &field)
{
    bool ok = false;
    const qint64 v = field.trimmed().toLongLong(&ok);
    return ok ? v : leading_digits_value(field);
}

// Milliseconds are the decimal fraction of the second: "5" is 500, "05" is 50.
qint64 fraction_field(const QString &field)
{
    const QString t = field.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].unicode() >= '0' && t[n].unicode() <= '9')
        ++n;
    if (n == 0)
        return 0;
    // Cut to three digits, then padded on the right: "1234" gives 123 and "5x" gives 500.
    return t.left(3).left(n).leftJustified(3, u'0').toLongLong();
}

// Needs exactly four fields, whichever of the separators stand between them. "00:01:02,500" gives
// 60000 + 2000 + 500 = 62500; "01:02,500" has three fields and is refused.
std::optional<qint64> parse_time(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[:.,]"));
    const QStringList f = text.split(separators);
    if (f.size() != 4)
        return std::nullopt;
    return whole_field(f[0]) * 3600000 + whole_field(f[1]) * 60000 + whole_field(f[2]) * 1000
           + fraction_field(f[3]);
}

// Takes the list by value because it consumes the lines from the front. A numbered cue with a time
// line but no text is kept with empty content.
std::optional<SrtCue> parse_block(QStringList lines)
{
    for (QString &l : lines)
        l = right_trimmed(l);
    if (lines.size() < 2)
        return std::nullopt;
    SrtCue cue;
    // The index is optional: a first line holding the arrow is already the time line. Otherwise
    // that line is kept as text, whether or not it is a number.
    if (!lines.first().contains(QLatin1String("-->")))
        cue.index = lines.takeFirst();
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList sides = lines.takeFirst().split(QStringLiteral("-->"));
    if (sides.size() != 2)
        return std::nullopt;
    const QString startText = sides[0].trimmed();
    QString endText = sides[1];
    // The end time stops at the first white space after it, so cue settings behind it, such as
    // "align:start", do not spoil the time.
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
    cue.content = lines.join(u'\n');
    return cue;
}

}  // namespace

// A blank line inside a cue's text ends the cue there; what follows forms its own block and is
// dropped unless it has a valid time line.
QList<SrtCue> parse(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QList<SrtCue> cues;
    QStringList block;
    const auto flush = [&] {
        if (block.isEmpty())
            return;
        if (std::optional<SrtCue> cue = parse_block(block))
            cues.append(*cue);
        block.clear();
    };
    for (const QString &line : normalized.split(u'\n')) {
        if (line.trimmed().isEmpty())
            flush();
        else
            block.append(line);
    }
    // The last block often has no blank line after it and would be lost without this.
    flush();
    return cues;
}

}  // namespace srtparser
