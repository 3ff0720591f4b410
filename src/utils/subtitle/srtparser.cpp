#include "utils/subtitle/srtparser.h"

#include "utils/subtitle/subtitleutil.h"

#include <QVarLengthArray>

#include <utility>

QString SrtCue::startText() const { return subtitleutil::format_timestamp_ms(start); }
QString SrtCue::endText() const { return subtitleutil::format_timestamp_ms(end); }

namespace srtparser {

namespace {

const QLatin1StringView arrow("-->");

bool is_ascii_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool is_ascii_letter(QChar c) { return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'; }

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

bool all_digits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!is_ascii_digit(c))
            return false;
    return true;
}

// A run of 1 to `max_digits` digits (0: any count, up to 64 bits), the whole field.
std::optional<qint64> digits_value(QStringView s, qsizetype max_digits)
{
    if (!all_digits(s) || (max_digits > 0 && s.size() > max_digits))
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : s)
        if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c.unicode() - '0', &v))
            return std::nullopt;
    return v;
}

// The cue settings WebVTT defines; a time directly followed by one ends where it starts.
qsizetype settings_start(QStringView end_field)
{
    static const QLatin1StringView names[] = {QLatin1StringView("line:"), QLatin1StringView("position:"),
                                              QLatin1StringView("size:"), QLatin1StringView("align:"),
                                              QLatin1StringView("region:"), QLatin1StringView("vertical:")};
    for (qsizetype i = 0; i < end_field.size(); ++i) {
        if (!is_ascii_letter(end_field[i]))
            continue;
        for (const QLatin1StringView name : names)
            if (end_field.sliced(i).startsWith(name))
                return i;
        return -1;
    }
    return -1;
}

// Where the arrow of a line the text of a cue cannot hold stands: a time, an arrow, a time (the
// left side is only digits and time separators), so dialogue with an arrow in it stays dialogue.
// -1 for any other line.
qsizetype time_line_arrow(QStringView line)
{
    // Most text lines end here, at their first character.
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace())
        ++first;
    if (first == line.size() || !is_ascii_digit(line[first]))
        return -1;
    const qsizetype at = line.indexOf(arrow, first);
    if (at < 0)
        return -1;
    for (QChar c : line.sliced(first, at - first).trimmed())
        if (!is_ascii_digit(c) && c != u':' && c != u'.' && c != u',')
            return -1;
    return at;
}

struct Times {
    qint64 start = 0;
    qint64 end = 0;
};

// `at`: where the line's first arrow stands.
std::optional<Times> parse_time_line(QStringView line, qsizetype at, bool hours_optional)
{
    if (line.indexOf(arrow, at + arrow.size()) >= 0)
        return std::nullopt;
    const QStringView start_text = line.left(at).trimmed();
    QStringView end_text = line.sliced(at + arrow.size()).trimmed();
    qsizetype k = 0;
    while (k < end_text.size() && !end_text[k].isSpace())
        ++k;
    end_text = end_text.left(k);
    if (const qsizetype s = settings_start(end_text); s > 0)
        end_text = end_text.left(s);
    const std::optional<qint64> start = parse_time(start_text, hours_optional);
    const std::optional<qint64> end = parse_time(end_text, hours_optional);
    if (!start || !end || *end < *start)
        return std::nullopt;
    return Times{*start, *end};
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

class Reader {
public:
    explicit Reader(Format format) : m_vtt(format == Format::WebVtt) {}

    void line(QStringView line)
    {
        if (m_skip)
            return;
        if (m_in_cue) {
            if (const qsizetype at = time_line_arrow(line); at >= 0) {
                // A number line right above the time line is the new cue's, not dialogue.
                QStringView index;
                if (!m_text.isEmpty() && all_digits(m_text.last().trimmed())) {
                    index = m_text.last().trimmed();
                    m_text.removeLast();
                }
                finish_cue();
                start_cue(index, line, at);
            } else {
                m_text.append(line);
            }
            return;
        }
        const bool first_line = std::exchange(m_first_line, false);
        if (first_line && m_vtt && is_header(line))
            return;  // the header's other lines read as a block without a time line
        ++m_head_lines;
        if (const qsizetype at = line.indexOf(arrow); at >= 0) {
            start_cue(m_head_lines == 2 ? m_head.trimmed() : QStringView(), line, at);
        } else if (m_head_lines == 1) {
            m_head = line;
        } else {
            m_skip = true;  // no time line in the block's first two lines: no cue (WebVTT NOTE, STYLE, REGION)
        }
    }

    void block_end()
    {
        finish_cue();
        m_head_lines = 0;
        m_skip = false;
    }

    Parsed take() { return std::move(m_out); }

private:
    static bool is_header(QStringView line)
    {
        return line.startsWith(QLatin1StringView("WEBVTT")) && (line.size() == 6 || line[6].isSpace());
    }

    void start_cue(QStringView index, QStringView time_line, qsizetype arrow_at)
    {
        ++m_seen;
        m_head_lines = 0;
        m_in_cue = true;
        if (!m_text.isEmpty())
            m_text.resize(0);
        const std::optional<Times> times = parse_time_line(time_line, arrow_at, m_vtt);
        m_cue_ok = times.has_value();
        if (!m_cue_ok) {
            if (m_out.dropped++ == 0) {
                const std::optional<qint64> number = digits_value(index, 18);
                m_out.first_dropped = number ? qsizetype(*number) : m_seen;
            }
            return;
        }
        m_cue = SrtCue{index.toString(), times->start, times->end, QString()};
    }

    void finish_cue()
    {
        if (!m_in_cue)
            return;
        m_in_cue = false;
        if (!m_cue_ok)
            return;
        qsizetype size = 0;
        for (QStringView l : m_text)
            size += l.size() + 1;
        m_cue.content.reserve(size);
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (i > 0)
                m_cue.content += u'\n';
            const QStringView l = right_trimmed(m_text[i]);
            if (m_vtt && l.contains(u'&'))
                append_unescaped(m_cue.content, l);
            else
                m_cue.content += l;
        }
        m_out.cues.append(std::move(m_cue));
        m_cue = SrtCue();
    }

    const bool m_vtt;
    Parsed m_out;
    QStringView m_head;  // the block's first line while its second is awaited
    int m_head_lines = 0;
    QVarLengthArray<QStringView, 8> m_text;  // the open cue's text lines
    SrtCue m_cue;
    qsizetype m_seen = 0;
    bool m_in_cue = false;
    bool m_cue_ok = false;
    bool m_skip = false;
    bool m_first_line = true;
};

}  // namespace

