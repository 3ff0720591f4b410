#include "utils/subtitle/fonts.h"

#include <QFontDatabase>

#include <algorithm>

namespace utool {

QStringList order_font_families(const QStringList &families)
{
    std::vector<std::pair<QList<uint>, QString>> kept;
    for (const QString &name : families) {
        if (!name.trimmed().isEmpty())
            kept.emplace_back(name.toUcs4(), name);
    }
    // UTF-16 order differs from code-point order beyond the basic plane, hence the UCS-4 keys.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(kept.size()));
    for (auto &k : kept)
        sorted.append(std::move(k.second));
    for (const QString &preferred : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")}) {
        const qsizetype at = sorted.indexOf(preferred);
        if (at >= 0) {
            sorted.move(at, 0);
            break;
        }
    }
    return sorted.mid(0, 200);
}

QStringList get_all_fonts()
{
    return order_font_families(QFontDatabase::families());
}

}  // namespace utool
