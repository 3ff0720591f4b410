#include "formats/srtparser.h"

#include "formats/srttime.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>
#include <vector>

namespace srtparser {

QString SrtCue::startText() const { return srttime::format_timestamp_ms(start); }
QString SrtCue::endText() const { return srttime::format_timestamp_ms(end); }

namespace {

using srttime::all_digits;
using srttime::is_ascii_digit;
using srttime::is_colon;
using srttime::is_space;
using srttime::is_time_separator;
using srttime::parse_time;
using srttime::parse_vtt_time;

const QLatin1StringView arrow("-->");

QStringView right_trimmed(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && is_space(s[n - 1]))
        --n;
    return s.left(n);
}

bool is_blank(QStringView s)
{
    for (QChar c : s)
        if (!is_space(c))
            return false;
    return true;
}

// An SRT arrow: "-", then "-" or a space, any spaces, ">" ("-->", "- >", "-- >"), or "->". Its
// start, and in `end` the place after it; -1 when the line holds none from `from` on.
qsizetype find_arrow(QStringView line, qsizetype from, qsizetype *end)
{
    for (qsizetype p = line.indexOf(u'-', from); p >= 0 && p + 1 < line.size(); p = line.indexOf(u'-', p + 1)) {
        if (line[p + 1] == u'>') {
            *end = p + 2;
            return p;
        }
        if (line[p + 1] != u'-' && line[p + 1] != u' ')
            continue;
        qsizetype q = p + 2;
        while (q < line.size() && line[q] == u' ')
            ++q;
        if (q < line.size() && line[q] == u'>') {
            *end = q + 1;
            return p;
        }
    }
    return -1;
}

// The end of a time-shaped word from `from`: digits and separators, a colon among them; -1 if none.
qsizetype time_word_end(QStringView line, qsizetype from)
{
    qsizetype k = from;
    bool colon = false;
    while (k < line.size() && (is_ascii_digit(line[k]) || is_time_separator(line[k]))) {
        colon = colon || is_colon(line[k]);
        ++k;
    }
    return colon && k > from && is_ascii_digit(line[from]) ? k : -1;
}

struct Arrow {
    qsizetype at = -1;   // where it starts
    qsizetype end = -1;  // the place after it
    bool missing = false;  // two times with only white space between them
};

// Two times with only white space between them ("00:00:19,561 00:00:24,899"): a time line whose
// arrow was lost, never cue text.
Arrow arrowless_times(QStringView line, qsizetype first)
{
    const qsizetype a = time_word_end(line, first);
    if (a < 0 || a == line.size() || !is_space(line[a]))
        return {};
    qsizetype b = a;
    while (b < line.size() && is_space(line[b]))
        ++b;
    const qsizetype c = time_word_end(line, b);
    if (c < 0 || (c < line.size() && !is_space(line[c])))
        return {};
    return {a, b, true};
}

// The arrow of a line that the text of a cue cannot hold, so dialogue with an arrow in it stays
// dialogue. SRT: a time's shape, an arrow (the left side one word with a colon, begun by a digit),
// so that a time line that does not read is still one, and is left out and told. WebVTT: the
// left side only digits and time separators.
Arrow time_line_arrow(QStringView line, bool vtt)
{
    // Most text lines end here, at their first character.
    qsizetype first = 0;
    while (first < line.size() && is_space(line[first]))
        ++first;
    if (first == line.size() || !is_ascii_digit(line[first]))
        return {};
    Arrow a;
    if (vtt) {
        a.at = line.indexOf(arrow, first);
        a.end = a.at + arrow.size();
    } else {
        a.at = find_arrow(line, first, &a.end);
    }
    if (a.at < 0)
        return vtt ? Arrow{} : arrowless_times(line, first);
    qsizetype last = a.at;
    while (last > first && is_space(line[last - 1]))
        --last;
    bool colon = false;
    for (QChar c : line.sliced(first, last - first)) {
        if (vtt ? !is_ascii_digit(c) && c != u':' && c != u'.' && c != u',' : c.isSpace())
            return {};
        colon = colon || is_colon(c);
    }
    return colon || vtt ? a : Arrow{};
}

struct Times {
    qint64 start = 0;
    qint64 end = 0;
};

// A time line's times, or what is wrong with them.
struct Timing {
    std::optional<Times> times;
    Fault fault = Fault::NoTimeLine;
};

Timing checked(std::optional<qint64> start, std::optional<qint64> end)
{
    if (!start)
        return {std::nullopt, Fault::StartUnreadable};
    if (!end)
        return {std::nullopt, Fault::EndUnreadable};
    if (*end < *start)
        return {std::nullopt, Fault::EndsFirst};
    return {Times{*start, *end}};
}

// SRT: the start is the whole left side; the end time is the run of digits and separators after
// the arrow, and what follows it (cue settings, or text glued to it) is left aside.
Timing parse_srt_time_line(QStringView line, Arrow a)
{
    if (a.missing)
        return {std::nullopt, Fault::NoArrow};
    const QStringView end_text = line.sliced(a.end);
    qsizetype k = 0;
    while (k < end_text.size() && is_space(end_text[k]))
        ++k;
    while (k < end_text.size() && (is_ascii_digit(end_text[k]) || is_time_separator(end_text[k])))
        ++k;
    return checked(parse_time(line.left(a.at)), parse_time(end_text.left(k)));
}

// WebVTT: what follows the end time is its settings, whatever stands between them, as the
// WebVTT algorithm reads them; unknown settings are ignored.
Timing parse_vtt_time_line(QStringView line, qsizetype at)
{
    if (line.indexOf(arrow, at + arrow.size()) >= 0)
        return {std::nullopt, Fault::EndUnreadable};
    const QStringView start_text = line.left(at).trimmed();
    const QStringView end_text = line.sliced(at + arrow.size()).trimmed();
    qsizetype used = 0;
    return checked(parse_vtt_time(start_text), parse_vtt_time(end_text, &used));
}

// WebVTT cue text without the tags WebVTT does not define ("<br/>", "<ibu>", "</i/b/u>"), which
// its readers drop: a tag whose name begins with a letter and which closes on its line. Its own
// tags stay as written, and a "<" that begins no such tag stays text.
QString without_unknown_tags(QStringView line)
{
    static const QLatin1StringView known[] = {QLatin1StringView("c"), QLatin1StringView("i"), QLatin1StringView("b"),
                                              QLatin1StringView("u"), QLatin1StringView("v"), QLatin1StringView("lang"),
                                              QLatin1StringView("ruby"), QLatin1StringView("rt")};
    QString out;
    out.reserve(line.size());
    qsizetype from = 0;
    for (qsizetype at = line.indexOf(u'<'); at >= 0; at = line.indexOf(u'<', at + 1)) {
        const qsizetype name_at = at + 1 + (at + 1 < line.size() && line[at + 1] == u'/');
        const qsizetype close = line.indexOf(u'>', name_at);
        if (name_at >= line.size() || !line[name_at].isLetter() || close < 0)
            continue;
        qsizetype name_end = name_at;
        while (name_end < close && !line[name_end].isSpace() && line[name_end] != u'.')
            ++name_end;
        const QStringView name = line.sliced(name_at, name_end - name_at);
        if (std::any_of(std::begin(known), std::end(known), [name](QLatin1StringView k) { return name.compare(k, Qt::CaseInsensitive) == 0; }))
            continue;
        out += line.sliced(from, at - from);
        from = close + 1;
        at = close;
    }
    out += line.sliced(from);
    return out;
}

// Character references of WebVTT cue text: the named ones WebVTT writers use, and numeric ones.
void append_unescaped(QString &out, QStringView text)
{
    static const struct {
        QLatin1StringView name;
        char16_t ch;
    } named[] = {{QLatin1StringView("amp;"), u'&'},     {QLatin1StringView("lt;"), u'<'},
                 {QLatin1StringView("gt;"), u'>'},      {QLatin1StringView("quot;"), u'"'},
                 {QLatin1StringView("apos;"), u'\''},   {QLatin1StringView("nbsp;"), u'\u00A0'},
                 {QLatin1StringView("lrm;"), u'\u200E'}, {QLatin1StringView("rlm;"), u'\u200F'}};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const QStringView rest = text.sliced(i + 1);
        bool done = false;
        for (const auto &e : named) {
            if (rest.startsWith(e.name)) {
                out += QChar(e.ch);
                i += e.name.size();
                done = true;
                break;
            }
        }
        if (!done && rest.startsWith(u'#')) {
            const bool hex = rest.size() > 1 && (rest[1] == u'x' || rest[1] == u'X');
            const qsizetype from = hex ? 2 : 1;
            const qsizetype semi = rest.indexOf(u';');
            bool ok = false;
            const uint code = semi > from && semi - from <= 8 ? rest.sliced(from, semi - from).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c32 = code;
                out += QString::fromUcs4(&c32, 1);
                i += semi + 1;
                done = true;
            }
        }
        if (!done)
            out += u'&';
    }
}

