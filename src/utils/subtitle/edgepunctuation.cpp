#include "utils/subtitle/edgepunctuation.h"

#include <QList>

namespace edgepunctuation {

namespace {

// The code point that starts at `at` and its length in UTF-16 units; a lone surrogate is itself.
std::pair<char32_t, qsizetype> point_at(const QString &text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[at + 1]), 2};
    return {c.unicode(), 1};
}

// The same for the code point that ends just before `end`.
std::pair<char32_t, qsizetype> point_before(const QString &text, qsizetype end)
{
    const QChar c = text[end - 1];
    if (c.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], c), 2};
    return {c.unicode(), 1};
}

}  // namespace

QString strip(const QString &text, const QString &marks)
{
    // By code point, so a mark beyond the basic plane is never split into halves.
    QList<char32_t> set;
    for (qsizetype i = 0; i < marks.size();) {
        const auto [point, length] = point_at(marks, i);
        set.append(point);
        i += length;
    }
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last) {
        const auto [point, length] = point_at(text, first);
        if (!set.contains(point))
            break;
        first += length;
    }
    while (last > first) {
        const auto [point, length] = point_before(text, last);
        if (!set.contains(point))
            break;
        last -= length;
    }
    return text.mid(first, last - first).trimmed();
}

}  // namespace edgepunctuation
