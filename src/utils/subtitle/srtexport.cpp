/*
 * Renders subtitle rows as numbered cues or as bracketed one-line entries. The style text is
 * resolved to a layout once, and each row then passes through the same text routine that the
 * single-cue function uses, so both give the same wording. Output is appended to one string with
 * its space reserved up front.
 */
#include "utils/subtitle/srtexport.h"

#include "utils/subtitle/subtitleutil.h"

namespace srtexport {

namespace {

enum class Layout { TranslationFirst, SourceFirst, TranslationOnly, SourceOnly };

// Matches by substring, so the style may carry other text around the keyword; the first test that
// hits decides.
Layout layout_of(const QString &style)
{
    if (style.contains(QStringLiteral("译文在上")))
        return Layout::TranslationFirst;
    if (style.contains(QStringLiteral("原文在上")))
        return Layout::SourceFirst;
    if (style.contains(QStringLiteral("仅译文")))
        return Layout::TranslationOnly;
    return Layout::SourceOnly;
}

// Appends the cue text; a line break inside becomes `lineBreak`.
void append_text(QString &out, QStringView text, QChar lineBreak)
{
    if (lineBreak == u'\n') {
        out += text;
        return;
    }
    for (QChar c : text)
        out += c == u'\n' ? lineBreak : c;
}

// With only one text present, the two-line layouts write that one alone, without an empty line
// beside it. A null second view means there is no second line.
void append_cue_text(QString &out, Layout layout, QStringView o, QStringView t, QChar lineBreak = u'\n')
{
    const bool both = !o.isEmpty() && !t.isEmpty();
    QStringView first = o, second;
    switch (layout) {
    case Layout::TranslationFirst:
        first = both || !t.isEmpty() ? t : o;
        second = both ? o : QStringView();
        break;
    case Layout::SourceFirst:
        first = both || !o.isEmpty() ? o : t;
        second = both ? t : QStringView();
        break;
    // Falls back to the source when the translation is empty; the source-only layout has no such
    // fallback and leaves the cue text empty.
    case Layout::TranslationOnly: first = t.isEmpty() ? o : t; break;
    case Layout::SourceOnly: break;
    }
    append_text(out, first, lineBreak);
    if (!second.isNull()) {
        out += lineBreak;
        append_text(out, second, lineBreak);
    }
}

// The view points into the optional's string, so the row must outlive its use.
QStringView view_of(const std::optional<QString> &s) { return s ? QStringView(*s) : QStringView(); }

}  // namespace

QString cue_text(const QString &style, const QString &source, const QString &translation)
{
    QString out;
    append_cue_text(out, layout_of(style), source, translation);
    return out;
}

QString build(const QList<srt_row> &rows, const QString &format, const QString &style)
{
    if (rows.isEmpty())
        return {};
    const Layout layout = layout_of(style);
    qsizetype size = 16;
    for (const srt_row &r : rows)
        size += r.text.size() + view_of(r.translation).size() + 48;
    QString out;
    out.reserve(size);
    if (format == QLatin1String("txt")) {
        for (const srt_row &r : rows) {
            out += u'[';
            out += view_of(r.start);
            out += QLatin1String(" -> ");
            out += view_of(r.end);
            out += QLatin1String("] ");
            // A space replaces line breaks here, and also separates the two texts, so each cue
            // text stays on one line.
            append_cue_text(out, layout, r.text, view_of(r.translation), u' ');
            out += u'\n';
        }
        return out;
    }
    // A format other than "txt" and "vtt" takes the same path as "srt".
    const bool vtt = format == QLatin1String("vtt");
    if (vtt)
        out += QLatin1String("WEBVTT\n\n");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srt_row &r = rows[i];
        if (i > 0)
            out += QLatin1String("\n\n");
        // Numbers follow the list position from 1, not the row's own number.
        out += QString::number(i + 1);
        out += u'\n';
        subtitleutil::append_time_for_export(out, view_of(r.start), vtt);
        out += QLatin1String(" --> ");
        subtitleutil::append_time_for_export(out, view_of(r.end), vtt);
        out += u'\n';
        append_cue_text(out, layout, r.text, view_of(r.translation));
    }
    // Blank lines are written only between cues, so the last one ends with a single line break.
    out += u'\n';
    return out;
}

}  // namespace srtexport
