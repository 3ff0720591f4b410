#pragma once

#include "formats/srtrow.h"

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>

namespace subtitlesavecopy {

// A copy of a list laid over an earlier one (`into`: the last save's rows, mostly the same
// strings), so that it costs in proportion to the rows changed since, not to the list. A long list
// is laid in pieces that any thread may take in turn: free pool threads are asked to help, and the
// thread that needs the copy lays pieces itself and then waits only for those under way, never
// for a helper still to start (a woken pool thread can take milliseconds to run, long enough for
// an edit to wait behind it).
class RowCopy {
public:
    // Made, and the pool's free threads woken to help at once, so that they are at work by the
    // time a thread needs the copy; held shared, as they hold it too.
    static std::shared_ptr<RowCopy> start(QList<srtrow::srt_row> source, QList<srtrow::srt_row> into);

    // Lays pieces until none is left to take, then waits for those under way: the copy is whole.
    void finish();
    bool finished() const { return m_done.load(std::memory_order_acquire) == m_pieces; }
    // Whether `rows` are the list being copied (until it is let go).
    bool copies(const QList<srtrow::srt_row> &rows) const;
    // The list copied is held no more; any thread, once the copy is whole.
    void let_go_of_source();
    // The copy, once whole; taken once.
    QList<srtrow::srt_row> take();

    RowCopy(QList<srtrow::srt_row> source, QList<srtrow::srt_row> into);

private:
    void _work();
    void _size_the_copy();

    mutable std::mutex m_source_lock;
    QList<srtrow::srt_row> m_source;
    QList<srtrow::srt_row> m_into;
    const srtrow::srt_row *m_from = nullptr;
    srtrow::srt_row *m_to = nullptr;
    qsizetype m_count = 0;
    qsizetype m_pieces = 0;
    std::once_flag m_sized;
    std::atomic<qsizetype> m_next{0};
    std::atomic<qsizetype> m_done{0};
};

}  // namespace subtitlesavecopy
