#include "formats/asstext.h"

#include "formats/cuemarkup.h"
#include "formats/fontcolor.h"
#include "formats/srttags.h"
#include "formats/srttime.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace asstext {

QString ass_time(qint64 ms)
{
    const qint64 total = ms > 0 ? ms / 10 + (ms % 10 >= 5 ? 1 : 0) : 0;
    const qint64 cs = total % 100;
    const qint64 whole = total / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(whole / 3600)
        .arg((whole % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(cs, 2, 10, QLatin1Char('0'));
}

QString seconds_to_time(double seconds)
{
    // Beyond any video's length (and NaN) the time is clamped before it becomes a whole number.
    constexpr double kMaxSeconds = 1e12;
    if (!(seconds > 0))
        return ass_time(0);
    return ass_time(qint64(std::llround(std::min(seconds, kMaxSeconds) * 1000)));
}

QString ass_escape(QStringView line)
{
    // libass reads "\{" and "\}" as literal braces; a backslash followed by a word joiner is no
    // escape, so a typed "\N" or "\h" stays text. Typed line breaks stay line breaks.
    QString out;
    out.reserve(line.size() + 8);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\u2060");
        else if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < line.size() && line[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\N");
        } else
            out += c;
    }
    return out;
}

QString ass_styled(QStringView text)
{
    using Kind = srttags::Piece::Kind;
    QString out;
    out.reserve(text.size() + 16);
    QStringList colors;  // the open font colours, innermost last
    bool styled = false;
    srttags::scan(text, [&](const srttags::Piece &p) {
        const auto flag = [&](char tag) {
            out += QStringLiteral("{\\") + QLatin1Char(tag) + QLatin1Char(p.closing ? '0' : '1') + QLatin1Char('}');
            styled = true;
        };
        switch (p.kind) {
        case Kind::Text: out += ass_escape(p.text); break;
        case Kind::Italic: flag('i'); break;
        case Kind::Bold: flag('b'); break;
        case Kind::Underline: flag('u'); break;
        case Kind::Strike: flag('s'); break;
        case Kind::Font:
            if (p.closing) {
                if (colors.isEmpty())
                    break;
                colors.removeLast();
                out += colors.isEmpty() ? QStringLiteral("{\\c}") : QStringLiteral("{\\c") + colors.last() + u'}';
            } else if (const std::optional<unsigned> rgb = fontcolor::rgb(p.color)) {
                // \c takes &HBBGGRR&.
                const unsigned bgr = ((*rgb & 0xFF) << 16) | (*rgb & 0xFF00) | ((*rgb >> 16) & 0xFF);
                const QString colour = QStringLiteral("&H%1&").arg(bgr, 6, 16, QLatin1Char('0')).toUpper();
                colors.append(colour);
                out += QStringLiteral("{\\c") + colour + u'}';
                styled = true;
            }
            break;
        case Kind::WebVtt: break;
        }
    });
    // A tag left open styles only its own field.
    if (styled)
        out += QStringLiteral("{\\r}");
    return out;
}

std::optional<QString> ass_text(const QString &origin_line, const QString &trans_line, qint64 styleindex)
{
    const cuemarkup::Cue cue = cuemarkup::cue(cuemarkup::layout_of_index(styleindex), origin_line, trans_line);
    if (cue.fields.isEmpty())
        return std::nullopt;
    QStringList shown;
    for (const QString &field : cue.fields)
        shown.append(ass_styled(field));
    // The position is the one override taken from the text.
    const QString place = cue.position > 0 ? QStringLiteral("{\\an%1}").arg(cue.position) : QString();
    return place + shown.join(QStringLiteral("\\N"));
}

QString ass_dialogue(const QString &start, const QString &end, const QString &text)
{
    return QStringLiteral("Dialogue: 0,") + start + QLatin1Char(',') + end + QStringLiteral(",CustomStyle,,0,0,0,,") + text;
}

AssEvents rows_to_ass_events(const QList<srtrow::srt_row> &rows, qint64 styleindex)
{
    AssEvents out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srtrow::srt_row &r = rows[i];
        const std::optional<qint64> start = srttime::parse_time(r.start.value_or(QString()).trimmed());
        const std::optional<qint64> end = srttime::parse_time(r.end.value_or(QString()).trimmed());
        if (!start || !end || *end < *start) {
            if (out.left_out++ == 0)
                out.first_left_out = int(i + 1);
            continue;
        }
        const std::optional<QString> shown = ass_text(r.text, r.translation.value_or(QString()), styleindex);
        if (shown)
            out.events += ass_dialogue(ass_time(*start), ass_time(*end), *shown) + QLatin1Char('\n');
    }
    return out;
}

}  // namespace asstext
