#pragma once

#include <QString>
#include <QStringView>

// The styling tags SRT cue text may hold, <i>, <b>, <u> (either case) and <font color="...">,
// told apart from other tags (left out where the text is shown) and from text that only looks
// like a tag ("a < b", "<3"), which is text.
namespace srttags {

struct Piece {
    enum class Kind { Text, Italic, Bold, Underline, Font, OtherTag };
    Kind kind = Kind::Text;
    bool closing = false;  // </i>, </font>, ...
    QStringView text;      // the text, or the whole tag as written
    QString color;         // <font color="...">: the value as written, without quotes
};

// Calls `each(const Piece &)` for the text runs and tags of `text` in order.
template <typename F>
void scan(QStringView text, F each);

// Where the tag starting at text[at] ('<') ends (the index after its '>'); -1 when it is text.
qsizetype tag_end(QStringView text, qsizetype at);
Piece tag_piece(QStringView tag);

// `text` without its tags.
QString plain(QStringView text);

template <typename F>
void scan(QStringView text, F each)
{
    qsizetype run = 0;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i)) {
        const qsizetype end = tag_end(text, i);
        if (end < 0) {
            ++i;
            continue;
        }
        if (i > run)
            each(Piece{Piece::Kind::Text, false, text.sliced(run, i - run), {}});
        each(tag_piece(text.sliced(i, end - i)));
        run = i = end;
    }
    if (run < text.size())
        each(Piece{Piece::Kind::Text, false, text.sliced(run), {}});
}

}  // namespace srttags
