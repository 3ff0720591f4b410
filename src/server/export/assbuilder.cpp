#include "server/export/assbuilder.h"

#include "server/export/asscolor.h"
#include "utils/records/expstylejson.h"
#include "utils/subtitle/burninrender.h"
#include "utils/subtitle/fonts.h"

#include <QStringList>

namespace videoexport {

namespace style = records::expstylejson;

std::optional<QString> ass_header(records::RecordRef s)
{
    // A style line has no quoting: a comma in the name would shift every later field.
    const QString font = style::font_name(s);
    if (font.contains(QLatin1Char(',')) || font.contains(QLatin1Char('\n')) || font.contains(QLatin1Char('\r')))
        return std::nullopt;
    const auto boolField = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    // The border case is the preview's too.
    const burnin::Border border = burnin::border(style::bg_color_hex(s), style::outline_color_hex(s), style::outline_width(s));
    const QString black = QStringLiteral("&H00000000&");
    QString outlineColour = black;
    if (border.kind == burnin::Border::Kind::box)
        outlineColour = hex_to_ass(style::bg_color_hex(s), black);
    else if (border.kind == burnin::Border::Kind::outline)
        outlineColour = hex_to_ass(style::outline_color_hex(s), black);
    // The family the preview drew with: the renderer would pick its own stand-in for a missing one.
    const QStringList fields{QStringLiteral("CustomStyle"),
                             utool::installed_font_family(font),
                             QString::number(style::font_size(s)),
                             hex_to_ass(style::color_hex(s), QStringLiteral("&H00FFFFFF&")),
                             QStringLiteral("&H000000FF&"),
                             outlineColour,
                             QStringLiteral("&H00000000&"),
                             boolField(style::is_bold(s)),
                             boolField(style::is_italic(s)),
                             boolField(style::is_underline(s)),
                             QStringLiteral("0"),
                             QStringLiteral("100"),
                             QStringLiteral("100"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QString::number(border.border_style()),
                             QString::number(border.width),
                             QStringLiteral("0"),
                             QString::number(style::alignment(s)),
                             QStringLiteral("10"),
                             QStringLiteral("10"),
                             QString::number(style::margin_v(s)),
                             QStringLiteral("1")};
    const QStringList lines{
        QStringLiteral("[Script Info]"),
        QStringLiteral("ScriptType: v4.00+"),
        QStringLiteral("Collisions: Normal"),
        QStringLiteral("PlayResX: %1").arg(burnin::play_res_x),
        QStringLiteral("PlayResY: %1").arg(burnin::play_res_y),
        QStringLiteral("[V4+ Styles]"),
        QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
                       "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
                       "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding"),
        QStringLiteral("Style: ") + fields.join(QLatin1Char(',')),
        QStringLiteral("[Events]"),
        QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ass_escape(const QString &line)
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

std::optional<QString> ass_text(const QString &origin_line_, const QString &trans_line_, qint64 styleindex)
{
    const QString origin_line = ass_escape(origin_line_);
    const QString trans_line = ass_escape(trans_line_);
    QStringList shown;
    if (trans_line.isEmpty())
        shown = {origin_line};
    else if (styleindex == style::translation_above)
        shown = {trans_line, origin_line};
    else if (styleindex == style::translation_only)
        shown = {trans_line};
    else if (styleindex == style::source_above)
        shown = {origin_line, trans_line};
    else if (styleindex == style::source_only)
        shown = {origin_line};
    const QString text = shown.join(QStringLiteral("\\N"));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString ass_dialogue(const QString &start, const QString &end, const QString &text)
{
    return QStringLiteral("Dialogue: 0,") + start + QLatin1Char(',') + end + QStringLiteral(",CustomStyle,,0,0,0,,") + text;
}

namespace {

// "00:00:01,500" -> "00:00:01.50": the third millisecond digit is cut, not rounded.
QString centiseconds(QString time)
{
    time = time.trimmed();
    const qsizetype dot = time.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && time.size() - dot - 1 > 2)
        time.chop(1);
    return time;
}

}  // namespace

std::optional<QString> srt_to_ass_events(const QString &srt_text, qint64 styleindex)
{
    QString text = srt_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString events;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString line = lines[i].trimmed();
        if (!line.contains(QLatin1String("-->"))) {
            ++i;
            continue;
        }
        const QStringList times = QString(line).replace(QLatin1Char(','), QLatin1Char('.')).split(QStringLiteral(" --> "));
        if (times.size() != 2)
            return std::nullopt;
        QStringList textLines;
        ++i;
        while (i < lines.size() && !lines[i].trimmed().isEmpty())
            textLines << lines[i++].trimmed();
        ++i;  // the blank line that ended the cue
        std::optional<QString> shown;
        if (textLines.size() >= 2)
            shown = ass_text(textLines[1], textLines[0], styleindex);
        else if (textLines.size() == 1)
            shown = ass_escape(textLines[0]);
        if (shown && !shown->isEmpty())
            events += ass_dialogue(centiseconds(times[0]), centiseconds(times[1]), *shown) + QLatin1Char('\n');
    }
    return events;
}

namespace {

QString escaped(const QString &text, const QString &specials)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (specials.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

QString ass_filter(const QString &ass_path)
{
    // First the option value (its separators and quote), then the graph (links, chains, filters).
    const QString optionLevel = escaped(ass_path, QStringLiteral("\\':="));
    return QStringLiteral("ass=") + escaped(optionLevel, QStringLiteral("\\'[],;"));
}

QByteArray ass_file_bytes(const QString &ass_text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + ass_text.toUtf8();
}

}  // namespace videoexport
