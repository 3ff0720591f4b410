#include "server/steps/subtitlesavestep.h"

#include "config/devlog.h"
#include "server/steps/subtitlesavecopy.h"
#include "server/steps/subtitlesavethread.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QScopedValueRollback>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

using subtitlefiles::ExportResult;

bool same_files(const SubtitleSave &a, const SubtitleSave &b)
{
    return a.path == b.path && a.list_path == b.list_path;
}

bool writes_any_of(const SubtitleSave &save, const QStringList &files)
{
    return (!save.path.isEmpty() && files.contains(save.path))
           || (!save.list_path.isEmpty() && files.contains(save.list_path));
}

// A draft's own file is saved, not exported: its failure says so.
ExportResult as_save(ExportResult result)
{
    if (result.status == ExportResult::Status::WriteFailed)
        result.title = subtitlefiles::save_failed_title;
    return result;
}

// The failure a page is told of: the change is kept and tried again.
ExportResult as_retried(ExportResult failure)
{
    failure.message += QStringLiteral("（修改已保留，将自动重试）");
    return failure;
}

ExportResult not_in_time()
{
    return {ExportResult::Status::WriteFailed, QStringLiteral("保存未能及时完成"), subtitlefiles::save_failed_title};
}

}  // namespace

SubtitleSaveStep::SubtitleSaveStep(Snapshot snapshot, QObject *parent)
    : QObject(parent), m_snapshot(std::move(snapshot))
{
    m_thread = new SubtitleSaveThread(this);
    connect(m_thread, &QThread::finished, this, &SubtitleSaveStep::_on_finished);
    m_interval = new QTimer(this);
    m_interval->setSingleShot(true);
    connect(m_interval, &QTimer::timeout, this, &SubtitleSaveStep::_dispatch);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &SubtitleSaveStep::_schedule);
    m_copy_watch = new QFutureWatcher<void>(this);
    // The copy under way may be a later one than the task that ended, finished by this thread.
    connect(m_copy_watch, &QFutureWatcher<void>::finished, this, [this] {
        if (m_copy && m_copy->finished())
            _end_copy();
    });
}

