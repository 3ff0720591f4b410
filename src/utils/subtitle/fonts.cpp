#include "utils/subtitle/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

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
    // At most one name moves: the first spelling found goes to the front, and the other, if
    // present, keeps its sorted place.
    for (const QString &preferred : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")}) {
        const qsizetype at = sorted.indexOf(preferred);
        if (at >= 0) {
            sorted.move(at, 0);
            break;
        }
    }
    // Cut only after the move, so a preferred family sorted beyond the 200th place still gets in.
    return sorted.mid(0, 200);
}

QStringList get_all_fonts()
{
    return order_font_families(QFontDatabase::families());
}

QString installed_font_family(const QString &family)
{
    // The cast also yields null when no application object exists at all.
    if (family.trimmed().isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return family;
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return family;
    // Subtitles here are mostly Chinese: ask for the face that writes it, as Qt's fallback would.
    const QFont asked(family);
    const QRawFont chinese = QRawFont::fromFont(asked, QFontDatabase::SimplifiedChinese);
    if (chinese.isValid() && !chinese.familyName().isEmpty())
        return chinese.familyName();
    return QFontInfo(asked).family();
}

QString stand_in_label(const QString &family)
{
    return family + QStringLiteral("（未安装，以 ") + installed_font_family(family) + QStringLiteral(" 代替）");
}

}  // namespace utool
