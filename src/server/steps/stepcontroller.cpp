#include "server/steps/stepcontroller.h"

#include "utils/devlog.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

StepController::StepController(QObject *parent) : QObject(parent)
{
    m_stop_again = new QTimer(this);
    m_stop_again->setInterval(kStopAgainMs);
    connect(m_stop_again, &QTimer::timeout, this, &StepController::_ask_stop);
}

StepController::~StepController()
{
    // Their last signals go nowhere: the pages bound to this controller may be half destroyed.
    for (const Owned &owned : std::as_const(m_owned)) {
        owned.worker->disconnect(this);
        if (owned.worker->isRunning() && owned.stop)
            owned.stop();
    }
    const QDeadlineTimer deadline(kCloseWaitMs);
    for (const Owned &owned : std::as_const(m_owned)) {
        QThread *worker = owned.worker;
        if (worker->wait(deadline))
            continue;
        // A running thread must never be destroyed: it goes once its run has ended.
        dev_log(QStringLiteral("%1: the worker did not end within %2 ms, left to end on its own")
                    .arg(QString::fromLatin1(metaObject()->className()))
                    .arg(kCloseWaitMs));
        worker->setParent(nullptr);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    }
}

void StepController::own_worker(QThread *worker, std::function<void()> stop_worker)
{
    m_owned.append({worker, stop_worker});
    m_worker = worker;
    m_stop_worker = std::move(stop_worker);
    worker->setParent(this);
    connect(worker, &QThread::finished, this, [this, worker] { _on_thread_finished(worker); });
}

void StepController::use_worker(QThread *worker)
{
    if (m_running)
        return;
    for (const Owned &owned : std::as_const(m_owned)) {
        if (owned.worker == worker) {
            m_worker = owned.worker;
            m_stop_worker = owned.stop;
        }
    }
}

bool StepController::previous_run_ended(int wait_ms) const
{
    return !m_worker || !m_worker->isRunning() || m_worker->wait(QDeadlineTimer(wait_ms));
}

void StepController::launch()
{
    m_running = true;
    m_stopping = false;
    ++m_serial;
    emit started();
    m_worker->start();
}

void StepController::stop()
{
    if (!m_running)
        return;
    if (!m_stopping) {
        m_stopping = true;
        emit stop_asked();
    }
    _ask_stop();
    if (m_running)
        m_stop_again->start();
}

void StepController::_ask_stop()
{
    if (!m_running || !m_stop_worker) {
        m_stop_again->stop();
        return;
    }
    ++m_in_stop_call;
    m_stop_worker();
    --m_in_stop_call;
}

void StepController::finish(End how, const QString &message)
{
    if (!m_running)
        return;
    m_running = false;
    m_stopping = false;
    m_stop_again->stop();
    emit ended(how, message);
}

void StepController::worker_reported_stop(const QString &message)
{
    if (!m_running)
        return;
    // Inside our own stop call with the thread still running: the run has not begun (its stop
    // request is cleared as it begins) and is asked again by the timer; with the thread ended,
    // the run's own end is already queued.
    if (m_in_stop_call > 0)
        return;
    finish(End::Stopped, message);
}

QString StepController::unexpected_end_text() const
{
    return QStringLiteral("任务意外中断，请重试。");
}

void StepController::_on_thread_finished(QThread *worker)
{
    // Every run reports its end before its thread finishes; one that did not would leave the
    // page busy for ever. Another engine's worker ending says nothing about this run.
    if (m_running && worker == m_worker && !m_worker->isRunning())
        finish(End::Failed, unexpected_end_text());
}
