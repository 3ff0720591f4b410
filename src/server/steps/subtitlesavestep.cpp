#include "server/steps/subtitlesavestep.h"

#include "server/steps/subtitlesavethread.h"

#include <QDeadlineTimer>
#include <QTimer>

SubtitleSaveStep::SubtitleSaveStep(Snapshot snapshot, QObject *parent)
    : StepController(parent), m_snapshot(std::move(snapshot))
{
    m_thread = new SubtitleSaveThread(this);
    own_worker(m_thread, [] {});
    connect(m_thread, &SubtitleSaveThread::run_done, this, &SubtitleSaveStep::_on_done);
    m_interval = new QTimer(this);
    m_interval->setSingleShot(true);
    connect(m_interval, &QTimer::timeout, this, &SubtitleSaveStep::_write_pending);
}

SubtitleSaveStep::~SubtitleSaveStep() = default;

void SubtitleSaveStep::request()
{
    m_dirty = true;
    // A write under way schedules the next one when it ends.
    if (!running())
        _schedule();
}

void SubtitleSaveStep::_schedule()
{
    if (!m_dirty || m_interval->isActive())
        return;
    const qint64 left = m_last_write.isValid() ? kIntervalMs - m_last_write.elapsed() : 0;
    if (left <= 0)
        _write_pending();
    else
        m_interval->start(int(left));
}

void SubtitleSaveStep::_write_pending()
{
    m_interval->stop();
    if (!m_dirty || running())
        return;
    if (!previous_run_ended()) {
        m_interval->start(kStopAgainMs);
        return;
    }
    m_dirty = false;
    SubtitleSave save = m_snapshot();
    if (save.path.isEmpty() && save.list_path.isEmpty()) {
        emit saved(subtitlefiles::ExportResult{});
        return;
    }
    if (save.rows.isEmpty() && !save.write_empty) {
        emit saved(subtitlesave::write(save));
        return;
    }
    m_thread->input = std::move(save);
    m_last_write.start();
    ++m_writes;
    launch();
}

void SubtitleSaveStep::_on_done(int status, const QString &message, const QString &title)
{
    const subtitlefiles::ExportResult result{subtitlefiles::ExportResult::Status(status), message, title};
    finish(result.ok() ? End::Done : End::Failed, message);
    emit saved(result);
    _schedule();
}

subtitlefiles::ExportResult SubtitleSaveStep::write_now(const SubtitleSave &save)
{
    // Files of one list are written in order: an older copy must not land after this one.
    previous_run_ended(kCloseWaitMs);
    return subtitlesave::write(save);
}

subtitlefiles::ExportResult SubtitleSaveStep::flush(int wait_ms)
{
    m_interval->stop();
    const QDeadlineTimer deadline(wait_ms);
    subtitlefiles::ExportResult result;
    if (running() && !m_thread->wait(deadline))
        return {subtitlefiles::ExportResult::Status::WriteFailed, QStringLiteral("保存未能及时完成"),
                subtitlefiles::export_failed_title};
    if (m_dirty) {
        m_dirty = false;
        result = subtitlesave::write(m_snapshot());
    }
    return result;
}
