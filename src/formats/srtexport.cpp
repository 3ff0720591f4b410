#include "formats/srtexport.h"

#include "formats/cuemarkup.h"
#include "formats/srttags.h"
#include "formats/srttime.h"

#include <QStringEncoder>

#include <charconv>
#include <cstring>

namespace srtexport {

namespace {

enum class Format { Srt, WebVtt, Txt };

// The layouts write into one of two outputs: text with "\n" line ends, or the file's bytes.
class TextOut {
public:
    explicit TextOut(qsizetype capacity) { m_out.reserve(capacity); }
    void ascii(QLatin1StringView s) { m_out += s; }
    void ascii(char c) { m_out += QLatin1Char(c); }
    void line_end() { m_out += u'\n'; }
    // A line break inside `text` becomes `lineBreak`.
    void text(QStringView text, QChar lineBreak = u'\n')
    {
        if (lineBreak == u'\n') {
            m_out += text;
            return;
        }
        for (QChar c : text)
            m_out += c == u'\n' ? lineBreak : c;
    }
    QString take() { return std::move(m_out); }

private:
    QString m_out;
};

// UTF-8 as QString::toUtf8 gives it, each "\n" written as CR LF. `capacity` is at least 3 bytes
// per UTF-16 unit written (5 for WebVTT's references), so the buffer is allocated once.
class CrlfUtf8Out {
public:
    explicit CrlfUtf8Out(qsizetype capacity)
        : m_out(capacity, Qt::Uninitialized), m_at(m_out.data()),
          m_encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless)
    {
    }
    void ascii(QLatin1StringView s)
    {
        std::memcpy(m_at, s.data(), size_t(s.size()));
        m_at += s.size();
    }
    void ascii(char c) { *m_at++ = c; }
    void line_end()
    {
        *m_at++ = '\r';
        *m_at++ = '\n';
    }
    void text(QStringView text, QChar lineBreak = u'\n')
    {
        while (!text.isEmpty()) {
            const qsizetype at = text.indexOf(u'\n');
            encode(at < 0 ? text : text.first(at));
            if (at < 0)
                return;
            if (lineBreak == u'\n')
                line_end();
            else
                ascii(char(lineBreak.unicode()));
            text = text.sliced(at + 1);
        }
    }
    QByteArray take()
    {
        m_out.truncate(m_at - m_out.constData());
        return std::move(m_out);
    }

private:
    void encode(QStringView piece)
    {
        char *const from = m_at;
        m_at = m_encoder.appendToBuffer(m_at, piece);
        if (!m_encoder.hasError())
            return;
        // A lone surrogate: toUtf8 writes '?' where the encoder writes U+FFFD.
        m_encoder.resetState();
        const QByteArray same = piece.toUtf8();
        std::memcpy(from, same.constData(), size_t(same.size()));
        m_at = from + same.size();
    }

