#include "server/steps/subtitlesavestep.h"

#include "server/steps/subtitlesavethread.h"
#include "utils/devlog.h"

#include <QDeadlineTimer>
#include <QTimer>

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
    request(m_snapshot());
}

void SubtitleSaveStep::request(SubtitleSave save)
{
    if (save.path.isEmpty() && save.list_path.isEmpty()) {
        emit saved(ExportResult{});
        return;
    }
    // The latest state of these files wins over a change still queued for them.
    for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
        if (same_files(m_queue[i], save)) {
            m_queue.removeAt(i);
            break;
        }
    }
    if (save.rows.isEmpty() && !save.write_empty) {
        // An empty list is never written over the files: they keep what they had.
        emit saved(subtitlesave::write(save));
        return;
    }
    m_queue.append(std::move(save));
    _schedule();
}

void SubtitleSaveStep::_schedule()
{
    if (m_queue.isEmpty() || m_in_flight || m_interval->isActive())
        return;
    const qint64 left = m_last_write.isValid() ? kIntervalMs - m_last_write.elapsed() : 0;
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
    m_thread->input = m_queue.takeFirst();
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
    return as_save(std::exchange(m_thread->output, ExportResult{}));
}

void SubtitleSaveStep::_on_finished()
{
    const std::optional<ExportResult> result = _take_result();
    if (!result)
        return;
    emit saved(*result);
    _schedule();
}

void SubtitleSaveStep::discard(const QStringList &files)
{
    m_queue.removeIf([&files](const SubtitleSave &save) { return writes_any_of(save, files); });
    if (m_queue.isEmpty())
        m_interval->stop();
    if (!m_in_flight)
        return;
    // A write is short: the deletion waits for it rather than race it.
    if (!m_thread->wait(QDeadlineTimer(kCloseWaitMs))) {
        dev_log(QStringLiteral("清除前的保存未能及时完成"));
        return;
    }
    if (const std::optional<ExportResult> result = _take_result())
        emit saved(*result);
    _schedule();
}

ExportResult SubtitleSaveStep::flush(int wait_ms)
{
    m_interval->stop();
    const QDeadlineTimer deadline(wait_ms);
    std::optional<ExportResult> failure;
    ExportResult last;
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
    return failure.value_or(last);
}
