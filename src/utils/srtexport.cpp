/*
 * Builds the whole text of a subtitle export from rows, as plain text, SRT or WebVTT. build() lays
 * out times and numbering, and asks cue_text() for what each cue shows according to the chosen
 * style. Neither keeps any state, and writing the result to disk is left to the caller.
 */
#include "utils/srtexport.h"

#include "utils/subtitleutil.h"

#include <QStringList>

namespace srtexport {

// The style is matched by the phrase it contains, so extra words around it do no harm. The three
// named layouts fall back to whichever text is present; any other style gives the source alone,
// even when it is empty.
QString cue_text(const QString &style, const QString &source, const QString &translation)
{
    const QString &o = source;
    const QString &t = translation;
    const bool both = !o.isEmpty() && !t.isEmpty();
    if (style.contains(QStringLiteral("译文在上")))
        return both ? t + u'\n' + o : (t.isEmpty() ? o : t);
    if (style.contains(QStringLiteral("原文在上")))
        return both ? o + u'\n' + t : (o.isEmpty() ? t : o);
    if (style.contains(QStringLiteral("仅译文")))
        return t.isEmpty() ? o : t;
    return o;
}

// No rows give an empty string, without even the WebVTT header. Any format other than exactly
// "txt" or "vtt" is written as SRT.
QString build(const QList<srt_row> &rows, const QString &format, const QString &style)
{
    if (rows.isEmpty())
        return {};
    QStringList parts;
    if (format == QLatin1String("txt")) {
        for (const srt_row &r : rows) {
            QString text = cue_text(style, r.text, r.translation.value_or(QString()));
            // A two-line cue is put on one line, since each line of this format stands for one
            // row.
            text.replace(u'\n', u' ');
            parts.append(u'[' + r.start.value_or(QString()) + QLatin1String(" -> ")
                         + r.end.value_or(QString()) + QLatin1String("] ") + text);
        }
        return parts.join(u'\n') + u'\n';
    }
    const QString timeFormat = format == QLatin1String("vtt") ? QStringLiteral("vtt") : QStringLiteral("srt");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srt_row &r = rows[i];
        // Cues are numbered from 1 by position; the row's own number is not used.
        parts.append(QString::number(i + 1) + u'\n'
                     + subtitleutil::format_time_for_export(r.start.value_or(QString()), timeFormat)
                     + QLatin1String(" --> ")
                     + subtitleutil::format_time_for_export(r.end.value_or(QString()), timeFormat) + u'\n'
                     + cue_text(style, r.text, r.translation.value_or(QString())));
    }
    // The join puts a blank line between cues, which is what ends a cue in both formats; the last
    // one gets a single line break.
    const QString body = parts.join(QLatin1String("\n\n")) + u'\n';
    return timeFormat == QLatin1String("vtt") ? QStringLiteral("WEBVTT\n\n") + body : body;
}

}  // namespace srtexport
