#include "server/export/assbuilder.h"

#include "server/export/asscolor.h"
#include "server/export/exporttext.h"
#include "utils/records/expstylejson.h"
#include "utils/subtitle/burninrender.h"
#include "utils/subtitle/fontcolor.h"
#include "utils/subtitle/fonts.h"
#include "utils/subtitle/srtparser.h"
#include "utils/subtitle/srttags.h"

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
    const QString origin = ass_styled(origin_line);
    const QString trans = ass_styled(trans_line);
    // One text is shown whatever the layout: no blank line beside it, nothing lost under "source only".
    QStringList shown;
    if (origin.isEmpty() || trans.isEmpty())
        shown = {origin.isEmpty() ? trans : origin};
    else if (styleindex == style::translation_above)
        shown = {trans, origin};
    else if (styleindex == style::translation_only)
        shown = {trans};
    else if (styleindex == style::source_above)
        shown = {origin, trans};
    else if (styleindex == style::source_only)
        shown = {origin};
    const QString text = shown.join(QStringLiteral("\\N"));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString ass_dialogue(const QString &start, const QString &end, const QString &text)
{
    return QStringLiteral("Dialogue: 0,") + start + QLatin1Char(',') + end + QStringLiteral(",CustomStyle,,0,0,0,,") + text;
}

AssEvents rows_to_ass_events(const QList<srt_row> &rows, qint64 styleindex)
{
    AssEvents out;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srt_row &r = rows[i];
        const std::optional<qint64> start = srtparser::parse_time(r.start.value_or(QString()).trimmed());
        const std::optional<qint64> end = srtparser::parse_time(r.end.value_or(QString()).trimmed());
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
    // A NUL of a subtitle line would end the line for libass: it is no text.
    QByteArray bytes = ass_text.toUtf8();
    bytes.removeIf([](char c) { return c == '\0'; });
    return QByteArrayLiteral("\xEF\xBB\xBF") + bytes;
}

}  // namespace videoexport
