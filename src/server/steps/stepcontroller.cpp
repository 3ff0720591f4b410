#include "server/steps/stepcontroller.h"

#include "config/devlog.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <utility>

StepController::StepController(QObject *parent) : QObject(parent)
{
    m_stop_again = new QTimer(this);
    m_stop_again->setInterval(kStopAgainMs);
    connect(m_stop_again, &QTimer::timeout, this, &StepController::_ask_stop);
    m_abandon_again = new QTimer(this);
    m_abandon_again->setInterval(kStopAgainMs);
    connect(m_abandon_again, &QTimer::timeout, this, &StepController::_ask_abandoned);
    m_pending_limit = new QTimer(this);
    m_pending_limit->setSingleShot(true);
    connect(m_pending_limit, &QTimer::timeout, this, [this] {
        if (!m_pending_inputs)
            return;
        m_pending_inputs = nullptr;
        finish(End::Failed, m_still_ending);
    });
}

StepController::~StepController()
{
    shutdown();
}

void StepController::shutdown()
{
    const QList<Owned> owned = std::exchange(m_owned, {});
    m_worker = nullptr;
    m_running = false;
    m_abandoned = {nullptr, {}};
    m_abandon_again->stop();
    // Their last signals go nowhere: the pages bound to this controller may be half destroyed.
    for (const Owned &o : owned) {
        o.worker->disconnect(this);
        if (o.worker->isRunning() && o.stop)
            o.stop();
    }
    const QDeadlineTimer deadline(kCloseWaitMs);
    for (const Owned &o : owned) {
        if (o.worker->wait(deadline))
            continue;
        // A running thread must never be destroyed: it goes once its run has ended.
        dev_log(QStringLiteral("%1: the worker did not end within %2 ms, left to end on its own")
                    .arg(QString::fromLatin1(metaObject()->className()))
                    .arg(kCloseWaitMs));
        o.worker->setParent(nullptr);
        connect(o.worker, &QThread::finished, o.worker, &QObject::deleteLater);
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
    for (const Owned &o : std::as_const(m_owned)) {
        if (o.worker == worker) {
            m_worker = o.worker;
            m_stop_worker = o.stop;
        }
    }
}

bool StepController::previous_run_ended(int wait_ms) const
{
    return !m_worker || !m_worker->isRunning() || m_worker->wait(QDeadlineTimer(wait_ms));
}

void StepController::_start_worker()
{
    // An abandoned run on this worker has ended (its thread could start again): it is not asked
    // to stop any more, or the new run would be.
    if (m_abandoned.worker == m_worker) {
        m_abandoned = {nullptr, {}};
        m_abandon_again->stop();
    }
    m_worker->start();
}

void StepController::launch()
{
    m_running = true;
    m_stopping = false;
    ++m_serial;
    emit started();
    _start_worker();
}

void StepController::launch_when_idle(std::function<void()> set_inputs, int wait_ms, const QString &still_ending)
{
    m_running = true;
    m_stopping = false;
    ++m_serial;
    emit started();
    if (!m_worker->isRunning()) {
        set_inputs();
        _start_worker();
        return;
    }
    m_pending_inputs = std::move(set_inputs);
    m_still_ending = still_ending;
    m_pending_limit->start(wait_ms);
}

void StepController::_start_pending()
{
    if (!m_pending_inputs)
        return;
    m_pending_limit->stop();
    const std::function<void()> set_inputs = std::exchange(m_pending_inputs, nullptr);
    set_inputs();
    _start_worker();
}

void StepController::stop()
{
    if (!m_running)
        return;
    if (m_pending_inputs) {
        // The run never reached the worker: nothing to ask it.
        m_pending_inputs = nullptr;
        m_pending_limit->stop();
        finish(End::Stopped);
        return;
    }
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
    // A run waiting for the previous one hears nothing of that one's late reports.
    if (!m_running || m_pending_inputs)
        return;
    m_running = false;
    m_stopping = false;
    m_stop_again->stop();
    emit ended(how, message);
}

void StepController::abandon_run()
{
    if (!m_running)
        return;
    if (m_pending_inputs) {
        // Not handed to the worker yet: the stop ends it at once.
        stop();
        return;
    }
    m_abandoned = {m_worker, m_stop_worker};
    finish(End::Stopped);
    _ask_abandoned();
    if (m_abandoned.worker)
        m_abandon_again->start();
}

void StepController::_ask_abandoned()
{
    if (!m_abandoned.worker || !m_abandoned.worker->isRunning() || !m_abandoned.stop) {
        m_abandoned = {nullptr, {}};
        m_abandon_again->stop();
        return;
    }
    // Its answers come after the run's end and are not heard.
    ++m_in_stop_call;
    m_abandoned.stop();
    --m_in_stop_call;
}

void StepController::worker_reported_stop(const QString &message)
{
    if (!reporting())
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
    if (worker == m_abandoned.worker) {
        m_abandoned = {nullptr, {}};
        m_abandon_again->stop();
    }
    // Another engine's worker ending says nothing about this run.
    if (worker != m_worker)
        return;
    if (m_pending_inputs) {
        // The previous run's thread is gone: the waiting run starts now.
        _start_pending();
        return;
    }
    // Every run reports its end before its thread finishes; one that did not would leave the
    // page busy for ever.
    if (m_running && !m_worker->isRunning())
        finish(End::Failed, unexpected_end_text());
}