    QByteArray m_out;
    char *m_at;
    QStringEncoder m_encoder;
};

QStringView view_of(const std::optional<QString> &s) { return s ? QStringView(*s) : QStringView(); }

// Cue text as WebVTT holds it: its own markup stays, SRT's font and strike-out are left out, and
// every other "&", "<" and ">" is a character reference, so no reader cuts the text, takes text for
// a tag or finds "-->" in it.
QString vtt_cue_text(QStringView text)
{
    if (!text.contains(u'&') && !text.contains(u'<') && !text.contains(u'>'))
        return text.toString();
    QString out;
    out.reserve(text.size() + 16);
    const auto escape = [&out](QStringView t) {
        for (QChar c : t) {
            if (c == u'&')
                out += QLatin1StringView("&amp;");
            else if (c == u'<')
                out += QLatin1StringView("&lt;");
            else if (c == u'>')
                out += QLatin1StringView("&gt;");
            else
                out += c;
        }
    };
    srttags::scan(text, [&](const srttags::Piece &p) {
        using Kind = srttags::Piece::Kind;
        if (p.kind == Kind::Font || p.kind == Kind::Strike)
            return;
        if (p.kind == Kind::Text || p.text.contains(QLatin1StringView("--")))
            return escape(p.text);
        // WebVTT names are lower case.
        const qsizetype head = p.name.isEmpty() ? 0 : (p.closing ? 2 : 1) + p.name.size();
        out += p.text.left(head).toString().toLower();
        out += p.text.sliced(head);
    });
    return out;
}

// Cue text as SRT holds it: its own markup stays, WebVTT's (voices, classes, timestamps) is left out.
QString srt_cue_text(QStringView text)
{
    if (!text.contains(u'<'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    srttags::scan(text, [&out](const srttags::Piece &p) {
        if (p.kind != srttags::Piece::Kind::WebVtt)
            out += p.text;
    });
    return out;
}

// The row's cue as the format holds it, by the one rule of what is shown (cuemarkup). SRT keeps a
// position code at the cue's start, as its readers place it; WebVTT and TXT have no such text.
template <typename Out>
void append_cue(Out &out, cuemarkup::Layout layout, QStringView o, QStringView t, Format format)
{
    const cuemarkup::Cue cue = cuemarkup::cue(layout, o, t);
    const QChar lineBreak = format == Format::Txt ? u' ' : u'\n';
    if (format == Format::Srt && cue.position > 0 && !cue.fields.isEmpty()) {
        out.ascii(QLatin1StringView("{\\an"));
        out.ascii(char('0' + cue.position));
        out.ascii('}');
    }
    for (qsizetype i = 0; i < cue.fields.size(); ++i) {
        if (i > 0) {
            if (format == Format::Txt)
                out.ascii(' ');
            else
                out.line_end();
        }
        const QString &field = cue.fields[i];
        switch (format) {
        case Format::Srt: out.text(srt_cue_text(field), lineBreak); break;
        case Format::WebVtt: out.text(vtt_cue_text(field), lineBreak); break;
        case Format::Txt: out.text(field, lineBreak); break;
        }
    }
}

// Room in bytes for everything a format writes: 3 bytes a UTF-16 unit, and in WebVTT 5 for the
// "&amp;" an "&" becomes.
qsizetype capacity_for(const QList<srtrow::srt_row> &rows, const QString &format)
{
    qsizetype units = 16;
    for (const srtrow::srt_row &r : rows)
        units += r.text.size() + view_of(r.translation).size() + view_of(r.start).size() + view_of(r.end).size() + 64;
    return units * (format == QLatin1String("vtt") ? 5 : 3);
}

template <typename Out>
void write_rows(Out &out, const QList<srtrow::srt_row> &rows, const QString &format, const QString &style)
{
    const cuemarkup::Layout layout = cuemarkup::layout_of_text(style);
    if (format == QLatin1String("txt")) {
        for (const srtrow::srt_row &r : rows) {
            out.ascii('[');
            out.text(view_of(r.start));
            out.ascii(QLatin1StringView(" -> "));
            out.text(view_of(r.end));
            out.ascii(QLatin1StringView("] "));
            append_cue(out, layout, r.text, view_of(r.translation), Format::Txt);
            out.line_end();
        }
        return;
    }
    const bool vtt = format == QLatin1String("vtt");
    if (vtt) {
        out.ascii(QLatin1StringView("WEBVTT"));
        out.line_end();
        out.line_end();
    }
    QString time;  // one cue's times at a time; truncate keeps its buffer, clear would free it
    time.reserve(64);
    char number[24];
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srtrow::srt_row &r = rows[i];
        if (i > 0) {
            out.line_end();
            out.line_end();
        }
        const auto written = std::to_chars(number, number + sizeof number, i + 1);
        out.ascii(QLatin1StringView(number, written.ptr));
        out.line_end();
        time.truncate(0);
        srttime::append_time_for_export(time, view_of(r.start), vtt);
        time += QLatin1StringView(" --> ");
        srttime::append_time_for_export(time, view_of(r.end), vtt);
        out.text(time);
        out.line_end();
        append_cue(out, layout, r.text, view_of(r.translation), vtt ? Format::WebVtt : Format::Srt);
    }
    out.line_end();
}

}  // namespace

QString cue_text(const QString &style, const QString &source, const QString &translation)
{
    TextOut out(source.size() + translation.size() + 8);
    append_cue(out, cuemarkup::layout_of_text(style), source, translation, Format::Srt);
    return out.take();
}

QString build(const QList<srtrow::srt_row> &rows, const QString &format, const QString &style)
{
    if (rows.isEmpty())
        return {};
    TextOut out(capacity_for(rows, format) / 3);
    write_rows(out, rows, format, style);
    return out.take();
}

QByteArray build_crlf_utf8(const QList<srtrow::srt_row> &rows, const QString &format, const QString &style,
                           bool final_line_break)
{
    if (rows.isEmpty())
        return {};
    CrlfUtf8Out out(capacity_for(rows, format));
    write_rows(out, rows, format, style);
    QByteArray bytes = out.take();
    // NUL is no subtitle text, and readers stop at it; in UTF-8 no other character holds the byte.
    bytes.removeIf([](char c) { return c == '\0'; });
    if (!final_line_break && bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    return bytes;
}

}  // namespace srtexport
