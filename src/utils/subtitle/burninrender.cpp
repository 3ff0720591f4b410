/*
 * Works out the sizes, opacity and border case of a burned-in subtitle style. The functions are
 * pure calculations; border() relies on is_valid_color() to decide which of the two colours
 * counts, while the scales are applied separately by the caller.
 */
#include "utils/subtitle/burninrender.h"

#include <QRegularExpression>

#include <cmath>

namespace burnin {

// A frame 1080 high gives 1.5, one 360 high gives 0.5.
double style_scale(double frame_height) { return frame_height / play_res_y; }

double border_scale(double frame_height, qint64 video_height)
{
    return video_height > 0 ? frame_height / double(video_height) : 1.0;
}

std::optional<int> rgba_opacity(const QString &fourth)
{
    bool ok = false;
    const double a = fourth.toDouble(&ok);
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!ok || !(a >= 0 && a <= 255))
        return std::nullopt;
    const double on_scale = a <= 1 ? a * 255 : a;
    // Rounded as its inverse, the ASS alpha, is rounded (half to even), so both agree to the unit.
    return 255 - int(std::nearbyint(255 - on_scale));
}

bool is_valid_color(const QString &color_str)
{
    const QString text = color_str.trimmed();
    if (text.isEmpty())
        return false;
    static const QRegularExpression rgba(
        QStringLiteral(R"(^rgba?\(\s*\d+\s*,\s*\d+\s*,\s*\d+\s*(?:,\s*([\d.]+)\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rgba.match(text);
    if (m.hasMatch() && m.hasCaptured(1)) {
        bool ok = false;
        if (m.captured(1).toDouble(&ok) == 0.0 && ok)
            return false;
    }
    qsizetype hashes = 0;
    while (hashes < text.size() && text[hashes] == QLatin1Char('#'))
        ++hashes;
    // "00FFFFFF" and "#00FFFFFF" are both transparent, while "#00FF00" has six digits and counts
    // as a colour.
    const QString digits = text.mid(hashes);
    // Only the first pair of #AARRGGBB is the opacity: #FF000000 is opaque black.
    return !(digits.size() == 8 && digits.startsWith(QLatin1String("00")));
}

// The background is tested first because it wins over the outline. A negative width is treated
// like 0.
Border border(const QString &bg_color_hex, const QString &outline_color_hex, qint64 outline_width)
{
    if (is_valid_color(bg_color_hex))
        return {Border::Kind::box, outline_width > 0 ? outline_width : 4};
    if (is_valid_color(outline_color_hex))
        return {Border::Kind::outline, outline_width > 0 ? outline_width : 2};
    return {Border::Kind::none, 0};
}

}  // namespace burnin
