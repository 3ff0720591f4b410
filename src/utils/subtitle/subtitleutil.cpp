/*
 * Measures subtitle text in single passes that keep no state between calls. Line cutting walks
 * UTF-16 units, which is enough because each break it knows is one unit. Script and token
 * estimates walk code points instead, so a character stored as a surrogate pair is judged once.
 */
#include "utils/subtitle/subtitleutil.h"

#include "formats/textlines.h"

#include <algorithm>

namespace subtitleutil {

namespace {

bool in_range(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace

QStringList split_lines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        const bool brk = c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x1C
                         || c == 0x1D || c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!brk)
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break: without this skip the LF would add an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text ending in a break gets no extra empty line: "a\n" gives one line, "a\n\n" gives "a" and
    // "", and empty text gives none.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString get_script_type(const QString &text)
{
    bool latin = false, cjk = false;
    textlines::for_each_code_point(text, [&](char32_t c) {
        if (in_range(c, 0x4E00, 0x9FFF) || in_range(c, 0x3040, 0x30FF) || in_range(c, 0xAC00, 0xD7AF))
            cjk = true;
        if (in_range(c, 'A', 'Z') || in_range(c, 'a', 'z'))
            latin = true;
    });
    // One CJK character outweighs any number of Latin letters.
    if (cjk)
        return QStringLiteral("cjk");
    return latin ? QStringLiteral("latin") : QStringLiteral("other");
}

int estimate_tokens(const QString &text)
{
    if (text.isEmpty())
        return 0;
    qint64 wide = 0, other = 0;
    textlines::for_each_code_point(text, [&](char32_t c) {
        if (in_range(c, 0x4E00, 0x9FA5) || in_range(c, 0x3000, 0x303F) || in_range(c, 0xFF00, 0xFFEF))
            ++wide;
        else
            ++other;
    });
    // Ten wide and ten other characters give 15 + 2.5, cut to 17; the floor of 1 below catches
    // short text such as "abc" (0.75).
    const qint64 estimate = static_cast<qint64>(1.5 * static_cast<double>(wide) + 0.25 * static_cast<double>(other));
    return static_cast<int>(std::max<qint64>(1, estimate));
}

}  // namespace subtitleutil
