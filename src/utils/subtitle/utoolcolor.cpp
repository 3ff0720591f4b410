/*
 * Decides whether a colour value would show nothing, trying each notation in turn: no value,
 * keyword, hex, then function form. Text is trimmed and lowercased first, so case and outer spaces
 * do not matter. Text whose alpha is absent or unreadable counts as visible.
 */
#include "utils/subtitle/utoolcolor.h"

#include <QRegularExpression>

namespace utool {

bool is_color_transparent(const QVariant &color_str)
{
    if (!color_str.isValid() || color_str.isNull())
        return true;
    if (color_str.typeId() != QMetaType::QString)
        return false;
    const QString s = color_str.toString().trimmed().toLower();
    if (s.isEmpty() || s == QLatin1String("transparent"))
        return true;
    if (s.startsWith(QLatin1Char('#'))) {
        qsizetype i = 0;
        while (i < s.size() && s[i] == QLatin1Char('#'))
            ++i;
        const QString hex = s.mid(i);
        // The alpha comes last (RRGGBBAA / RGBA), unlike Qt's #AARRGGBB.
        QString alpha;
        // "#ff000000" has alpha "00" and is transparent, "#f008" has alpha "8" and is not; six or
        // three digits carry no alpha.
        if (hex.size() == 8)
            alpha = hex.right(2);
        else if (hex.size() == 4)
            alpha = hex.right(1);
        else
            return false;
        bool ok = false;
        const int a = alpha.toInt(&ok, 16);
        return ok && a == 0;
    }
    static const QRegularExpression rgba(QStringLiteral("^rgba?\\s*\\(([^)]+)\\)$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const auto m = rgba.match(s);
    if (!m.hasMatch())
        return false;
    const QStringList parts = m.captured(1).split(QLatin1Char(','));
    // The pattern also accepts "rgb(", but only four parts include an alpha: "rgba(0, 0, 0, 0.0)"
    // is transparent.
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const double a = parts[3].trimmed().toDouble(&ok);
    return ok && a == 0.0;
}

}  // namespace utool
