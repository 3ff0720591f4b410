/*
 * Tells styling tags from ordinary text in subtitle cues and reads what each tag stands for. The
 * header's scan asks tag_end about a '<' and hands the slice it bounds to tag_piece, while plain
 * runs scan and keeps just the text runs. No state is held between calls, and a Piece's text is a
 * view into the caller's string, which has to outlive it.
 */
#include "utils/subtitle/srttags.h"

namespace srttags {

namespace {

bool is_letter(QChar c) { return (c.unicode() | 0x20) >= 'a' && (c.unicode() | 0x20) <= 'z'; }
bool is_digit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// "color=..." of a font tag's attributes, quoted or not.
QString color_attribute(QStringView attributes)
{
    const qsizetype at = attributes.indexOf(QLatin1StringView("color"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    QStringView rest = attributes.sliced(at + 5).trimmed();
    if (!rest.startsWith(u'='))
        return {};
    rest = rest.sliced(1).trimmed();
    if (!rest.isEmpty() && (rest[0] == u'"' || rest[0] == u'\'')) {
        // The closing quote must match the opening one; without it the color stays empty rather
        // than taking in the rest of the tag.
        const qsizetype close = rest.indexOf(rest[0], 1);
        return close < 0 ? QString() : rest.sliced(1, close - 1).trimmed().toString();
    }
    // An unquoted value ends at white space or a slash, so color=red/ gives "red".
    qsizetype n = 0;
    while (n < rest.size() && !rest[n].isSpace() && rest[n] != u'/')
        ++n;
    return rest.left(n).toString();
}

}  // namespace

qsizetype tag_end(QStringView text, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < text.size() && text[i] == u'/')
        ++i;
    if (i >= text.size())
        return -1;
    // A WebVTT timestamp tag <00:00:01.000> is a tag; any other digit after '<' is text ("<3").
    const bool stamp = is_digit(text[i]);
    if (!stamp && !is_letter(text[i]))
        return -1;
    qsizetype k = i + 1;
    while (k < text.size() && (is_letter(text[k]) || is_digit(text[k]) || (stamp && (text[k] == u':' || text[k] == u'.'))))
        ++k;
    if (k >= text.size())
        return -1;
    if (text[k] == u'>')
        return k + 1;
    if (stamp || !(text[k].isSpace() || text[k] == u'.' || text[k] == u'/'))
        return -1;
    // A second '<' or a line break before the '>' makes the first '<' plain text, and scan goes on
    // to the next one.
    for (; k < text.size(); ++k) {
        if (text[k] == u'>')
            return k + 1;
        if (text[k] == u'<' || text[k] == u'\n')
            return -1;
    }
    return -1;
}

// Needs a slice bounded by tag_end, since the first and last characters are cut off unchecked.
Piece tag_piece(QStringView tag)
{
    Piece piece;
    piece.kind = Piece::Kind::OtherTag;
    piece.text = tag;
    QStringView inner = tag.sliced(1, tag.size() - 2);
    piece.closing = inner.startsWith(u'/');
    if (piece.closing)
        inner = inner.sliced(1);
    qsizetype n = 0;
    while (n < inner.size() && (is_letter(inner[n]) || is_digit(inner[n])))
        ++n;
    const QStringView name = inner.left(n);
    const QStringView attributes = inner.sliced(n);
    const auto is = [&name](const char *word) { return name.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0; };
    // Attributes or a class turn i, b and u into OtherTag; a lone trailing slash does not.
    const bool bare = attributes.trimmed().isEmpty() || attributes.trimmed() == u'/';
    if (bare && is("i"))
        piece.kind = Piece::Kind::Italic;
    else if (bare && is("b"))
        piece.kind = Piece::Kind::Bold;
    else if (bare && is("u"))
        piece.kind = Piece::Kind::Underline;
    else if (is("font")) {
        piece.kind = Piece::Kind::Font;
        if (!piece.closing)
            piece.color = color_attribute(attributes);
    }
    return piece;
}

QString plain(QStringView text)
{
    if (!text.contains(u'<'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    scan(text, [&out](const Piece &p) {
        if (p.kind == Piece::Kind::Text)
            out += p.text;
    });
    return out;
}

}  // namespace srttags