// The text's lines; lines end at LF, CR LF or a lone CR.
std::vector<QStringView> split_lines(const QString &text)
{
    QStringView all(text);
    if (all.startsWith(QChar(0xFEFF)))
        all = all.sliced(1);
    std::vector<QStringView> lines;
    lines.reserve(size_t(all.size() / 16 + 1));
    const qsizetype n = all.size();
    const QChar *data = all.data();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && data[i] != u'\n' && data[i] != u'\r')
            continue;
        lines.push_back(all.sliced(from, i - from));
        if (i < n && data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    return lines;
}

// The cues' common part: the open cue's lines and the tally of what was left out.
class CueSink {
public:
    explicit CueSink(bool vtt) : m_vtt(vtt) {}

    // A block that gives no cue; `line` (0-based) is where its time line should have been.
    void left_out(qsizetype line, Fault fault = Fault::NoTimeLine)
    {
        if (m_out.dropped++ == 0) {
            m_out.first_dropped = line + 1;
            m_out.first_fault = fault;
        }
    }

    void open(QStringView index, qint64 start, qint64 end)
    {
        m_text.resize(0);
        m_cue = SrtCue{index.toString(), start, end, QString()};
    }
    void text(QStringView line) { m_text.append(line); }
    void drop_last_text() { m_text.removeLast(); }