SubtitleSaveStep::~SubtitleSaveStep()
{
    m_thread->disconnect(this);
    if (m_thread->isRunning() && !m_thread->wait(QDeadlineTimer(subtitleSaveWaits().close_wait_ms))) {
        // A running thread must never be destroyed: it goes once its write has ended.
        dev_log(QStringLiteral("保存未能及时完成，写入在后台结束"));
        m_thread->setParent(nullptr);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

void SubtitleSaveStep::request()
{
    // The page's rows of this moment, also when an earlier change for its files waits: the rows
    // written are the page's when the write is due, these when the page has moved on to other
    // files by then (its copy is laid on the thread pool over the earlier change's).
    _enqueue({m_snapshot(), true});
}

void SubtitleSaveStep::request(SubtitleSave save)
{
    _enqueue({std::move(save), false});
}

void SubtitleSaveStep::_enqueue(Queued queued)
{
    const SubtitleSave &save = queued.save;
    if (save.path.isEmpty() && save.list_path.isEmpty()) {
        emit saved(ExportResult{});
        return;
    }
    // The latest state of these files wins over a change still queued for them.
    for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
        if (same_files(m_queue[i].save, save)) {
            _keep_spare(m_queue.takeAt(i).save.rows);
            break;
        }
    }
    if (save.rows.isEmpty() && !save.write_empty) {
        // An empty list is never written over the files: they keep what they had.
        emit saved(subtitlesave::write(save));
        _emit_idle();
        return;
    }
    m_queue.append(std::move(queued));
    // A change is a try of its own, also after a failure.
    m_retry->stop();
    _schedule();
    _copy_held();
}

void SubtitleSaveStep::_schedule()
{
    if (m_queue.isEmpty() || m_in_flight || m_interval->isActive() || m_retry->isActive())
        return;
    const qint64 left = m_last_write.isValid() ? subtitleSaveWaits().interval_ms - m_last_write.elapsed() : 0;
    if (left <= 0)
        _dispatch();
    else
        m_interval->start(int(left));
}

void SubtitleSaveStep::_dispatch()
{
    m_interval->stop();
    if (m_queue.isEmpty() || m_in_flight)
        return;
    // The change's copy is the writer's to lay the rows over.
    if (m_copy)
        _end_copy();
    Queued next = m_queue.takeFirst();
    SubtitleSave save = std::move(next.save);
    QList<srtrow::srt_row> held;
    if (next.snapshot_due) {
        // The page's rows now, while it still shows these files.
        SubtitleSave now = m_snapshot();
        if (same_files(now, save)) {
            if (save.rows.isDetached())
                held = std::move(save.rows);
            save = std::move(now);
        }
    }
    if (save.rows.isEmpty() && !save.write_empty) {
        // Emptied since the request: the files keep what they had.
        const ExportResult kept = subtitlesave::write(save);
        if (!m_flushing)
            emit saved(kept);
        _schedule();
        _emit_idle();
        return;
    }
    m_writing = {save, next.snapshot_due};
    m_writing.save.rows = QList<srtrow::srt_row>();  // clear() would allocate a list of the same capacity
    // Shared with the page until the copy is whole, first thing on the writer's thread.
    m_thread->copy = subtitlesavecopy::RowCopy::start(std::exchange(save.rows, QList<srtrow::srt_row>()),
                                                      held.isEmpty() ? _take_spare() : std::move(held));
    m_thread->input = std::move(save);
    m_in_flight = true;
    m_last_write.start();
    ++m_writes;
    m_thread->start();
}

std::optional<ExportResult> SubtitleSaveStep::_take_result()
{
    // A finished() still queued from a write that flush() or discard() already took is stale.
    if (!m_in_flight || m_thread->isRunning())
        return std::nullopt;
    m_in_flight = false;
    m_thread->copy.reset();
    const ExportResult result = as_save(std::exchange(m_thread->output, ExportResult{}));
    QList<srtrow::srt_row> written = std::exchange(m_thread->written_rows, QList<srtrow::srt_row>());
    if (result.status != ExportResult::Status::WriteFailed) {
        _keep_spare(std::move(written));
        if (result.ok()) {
            m_failure.reset();
            m_failure_told = false;
        }
        return result;
    }
    // Kept for another try, unless a later change for these files already waits to be written.
    Queued again = std::exchange(m_writing, Queued{});
    again.save.rows = std::move(written);
    const auto newer = [&again](const Queued &queued) { return same_files(queued.save, again.save); };
    if (std::none_of(m_queue.cbegin(), m_queue.cend(), newer)) {
        if (m_flushing)
            m_flush_failed.append(std::move(again));
        else
            m_queue.prepend(std::move(again));
    }
    m_failure = result;
    if (!m_flushing)
        m_retry->start(subtitleSaveWaits().retry_ms);
    return result;
}

void SubtitleSaveStep::_report(const ExportResult &result)
{
    if (result.status != ExportResult::Status::WriteFailed) {
        emit saved(result);
        return;
    }
    if (std::exchange(m_failure_told, true))
        return;
    emit saved(as_retried(result));
}

void SubtitleSaveStep::_on_finished()
{
    const std::optional<ExportResult> result = _take_result();
    if (!result)
        return;
    _report(*result);
    _schedule();
    _emit_idle();
}

void SubtitleSaveStep::_emit_idle()
{
    if (!m_flushing && m_queue.isEmpty() && !m_in_flight)
        emit idle();
}

void SubtitleSaveStep::_drop(const QStringList &files)
{
    m_queue.removeIf([&files](const Queued &queued) { return writes_any_of(queued.save, files); });
    if (m_queue.isEmpty()) {
        m_interval->stop();
        m_retry->stop();
        m_failure.reset();
        m_failure_told = false;
    }
}

void SubtitleSaveStep::discard(const QStringList &files)
{
    _drop(files);
    // The page is about to clear or replace its list: a change waiting for other files takes
    // the rows of this moment.
    if (std::any_of(m_queue.cbegin(), m_queue.cend(), [](const Queued &queued) { return queued.snapshot_due; })) {
        const SubtitleSave now = m_snapshot();
        for (Queued &queued : m_queue) {
            if (queued.snapshot_due && same_files(queued.save, now)) {
                queued.save = now;
                queued.snapshot_due = false;
            }
        }
    }
    _copy_held();
    if (!m_in_flight)
        return _emit_idle();
    // A write is short: the deletion waits for it rather than race it.
    if (!m_thread->wait(QDeadlineTimer(subtitleSaveWaits().close_wait_ms))) {
        dev_log(QStringLiteral("清除前的保存未能及时完成"));
        return;
    }
    if (const std::optional<ExportResult> result = _take_result())
        _report(*result);
    // A failed write of these files is not kept for another try.
    _drop(files);
    _schedule();
    _emit_idle();
}

ExportResult SubtitleSaveStep::flush(std::optional<int> wait_ms)
{
    m_interval->stop();
    m_retry->stop();
    std::optional<ExportResult> failure;
    ExportResult last;
    {
        const QScopedValueRollback flushing(m_flushing, true);
        const QDeadlineTimer deadline(wait_ms.value_or(subtitleSaveWaits().close_wait_ms));
        while (m_in_flight || !m_queue.isEmpty()) {
            if (!m_in_flight)
                _dispatch();
            if (!m_thread->wait(deadline)) {
                // The changes that failed in this flush are tried again with the others.
                m_queue = std::exchange(m_flush_failed, QList<Queued>()) + m_queue;
                return not_in_time();
            }
            if (const std::optional<ExportResult> result = _take_result()) {
                last = *result;
                if (last.status == ExportResult::Status::WriteFailed && !failure)
                    failure = last;
            }
        }
    }
    // Each change was tried once: the failed ones wait again, for another flush or the next try.
    m_queue = std::exchange(m_flush_failed, QList<Queued>());
    if (!m_queue.isEmpty())
        m_retry->start(subtitleSaveWaits().retry_ms);
    _emit_idle();
    return failure.value_or(last);
}

void SubtitleSaveStep::abandon()
{
    if (m_in_flight && m_thread->wait(QDeadlineTimer(subtitleSaveWaits().close_wait_ms)))
        _take_result();
    m_queue.clear();
    _drop({});
    _emit_idle();
}

void SubtitleSaveStep::outlive_page()
{
    // No copy under way may read the page's list once it is gone.
    let_go_of_rows();
    const SubtitleSave now = m_snapshot();
    for (Queued &queued : m_queue) {
        if (queued.snapshot_due && same_files(queued.save, now))
            queued.save = now;
        queued.snapshot_due = false;
    }
    m_writing.snapshot_due = false;
    m_snapshot = [] { return SubtitleSave(); };
    m_outlives_page = true;
}

void SubtitleSaveStep::let_go_of_rows()
{
    // The copies are finished here rather than waited for: their threads may not have started.
    if (m_in_flight && m_thread->copy) {
        m_thread->copy->finish();
        m_thread->copy->let_go_of_source();
    }
    // Ending one copy may start the next, for another change that shares the page's list.
    while (m_copy)
        _end_copy();
}

void SubtitleSaveStep::_copy_held()
{
    if (m_copy || m_queue.isEmpty())
        return;
    const SubtitleSave now = m_snapshot();
    const auto shared = [&now](const Queued &queued) {
        return !queued.save.rows.isEmpty() && queued.save.rows.isSharedWith(now.rows);
    };
    const auto held = std::find_if(m_queue.cbegin(), m_queue.cend(), shared);
    if (held == m_queue.cend())
        return;
    m_copy = subtitlesavecopy::RowCopy::start(held->save.rows, _take_spare());
    m_copy_watch->setFuture(QtConcurrent::run([copy = m_copy] { copy->finish(); }));
}

void SubtitleSaveStep::_end_copy()
{
    if (!m_copy)
        return;
    const std::shared_ptr<subtitlesavecopy::RowCopy> copy = std::exchange(m_copy, nullptr);
    copy->finish();
    QList<srtrow::srt_row> rows = copy->take();
    bool taken = false;
    for (Queued &queued : m_queue) {
        if (copy->copies(queued.save.rows)) {
            queued.save.rows = rows;
            taken = true;
        }
    }
    copy->let_go_of_source();
    // The copy is the change's alone, to be laid over again by its write.
    if (!taken)
        _keep_spare(std::move(rows));
    _copy_held();
}

void SubtitleSaveStep::keep_spares(QList<QList<srtrow::srt_row>> spares)
{
    for (QList<srtrow::srt_row> &rows : spares)
        _keep_spare(std::move(rows));
}

QList<srtrow::srt_row> SubtitleSaveStep::_take_spare()
{
    return m_spares.isEmpty() ? QList<srtrow::srt_row>() : m_spares.takeLast();
}

void SubtitleSaveStep::_keep_spare(QList<srtrow::srt_row> rows)
{
    // A list shared with the page (or a change) would be copied by the first write into it.
    if (rows.isEmpty() || !rows.isDetached())
        return;
    if (m_spares.size() == kSpares)
        m_spares.removeFirst();
    m_spares.append(std::move(rows));
}