std::optional<qint64> parse_time(QStringView text, bool hours_optional)
{
    // The seconds and their fraction are the last field; the hours the first of three.
    qsizetype frac_at = text.size() - 1;
    while (frac_at >= 0 && text[frac_at] != u',' && text[frac_at] != u'.')
        --frac_at;
    if (frac_at < 0)
        return std::nullopt;
    const QStringView clock = text.left(frac_at);
    const QStringView fraction = text.sliced(frac_at + 1);
    const qsizetype c2 = clock.lastIndexOf(u':');
    if (c2 < 0)
        return std::nullopt;
    const qsizetype c1 = clock.left(c2).lastIndexOf(u':');
    if (c1 < 0 && !hours_optional)
        return std::nullopt;
    // Without hours the minutes are at most two digits ("120:00.000" is no time); with them any
    // whole number reads, as SRT readers take it.
    const qsizetype width = c1 < 0 ? 2 : 18;
    const std::optional<qint64> hours = c1 < 0 ? std::optional<qint64>(0) : digits_value(clock.left(c1), 0);
    const std::optional<qint64> minutes = digits_value(clock.sliced(c1 + 1, c2 - c1 - 1), width);
    const std::optional<qint64> seconds = digits_value(clock.sliced(c2 + 1), width);
    if (!hours || !minutes || !seconds || !all_digits(fraction) || fraction.size() > 3)
        return std::nullopt;
    qint64 millis = 0;
    for (qsizetype k = 0; k < 3; ++k)
        millis = millis * 10 + (k < fraction.size() ? fraction[k].unicode() - '0' : 0);
    qint64 total = 0;
    qint64 part = 0;
    if (__builtin_mul_overflow(*hours, qint64(3600000), &total) || __builtin_mul_overflow(*minutes, qint64(60000), &part) ||
        __builtin_add_overflow(total, part, &total) || __builtin_mul_overflow(*seconds, qint64(1000), &part) ||
        __builtin_add_overflow(total, part, &total) || __builtin_add_overflow(total, millis, &total))
        return std::nullopt;
    return total;
}

Parsed read(const QString &text, Format format)
{
    Reader reader(format);
    // Lines end at LF, CR LF or a lone CR; form feed and vertical tab are white space.
    QStringView all(text);
    if (all.startsWith(QChar(0xFEFF)))
        all = all.sliced(1);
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
            reader.block_end();
        else
            reader.line(line);
    }
    reader.block_end();
    return reader.take();
}

QList<SrtCue> parse(const QString &text)
{
    return read(text, Format::Srt).cues;
}

}  // namespace srtparser
