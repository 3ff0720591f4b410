/*
 * Turns a subtitle style record into an ASS header and a path into ffmpeg filter text. The header
 * part checks the font name first, lets the shared border rule pick box, outline or neither,
 * converts the colours, and hands one filled style to assfile for writing. The filter part is
 * independent of it and only escapes text.
 */
#include "server/export/assbuilder.h"

#include "formats/assfile.h"
#include "server/export/asscolor.h"
#include "utils/records/expstylejson.h"
#include "utils/subtitle/burninrender.h"
#include "utils/subtitle/fonts.h"

namespace videoexport {

namespace style = records::expstylejson;

std::optional<QString> ass_header(records::RecordRef s)
{
    const QString font = style::font_name(s);
    if (!assfile::fits_style_field(font))
        return std::nullopt;
    // The border case is the preview's too.
    const burnin::Border border = burnin::border(style::bg_color_hex(s), style::outline_color_hex(s), style::outline_width(s));
    const QString black = QStringLiteral("&H00000000&");
    QString outlineColour = black;
    // ASS fills an opaque box with the outline colour, so the background colour goes into that
    // field. With neither kind the field stays black.
    if (border.kind == burnin::Border::Kind::box)
        outlineColour = hex_to_ass(style::bg_color_hex(s), black);
    else if (border.kind == burnin::Border::Kind::outline)
        outlineColour = hex_to_ass(style::outline_color_hex(s), black);
    assfile::Style ass;
    // The family the preview drew with: the renderer would pick its own stand-in for a missing one.
    ass.family = utool::installed_font_family(font);
    ass.font_size = style::font_size(s);
    ass.primary_colour = hex_to_ass(style::color_hex(s), QStringLiteral("&H00FFFFFF&"));
    ass.outline_colour = outlineColour;
    ass.bold = style::is_bold(s);
    ass.italic = style::is_italic(s);
    ass.underline = style::is_underline(s);
    ass.border_style = border.border_style();
    ass.outline = border.width;
    ass.alignment = style::alignment(s);
    ass.margin_v = style::margin_v(s);
    ass.play_res_x = burnin::play_res_x;
    ass.play_res_y = burnin::play_res_y;
    return assfile::ass_header(ass);
}

namespace {

QString escaped(const QString &text, const QString &specials)
{
    QString out;
    // Twice the length covers the worst case, in which each character gets a backslash.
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
    // The graph parser unescapes first, so its escaping must be applied last and also cover the
    // backslashes of the first pass: C:/a.ass becomes C\:/a.ass and then C\\:/a.ass.
    return QStringLiteral("ass=") + escaped(optionLevel, QStringLiteral("\\'[],;"));
}

}  // namespace videoexport
