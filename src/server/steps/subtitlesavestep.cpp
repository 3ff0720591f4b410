#include "server/steps/subtitlesavestep.h"

#include "config/devlog.h"
#include "server/steps/subtitlesavethread.h"

#include <QDeadlineTimer>
#include <QScopedValueRollback>
#include <QTimer>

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
}

SubtitleSaveStep::~SubtitleSaveStep()
{
    m_thread->disconnect(this);
    if (m_thread->isRunning() && !m_thread->wait(QDeadlineTimer(kCloseWaitMs))) {
        // A running thread must never be destroyed: it goes once its write has ended.
        dev_log(QStringLiteral("保存未能及时完成，写入在后台结束"));
        m_thread->setParent(nullptr);
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
}

void SubtitleSaveStep::request()
{
    SubtitleSave save = m_snapshot();
    // A change for files that already wait keeps the rows they wait with: taking the page's list
    // again would make its next change copy every row. The write takes the page's rows when it
    // is due; the held ones are for a page that has moved on to other files by then.
    for (const Queued &queued : std::as_const(m_queue)) {
        if (queued.snapshot_due && same_files(queued.save, save) && !save.rows.isEmpty()) {
            save.rows = queued.save.rows;
            break;
        }
    }
    _enqueue({std::move(save), true});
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
            m_queue.removeAt(i);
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
    Queued next = m_queue.takeFirst();
    SubtitleSave save = std::move(next.save);
    if (next.snapshot_due) {
        // The page's rows now, while it still shows these files.
        SubtitleSave now = m_snapshot();
        if (same_files(now, save))
            save = std::move(now);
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
    // Shared with the page until the writer has made its copy, first thing on its thread.
    m_thread->copy_into = std::exchange(m_spare_rows, QList<srtrow::srt_row>());
    m_thread->rows_taken.store(false);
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
    const ExportResult result = as_save(std::exchange(m_thread->output, ExportResult{}));
    QList<srtrow::srt_row> written = std::exchange(m_thread->written_rows, QList<srtrow::srt_row>());
    if (result.status != ExportResult::Status::WriteFailed) {
        m_spare_rows = std::move(written);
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
    if (!m_in_flight)
        return _emit_idle();
    // A write is short: the deletion waits for it rather than race it.
    if (!m_thread->wait(QDeadlineTimer(kCloseWaitMs))) {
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

ExportResult SubtitleSaveStep::flush(int wait_ms)
{
    m_interval->stop();
    m_retry->stop();
    std::optional<ExportResult> failure;
    ExportResult last;
    {
        const QScopedValueRollback flushing(m_flushing, true);
        const QDeadlineTimer deadline(wait_ms);
        while (m_in_flight || !m_queue.isEmpty()) {
            if (!m_in_flight)
                _dispatch();
            if (!m_thread->wait(deadline))
                return not_in_time();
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
    return failure.value_or(last);
}

void SubtitleSaveStep::abandon()
{
    if (m_in_flight && m_thread->wait(QDeadlineTimer(kCloseWaitMs)))
        _take_result();
    m_queue.clear();
    _drop({});
    _emit_idle();
}
