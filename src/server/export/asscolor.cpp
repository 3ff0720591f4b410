/*
 * Reads a colour text and writes it with the bytes in ASS order: alpha, blue, green, red. The
 * rgb()/rgba() pattern is tried first, and what does not match it is taken as hex digits after any
 * leading hashes. Text that fits neither form, or has a component out of range, yields the
 * caller's fallback unchanged.
 */
#include "server/export/asscolor.h"

#include "utils/subtitle/burninrender.h"

#include <QRegularExpression>

#include <optional>

namespace videoexport {

namespace {

const QRegularExpression &rgbaPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^rgba?\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*(?:,\s*([\d.]+)\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString withoutLeadingHashes(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char('#'))
        ++i;
    return text.mid(i);
}

bool isHex(const QString &text)
{
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return false;
    return true;
}

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString assColour(int alpha, int r, int g, int b)
{
    return QStringLiteral("&H") + hex2(alpha) + hex2(b) + hex2(g) + hex2(r) + QLatin1Char('&');
}

}  // namespace

QString hex_to_ass(const QString &color_str, const QString &fallback)
{
    const QString text = color_str.trimmed();
    if (text.isEmpty())
        return fallback;
    if (const auto m = rgbaPattern().match(text); m.hasMatch()) {
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            const QString part = m.captured(i + 1);
            bool ok = false;
            // At most three digits are converted, so the number cannot overflow: 300 fails the
            // range check below, and 0255 is refused for its length.
            rgb[i] = part.size() <= 3 ? part.toInt(&ok) : -1;
            if (!ok || rgb[i] < 0 || rgb[i] > 255)
                return fallback;
        }
        int alpha = 0;
        if (m.hasCaptured(4)) {
            const std::optional<int> a = burnin::rgba_opacity(m.captured(4));
            if (!a)
                return fallback;
            // ASS alpha counts transparency, with 0 opaque, so opacity is inverted: 128 becomes
            // 127, written 7F.
            alpha = 255 - *a;
        }
        return assColour(alpha, rgb[0], rgb[1], rgb[2]);
    }
    const QString hex = withoutLeadingHashes(text);
    // A text of hashes alone leaves an empty string, which passes this test and reaches the final
    // fallback by its size.
    if (!isHex(hex))
        return fallback;
    // #FF8000 gives &H000080FF&.
    if (hex.size() == 6)
        return assColour(0, hex.mid(0, 2).toInt(nullptr, 16), hex.mid(2, 2).toInt(nullptr, 16),
                         hex.mid(4, 2).toInt(nullptr, 16));
    // Alpha comes first here and is inverted too: #80FF0000 gives &H7F0000FF&.
    if (hex.size() == 8)
        return assColour(255 - hex.mid(0, 2).toInt(nullptr, 16), hex.mid(2, 2).toInt(nullptr, 16),
                         hex.mid(4, 2).toInt(nullptr, 16), hex.mid(6, 2).toInt(nullptr, 16));
    return fallback;
}

}  // namespace videoexport
