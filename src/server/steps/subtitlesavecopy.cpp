#include "server/steps/subtitlesavecopy.h"

#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype kPiece = 8192;
constexpr qsizetype kHelpers = 4;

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

RowCopy::RowCopy(QList<srtrow::srt_row> source, QList<srtrow::srt_row> into)
    : m_source(std::move(source)),
      m_into(std::move(into)),
      m_from(m_source.constData()),
      m_count(m_source.size()),
      m_pieces(m_count < 2 * kPiece ? 1 : (m_count + kPiece - 1) / kPiece)
{
}

std::shared_ptr<RowCopy> RowCopy::start(QList<srtrow::srt_row> source, QList<srtrow::srt_row> into)
{
    auto copy = std::make_shared<RowCopy>(std::move(source), std::move(into));
    // Woken here, so that they are at work before a thread needs the copy. Only threads free now,
    // so the work never queues behind other tasks; a helper holds the copy while it runs, however
    // late it starts. A few are enough: the pieces read memory, and each one woken costs this
    // thread its waking.
    QThreadPool *pool = QThreadPool::globalInstance();
    const qsizetype helpers = std::min(copy->m_pieces - 1, kHelpers);
    for (qsizetype helper = 0; helper < helpers; ++helper) {
        if (!pool->tryStart([copy] { copy->_work(); }))
            break;
    }
    return copy;
}

void RowCopy::_size_the_copy()
{
    // Sized once, by the first thread at work: a fresh list of a film's length takes a while.
    std::call_once(m_sized, [this] {
        m_into.resize(m_count);
        m_to = m_into.data();
    });
}

void RowCopy::_work()
{
    // The rows are touched only under a piece taken, so a helper that comes after the last one
    // leaves them alone.
    for (qsizetype p = m_next.fetch_add(1, std::memory_order_relaxed); p < m_pieces;
         p = m_next.fetch_add(1, std::memory_order_relaxed)) {
        _size_the_copy();
        const qsizetype first = p * kPiece;
        const qsizetype count = p + 1 == m_pieces ? m_count - first : kPiece;
        lay_piece(m_from + first, m_to + first, count);
        if (m_done.fetch_add(1, std::memory_order_acq_rel) + 1 == m_pieces)
            m_done.notify_all();
    }
}

void RowCopy::finish()
{
    _work();
    for (qsizetype done = m_done.load(std::memory_order_acquire); done < m_pieces;
         done = m_done.load(std::memory_order_acquire))
        m_done.wait(done, std::memory_order_acquire);
}

bool RowCopy::copies(const QList<srtrow::srt_row> &rows) const
{
    const std::lock_guard lock(m_source_lock);
    return !m_source.isEmpty() && m_source.isSharedWith(rows);
}

void RowCopy::let_go_of_source()
{
    const std::lock_guard lock(m_source_lock);
    m_source = QList<srtrow::srt_row>();
}

QList<srtrow::srt_row> RowCopy::take()
{
    return std::exchange(m_into, QList<srtrow::srt_row>());
}

}  // namespace subtitlesavecopy
