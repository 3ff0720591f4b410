#include "formats/cuemarkup.h"

#include "formats/srttags.h"

namespace cuemarkup {

namespace {

// The end (index after "}") of the override block that starts at text[at], or -1 when no block
// starts there. A block is "{\" up to the next "}" on the same line; "{text}" is text.
qsizetype block_end(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || text[at] != u'{' || text[at + 1] != u'\\')
        return -1;
    for (qsizetype k = at + 2; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == u'}')
            return k + 1;
        if (c == u'{' || c == u'\n' || c == u'\r')
            return -1;
    }
    return -1;
}

QString without_blocks(QStringView text)
{
    if (!text.contains(QLatin1StringView("{\\")))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = block_end(text, i);
        if (end < 0) {
            out += text[i++];
            continue;
        }
        i = end;
    }
    return out;
}

bool shows_text(QStringView line) { return !srttags::plain(line).trimmed().isEmpty(); }

}  // namespace

Layout layout_of_text(const QString &style)
{
    if (style.contains(QStringLiteral("译文在上")))
        return Layout::TranslationAbove;
    if (style.contains(QStringLiteral("原文在上")))
        return Layout::SourceAbove;
    if (style.contains(QStringLiteral("仅译文")))
        return Layout::TranslationOnly;
    return Layout::SourceOnly;
}

std::optional<Layout> layout_of_index(qint64 styleindex)
{
    if (styleindex < 0 || styleindex > qint64(Layout::SourceOnly))
        return std::nullopt;
    return Layout(styleindex);
}

int position(QStringView field)
{
    qsizetype at = 0;
    while (at < field.size() && field[at].isSpace())
        ++at;
    for (qsizetype end = block_end(field, at); end > 0; at = end, end = block_end(field, at)) {
        const QStringView block = field.sliced(at + 1, end - at - 2);
        for (qsizetype k = block.indexOf(QLatin1StringView("\\an")); k >= 0; k = block.indexOf(QLatin1StringView("\\an"), k + 1)) {
            const qsizetype digit = k + 3;
            if (digit < block.size() && block[digit] >= u'1' && block[digit] <= u'9'
                && (digit + 1 == block.size() || !block[digit + 1].isDigit()))
                return block[digit].unicode() - '0';
        }
    }
    return 0;
}

QString shown_field(QStringView field)
{
    // Most fields are one line of plain text.
    const bool plain_line = !field.contains(u'<') && !field.contains(u'{') && !field.contains(u'\n')
        && !field.contains(u'\r');
    if (plain_line)
        return field.trimmed().isEmpty() ? QString() : field.toString();
    const QString text = without_blocks(field);
    QStringList lines;
    QString carried;  // markup of leading lines that show nothing, for the first line that does
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype to = from;
        while (to < text.size() && text[to] != u'\n' && text[to] != u'\r')
            ++to;
        const QStringView line = QStringView(text).sliced(from, to - from);
        if (shows_text(line)) {
            lines.append(carried + line.toString());
            carried.clear();
        } else if (!lines.isEmpty()) {
            lines.last() += line.trimmed();
        } else {
            carried += line.trimmed();
        }
        if (to + 1 < text.size() && text[to] == u'\r' && text[to + 1] == u'\n')
            ++to;
        from = to + 1;
    }
    return lines.join(u'\n');
}

Cue cue(std::optional<Layout> layout, QStringView source, QStringView translation)
{
    Cue out;
    out.position = position(source);
    if (out.position == 0)
        out.position = position(translation);
    QString s = shown_field(source);
    QString t = shown_field(translation);
    if (s.isEmpty() || t.isEmpty()) {
        if (!s.isEmpty() || !t.isEmpty())
            out.fields = {s.isEmpty() ? t : s};
        return out;
    }
    if (!layout)
        return out;
    switch (*layout) {
    case Layout::TranslationAbove: out.fields = {t, s}; break;
    case Layout::TranslationOnly: out.fields = {t}; break;
    case Layout::SourceAbove: out.fields = {s, t}; break;
    case Layout::SourceOnly: out.fields = {s}; break;
    }
    return out;
}

}  // namespace cuemarkup
