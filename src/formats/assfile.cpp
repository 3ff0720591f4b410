#include "formats/assfile.h"

#include <QStringList>

namespace assfile {

bool fits_style_field(QStringView text)
{
    return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

std::optional<QString> ass_header(const Style &s)
{
    if (!fits_style_field(s.family))
        return std::nullopt;
    const auto boolField = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    const QStringList fields{QStringLiteral("CustomStyle"),
                             s.family,
                             QString::number(s.font_size),
                             s.primary_colour,
                             QStringLiteral("&H000000FF&"),
                             s.outline_colour,
                             QStringLiteral("&H00000000&"),
                             boolField(s.bold),
                             boolField(s.italic),
                             boolField(s.underline),
                             QStringLiteral("0"),
                             QStringLiteral("100"),
                             QStringLiteral("100"),
                             QStringLiteral("0"),
                             QStringLiteral("0"),
                             QString::number(s.border_style),
                             QString::number(s.outline),
                             QStringLiteral("0"),
                             QString::number(s.alignment),
                             QStringLiteral("10"),
                             QStringLiteral("10"),
                             QString::number(s.margin_v),
                             QStringLiteral("1")};
    const QStringList lines{
        QStringLiteral("[Script Info]"),
        QStringLiteral("ScriptType: v4.00+"),
        QStringLiteral("Collisions: Normal"),
        QStringLiteral("PlayResX: %1").arg(s.play_res_x),
        QStringLiteral("PlayResY: %1").arg(s.play_res_y),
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

QByteArray ass_file_bytes(const QString &ass_text)
{
    // A NUL of a subtitle line would end the line for libass: it is no text.
    QByteArray bytes = ass_text.toUtf8();
    bytes.removeIf([](char c) { return c == '\0'; });
    return QByteArrayLiteral("\xEF\xBB\xBF") + bytes;
}

}  // namespace assfile
