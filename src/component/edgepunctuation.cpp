#include "component/edgepunctuation.h"

QString strip_edge_punctuation(const QString &text, const QString &marks)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Every mark of the set lies in the basic plane, so UTF-16 units are whole characters.
    while (first < last && marks.contains(text.at(first)))
        ++first;
    while (last > first && marks.contains(text.at(last - 1)))
        --last;
    return text.mid(first, last - first).trimmed();
}
