/*
 * Splits cue text into markup and plain text. The scan template walks from "<" to "<" and calls
 * tag_at, which finds the closing ">" and lets markup decide whether the span is a tag; whatever
 * is refused stays text. Pieces hold views into the caller's text, so that text must outlive them.
 */
#include "formats/srttags.h"

namespace srttags {

namespace {

// Setting bit 0x20 folds ASCII upper case onto lower case; letters outside ASCII fall out of the
// range.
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
        const qsizetype close = rest.indexOf(rest[0], 1);
        // An opening quote with no partner gives no color, rather than the rest of the tag.
        return close < 0 ? QString() : rest.sliced(1, close - 1).trimmed().toString();
    }
    qsizetype n = 0;
    // Stopping at "/" makes <font color=red/> give "red".
    while (n < rest.size() && !rest[n].isSpace() && rest[n] != u'/')
        ++n;
    return rest.left(n).toString();
}

// A WebVTT timestamp tag's inside: [hours:]mm:ss.ttt.
bool is_timestamp(QStringView inner)
{
    qsizetype i = 0;
    // Both lambdas advance the shared i, so the order of calls in the && chains is the order of
    // the fields.
    const auto digits = [&](qsizetype least, qsizetype most) {
        qsizetype n = 0;
        while (i < inner.size() && is_digit(inner[i]) && n < most) {
            ++i;
            ++n;
        }
        return n >= least;
    };
    // Moves on even when the character differs, which is fine as long as a mismatch ends the whole
    // check.
    const auto sign = [&](QChar c) { return i < inner.size() && inner[i++] == c; };
    // The colon count decides whether hours are read first: "00:01.000" has one and skips them,
    // "1:00:01.000" has two.
    const qsizetype colons = inner.count(u':');
    if (colons == 2 && !(digits(1, 9) && sign(u':')))
        return false;
    if (colons != 1 && colons != 2)
        return false;
    return digits(2, 2) && sign(u':') && digits(2, 2) && sign(u'.') && digits(3, 3) && i == inner.size();
}

// ".class.other" suffixes, as WebVTT allows on every tag.
qsizetype classes_end(QStringView rest)
{
    qsizetype i = 0;
    while (i < rest.size() && rest[i] == u'.') {
        qsizetype k = i + 1;
        while (k < rest.size() && rest[k] != u'.' && !rest[k].isSpace() && rest[k] != u'/')
            ++k;
        if (k == i + 1)
            return -1;
        i = k;
    }
    return i;
}

bool name_is(QStringView name, const char *word) { return name.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0; }

// Expects the whole tag with both brackets, as tag_at cuts it; nullopt means the span is plain
// text.
std::optional<Piece> markup(QStringView tag)
{
    using Kind = Piece::Kind;
    Piece piece;
    piece.text = tag;
    QStringView inner = tag.sliced(1, tag.size() - 2);
    piece.closing = inner.startsWith(u'/');
    if (piece.closing)
        inner = inner.sliced(1);
    // Tested before the name, because a timestamp has no leading letters and would be refused as
    // nameless.
    if (!piece.closing && is_timestamp(inner)) {
        piece.kind = Kind::WebVtt;
        return piece;
    }
    qsizetype n = 0;
    while (n < inner.size() && is_letter(inner[n]))
        ++n;
    piece.name = inner.left(n);
    const QStringView name = piece.name;
    QStringView rest = inner.sliced(n);
    if (name.isEmpty())
        return std::nullopt;
    if (name_is(name, "font")) {
        // Attributes only after a blank: "<fonts>" is no font tag.
        if (!rest.isEmpty() && !rest[0].isSpace() && rest.trimmed() != u'/')
            return std::nullopt;
        // The check above lets a lone "/" through, so "</font/>" is refused here.
        if (piece.closing && !rest.trimmed().isEmpty())
            return std::nullopt;
        piece.kind = Kind::Font;
        if (!piece.closing)
            piece.color = color_attribute(rest);
        return piece;
    }
    const bool annotated = name_is(name, "v") || name_is(name, "lang");
    if (piece.closing) {
        // Closing tags take no classes: "</i >" is markup, "</c.x>" is text.
        if (!rest.trimmed().isEmpty())
            return std::nullopt;
    } else {
        const qsizetype end = classes_end(rest);
        if (end < 0)
            return std::nullopt;
        rest = rest.sliced(end);
        // <v Bob>, <lang en>: an annotation after a blank; every other tag ends after its classes.
        const bool ends = rest.trimmed().isEmpty() || rest.trimmed() == u'/';
        // An empty rest already counts as ended, so rest[0] exists here. "<v.loud Bob>" passes,
        // "<i x>" is text.
        if (!ends && !(annotated && rest[0].isSpace()))
            return std::nullopt;
    }
    // The full name must match: "<bold>" gets this far and still ends up as text.
    if (name_is(name, "i"))
        piece.kind = Kind::Italic;
    else if (name_is(name, "b"))
        piece.kind = Kind::Bold;
    else if (name_is(name, "u"))
        piece.kind = Kind::Underline;
    else if (name_is(name, "s"))
        piece.kind = Kind::Strike;
    else if (annotated || name_is(name, "c") || name_is(name, "ruby") || name_is(name, "rt"))
        piece.kind = Kind::WebVtt;
    else
        return std::nullopt;
    return piece;
}

}  // namespace

std::optional<Tag> tag_at(QStringView text, qsizetype at)
{
    // A tag is one line: it ends at the first ">" before any other "<" or line break.
    for (qsizetype k = at + 1; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == u'>') {
            // The length counts the ">" itself: for "<i>" at 0, k is 2, the span is 3 long and the
            // end is 3.
            std::optional<Piece> piece = markup(text.sliced(at, k + 1 - at));
            if (!piece)
                return std::nullopt;
            return Tag{std::move(*piece), k + 1};
        }
        if (c == u'<' || c == u'\n' || c == u'\r')
            return std::nullopt;
    }
    return std::nullopt;
}

QString plain(QStringView text)
{
    if (!text.contains(u'<'))
        return text.toString();
    QString out;
    // Markup is only ever removed, so the input's length is enough.
    out.reserve(text.size());
    scan(text, [&out](const Piece &p) {
        if (p.kind == Piece::Kind::Text)
            out += p.text;
    });
    return out;
}

}  // namespace srttags
