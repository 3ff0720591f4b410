/*
 * Counts code points through for_each_code_point and rewrites line ends inside the string's own
 * buffer.
 */
#include "formats/textlines.h"

namespace textlines {

qsizetype code_point_count(QStringView text)
{
    qsizetype n = 0;
    for_each_code_point(text, [&n](char32_t) { ++n; });
    return n;
}

void normalize_line_ends(QString &text)
{
    const qsizetype first = QStringView(text).indexOf(u'\r');
    if (first < 0)
        return;
    QChar *d = text.data();
    const qsizetype n = text.size();
    // w never passes r, so no unread character is overwritten: "a\r\nb" becomes "a\nb", cut to
    // size 3.
    qsizetype w = first;
    for (qsizetype r = first; r < n; ++r) {
        if (d[r] == u'\r') {
            d[w++] = u'\n';
            if (r + 1 < n && d[r + 1] == u'\n')
                ++r;
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
}

}  // namespace textlines