    void close()
    {
        // Blank lines kept inside a cue never end it.
        while (!m_text.isEmpty() && is_blank(m_text.last()))
            m_text.removeLast();
        qsizetype size = 0;
        for (QStringView l : m_text)
            size += l.size() + 1;
        m_cue.content.reserve(size);
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (i > 0)
                m_cue.content += u'\n';
            QStringView l = right_trimmed(m_text[i]);
            QString known_tags;
            if (m_vtt && l.contains(u'<')) {
                known_tags = without_unknown_tags(l);
                l = known_tags;
            }
            if (m_vtt && l.contains(u'&'))
                append_unescaped(m_cue.content, l);
            else
                m_cue.content += l;
        }
        m_out.cues.append(std::move(m_cue));
        m_cue = SrtCue();
    }

    Parsed take() { return std::move(m_out); }
    void reserve(qsizetype cues) { m_out.cues.reserve(cues); }

private:
    const bool m_vtt;
    Parsed m_out;
    QVarLengthArray<QStringView, 8> m_text;
    SrtCue m_cue;
};

// SRT as its mature readers take it: a time line starts a cue wherever it stands, after a number
// line or not; a blank line ends a cue only where a new cue follows (a time line, or a number line
// and a time line), so a blank line inside a cue keeps the text after it.
class SrtReader {
public:
    explicit SrtReader(const std::vector<QStringView> &lines) : m_lines(lines), m_n(qsizetype(lines.size()))
    {
        m_sink.reserve(m_n / 4);
    }

