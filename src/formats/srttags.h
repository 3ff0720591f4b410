#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The markup cue text may hold, told apart from text that only looks like it. Markup is what the
// two formats define: in SRT <b>, <i>, <u>, <s> and <font ...>; in WebVTT <c>, <i>, <b>, <u>,
// <v ...>, <lang ...>, <ruby>, <rt> (each with ".class" suffixes) and timestamps <00:00:01.000>.
// Names are read in either case. Every other "<" is text: "<fourth>", "a<b & c>d", "<3".
namespace srttags {

struct Piece {
    // WebVtt: WebVTT markup that styles nothing where the text is drawn (c, v, lang, ruby, rt,
    // timestamps); Font and Strike are SRT markup WebVTT does not have.
    enum class Kind { Text, Italic, Bold, Underline, Strike, Font, WebVtt };
    Kind kind = Kind::Text;
    bool closing = false;  // </i>, </font>, ...
    QStringView text;      // the text, or the whole tag as written
    QStringView name;      // the tag's name as written ("i", "FONT"); empty for text and timestamps
    QString color;         // <font color="...">: the value as written, without quotes
};

// Calls `each(const Piece &)` for the text runs and the markup of `text` in order.
template <typename F>
void scan(QStringView text, F each);

// The markup that starts at text[at] ('<'), and where it ends (the index after its '>');
// nothing when that "<" is text.
struct Tag {
    Piece piece;
    qsizetype end = -1;
};
std::optional<Tag> tag_at(QStringView text, qsizetype at);

// `text` without its markup.
QString plain(QStringView text);

template <typename F>
void scan(QStringView text, F each)
{
    qsizetype run = 0;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i)) {
        const std::optional<Tag> tag = tag_at(text, i);
        if (!tag) {
            ++i;
            continue;
        }
        if (i > run)
            each(Piece{Piece::Kind::Text, false, text.sliced(run, i - run), {}, {}});
        each(tag->piece);
        run = i = tag->end;
    }
    if (run < text.size())
        each(Piece{Piece::Kind::Text, false, text.sliced(run), {}, {}});
}

}  // namespace srttags
