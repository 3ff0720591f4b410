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