    Parsed read()
    {
        qsizetype i = 0;
        while (i < m_n) {
            if (blank(i)) {
                ++i;
                continue;
            }
            qsizetype t = i;
            QStringView index;
            if (arrow_of(i).at < 0) {
                // The line right above a time line is the cue's number, whatever it holds; a
                // number line may have blank lines between it and its time line.
                if (i + 1 < m_n && arrow_of(i + 1).at >= 0) {
                    t = i + 1;
                } else if (is_index(i)) {
                    const qsizetype k = next_non_blank(i + 1);
                    if (k < m_n && arrow_of(k).at >= 0)
                        t = k;
                }
                if (t > i)
                    index = m_lines[size_t(i)].trimmed();
            }
            if (arrow_of(t).at < 0) {
                // No time line here: the block is left out, up to a blank line or a new cue.
                m_sink.left_out(is_index(i) ? i + 1 : i);
                ++i;
                while (i < m_n && !blank(i) && !starts_cue(i))
                    ++i;
                continue;
            }
            i = cue(t, index);
        }
        return m_sink.take();
    }

private:
    // Reads the cue whose time line is `t`; returns the line after it.
    qsizetype cue(qsizetype t, QStringView index)
    {
        const Timing timing = parse_srt_time_line(m_lines[size_t(t)], arrow_of(t));
        const std::optional<Times> &times = timing.times;
        if (times)
            m_sink.open(index, times->start, times->end);
        else
            m_sink.left_out(t, timing.fault);
        qsizetype j = t + 1;
        while (j < m_n) {
            if (blank(j)) {
                const qsizetype k = next_non_blank(j + 1);
                if (k == m_n || starts_block_after_blank(k))
                    break;
                if (times)
                    for (; j < k; ++j)
                        m_sink.text(m_lines[size_t(j)]);
                j = k;
                continue;
            }
            if (starts_cue(j))
                break;
            if (times)
                m_sink.text(m_lines[size_t(j)]);
            ++j;
        }
        if (times)
            m_sink.close();
        return j;
    }

    bool blank(qsizetype i) const { return is_blank(m_lines[size_t(i)]); }

    qsizetype next_non_blank(qsizetype i) const
    {
        while (i < m_n && blank(i))
            ++i;
        return i;
    }

    Arrow arrow_of(qsizetype i)
    {
        // Each line is looked at up to three times; the last answer is kept.
        if (i != m_arrow_line) {
            m_arrow_line = i;
            m_arrow = time_line_arrow(m_lines[size_t(i)], false);
        }
        return m_arrow;
    }

    // A block's number line: digits, maybe a minus before them and a dot after them.
    bool is_index(qsizetype i) const
    {
        QStringView s = m_lines[size_t(i)].trimmed();
        if (s.startsWith(u'-'))
            s = s.sliced(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return all_digits(s);
    }

    // Inside a cue: a time line, or a number line right above one.
    bool starts_cue(qsizetype i)
    {
        if (arrow_of(i).at >= 0)
            return true;
        return is_index(i) && i + 1 < m_n && arrow_of(i + 1).at >= 0;
    }

    // After a blank line: a time line, any line right above one (its number), or a number line,
    // which is never cue text there (a block left out when no time line follows it).
    bool starts_block_after_blank(qsizetype i)
    {
        return arrow_of(i).at >= 0 || is_index(i) || (i + 1 < m_n && arrow_of(i + 1).at >= 0);
    }

    const std::vector<QStringView> &m_lines;
    const qsizetype m_n;
    CueSink m_sink{false};
    qsizetype m_arrow_line = -1;
    Arrow m_arrow;
};

// WebVTT: blocks end at blank lines; the header, NOTE, STYLE and REGION blocks are no cues; a
// block's identifier is its first line when the second is the time line; a time line inside a
// block starts a new cue.
class VttReader {
public:
    explicit VttReader(const std::vector<QStringView> &lines) : m_lines(lines), m_n(qsizetype(lines.size())) {}

