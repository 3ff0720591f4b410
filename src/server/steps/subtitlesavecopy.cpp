#include "server/steps/subtitlesavecopy.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

constexpr qsizetype kPiece = 8192;

// Strings of one copy share their data: equal at a glance, without reading the characters.
bool same(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool same(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}

bool same(const srtrow::srt_row &a, const srtrow::srt_row &b)
{
    return a.row == b.row && same(a.text, b.text) && same(a.start, b.start) && same(a.end, b.end)
           && same(a.translation, b.translation) && a.has_dub_keys == b.has_dub_keys && a.state == b.state
           && same(a.successpath, b.successpath) && same(a.dub_error, b.dub_error) && a.voices == b.voices;
}

void lay_piece(const srtrow::srt_row *from, srtrow::srt_row *to, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (!same(from[i], to[i]))
            to[i] = from[i];
    }
}

}  // namespace

namespace subtitlesavecopy {

void lay_over(const QList<srtrow::srt_row> &rows, QList<srtrow::srt_row> &copy)
{
    copy.resize(rows.size());
    const srtrow::srt_row *from = rows.constData();
    srtrow::srt_row *to = copy.data();
    const qsizetype count = rows.size();
    if (count < 2 * kPiece)
        return lay_piece(from, to, count);
    QList<qsizetype> firsts;
    for (qsizetype first = 0; first < count; first += kPiece)
        firsts.append(first);
    QtConcurrent::blockingMap(firsts, [from, to, count](qsizetype first) {
        lay_piece(from + first, to + first, std::min(kPiece, count - first));
    });
}

}  // namespace subtitlesavecopy
