#include "server/steps/subtitlesavethread.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <utility>

namespace {

// Lays `rows` over `copy`. Copying a film's rows into fresh memory costs most in the memory's
// first touch; over the same list it costs touching every string's count, which a long list does
// in pieces on the thread pool.
void copy_rows(const QList<srtrow::srt_row> &rows, QList<srtrow::srt_row> &copy)
{
    constexpr qsizetype kPiece = 8192;
    copy.resize(rows.size());
    const srtrow::srt_row *from = rows.constData();
    srtrow::srt_row *to = copy.data();
    const qsizetype count = rows.size();
    if (count < 2 * kPiece) {
        std::copy(from, from + count, to);
        return;
    }
    QList<qsizetype> firsts;
    for (qsizetype first = 0; first < count; first += kPiece)
        firsts.append(first);
    QtConcurrent::blockingMap(firsts, [from, to, count](qsizetype first) {
        std::copy(from + first, from + std::min(first + kPiece, count), to + first);
    });
}

}  // namespace

void SubtitleSaveThread::job()
{
    static SubtitleWriteHooks none;
    SubtitleWriteHooks &hooks = Seam<SubtitleWriteHooks>::get(none);
    SubtitleSave save = std::exchange(input, SubtitleSave());
    QList<srtrow::srt_row> copy = std::exchange(copy_into, QList<srtrow::srt_row>());
    copy_rows(save.rows, copy);
    save.rows = std::move(copy);
    rows_taken.store(true, std::memory_order_release);
    hooks.starting(save);
    // A write is short and never cut: a stop would leave the edit off the disk.
    output = subtitlesave::write(save);
    hooks.ended(save);
    written_rows = std::move(save.rows);
}
