/*
 * Finds literal matches and rebuilds a text around them; replacing works from the positions that
 * searching returns, so both agree on what matches.
 */
#include "utils/subtitle/literalmatch.h"

namespace literalmatch {

QList<qsizetype> occurrences(QStringView text, QStringView needle, Qt::CaseSensitivity cs)
{
    QList<qsizetype> found;
    if (needle.isEmpty())
        return found;
    // Resuming behind the match leaves "aa" in "aaa" with one hit, at 0.
    for (qsizetype at = text.indexOf(needle, 0, cs); at >= 0; at = text.indexOf(needle, at + needle.size(), cs))
        found.append(at);
    return found;
}

Replaced replace_all(const QString &text, const QString &target, const QString &replacement,
                     Qt::CaseSensitivity cs)
{
    const QList<qsizetype> found = occurrences(text, target, cs);
    if (found.isEmpty())
        return {text, 0};
    QString out;
    // Exact final length: "a-b" with "-" replaced by "::" needs 3 + 1 * (2 - 1) = 4.
    out.reserve(text.size() + found.size() * (replacement.size() - target.size()));
    qsizetype from = 0;
    for (const qsizetype at : found) {
        out.append(QStringView(text).mid(from, at - from));
        out.append(replacement);
        from = at + target.size();
    }
    out.append(QStringView(text).mid(from));
    return {out, int(found.size())};
}

}  // namespace literalmatch