    Parsed read()
    {
        qsizetype i = 0;
        if (m_n > 0 && is_header(m_lines[0])) {
            // The header's other lines, up to a blank line or a time line.
            ++i;
            while (i < m_n && !is_blank(m_lines[size_t(i)]) && m_lines[size_t(i)].indexOf(arrow) < 0)
                ++i;
        }
        while (i < m_n) {
            const QStringView line = m_lines[size_t(i)];
            if (is_blank(line)) {
                ++i;
                continue;
            }
            qsizetype at = line.indexOf(arrow);
            qsizetype t = i;
            if (at < 0 && i + 1 < m_n) {
                at = m_lines[size_t(i + 1)].indexOf(arrow);
                t = i + 1;
            }
            if (at < 0) {
                // No time line in the block's first two lines: no cue.
                if (!is_comment_or_style(line))
                    m_sink.left_out(i + 1 < m_n && !is_blank(m_lines[size_t(i + 1)]) ? i + 1 : i);
                ++i;
                while (i < m_n && !is_blank(m_lines[size_t(i)]) && m_lines[size_t(i)].indexOf(arrow) < 0)
                    ++i;
                continue;
            }
            i = cue(t, t > i ? line.trimmed() : QStringView(), at);
        }
        return m_sink.take();
    }

private:
    static bool is_header(QStringView line)
    {
        return line.startsWith(QLatin1StringView("WEBVTT")) && (line.size() == 6 || line[6].isSpace());
    }

    static bool is_comment_or_style(QStringView line)
    {
        for (const char *name : {"NOTE", "STYLE", "REGION"}) {
            const QLatin1StringView n(name);
            if (line.startsWith(n) && (line.size() == n.size() || line[n.size()].isSpace()))
                return true;
        }
        return false;
    }

    qsizetype cue(qsizetype t, QStringView index, qsizetype at)
    {
        const Timing timing = parse_vtt_time_line(m_lines[size_t(t)], at);
        const std::optional<Times> &times = timing.times;
        if (times)
            m_sink.open(index, times->start, times->end);
        else
            m_sink.left_out(t, timing.fault);
        qsizetype j = t + 1;
        for (; j < m_n; ++j) {
            const QStringView line = m_lines[size_t(j)];
            // Only an empty line ends a WebVTT cue: a line of spaces is one of its lines.
            if (line.isEmpty())
                break;
            // A line holding "-->" is never cue text: it begins the next block, whose time line
            // it is, read or not.
            if (line.contains(arrow)) {
                // A number line right above a time line is the new cue's, not text.
                if (j > t + 1 && all_digits(m_lines[size_t(j - 1)].trimmed()) && time_line_arrow(line, true).at >= 0) {
                    --j;
                    if (times)
                        m_sink.drop_last_text();
                }
                break;
            }
            if (times)
                m_sink.text(line);
        }
        if (times)
            m_sink.close();
        return j;
    }

    const std::vector<QStringView> &m_lines;
    const qsizetype m_n;
    CueSink m_sink{true};
};

}  // namespace

Parsed read(const QString &text, Format format)
{
    if (format == Format::WebVtt && text.contains(QChar(0))) {
        // WebVTT reads a NUL as U+FFFD: in a time line it spoils the time, in text it shows.
        QString replaced = text;
        replaced.replace(QChar(0), QChar(0xFFFD));
        return VttReader(split_lines(replaced)).read();
    }
    const std::vector<QStringView> lines = split_lines(text);
    if (format == Format::WebVtt)
        return VttReader(lines).read();
    return SrtReader(lines).read();
}

QList<SrtCue> parse(const QString &text)
{
    return read(text, Format::Srt).cues;
}

}  // namespace srtparser
