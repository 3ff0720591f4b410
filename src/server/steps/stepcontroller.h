#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QThread;
class QTimer;

// The life of one page step's worker, shared by every page that has the step: a start that waits
// (bounded) for the previous run to end, a stop that is asked again until the run has ended (a
// stop that reaches a run which has not begun yet is otherwise lost or answered at once), exactly
// one end per run, and a bounded abort-and-wait when the controller goes. A step's controller
// derives from this, owns its worker, sets the worker's inputs and turns the worker's signals into
// its own; pages bind their controls to the controller's signals.
class StepController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StepController)

public:
    enum class End { Done, Stopped, Failed };
    Q_ENUM(End)

    // How long a start waits for the previous run's clean-up, and the controller's end for its run.
    static constexpr int kStartWaitMs = 300;
    static constexpr int kCloseWaitMs = 3000;
    // How often a stop is asked again while the run goes on.
    static constexpr int kStopAgainMs = 50;

    ~StepController() override;

    // A run has been launched and has not reported its end.
    bool running() const { return m_running; }
    // A stop was asked for the current run.
    bool stopping() const { return m_running && m_stopping; }
    // The worker's reports belong to the current run: it runs and has reached the worker.
    bool reporting() const { return m_running && !m_pending_inputs; }
    // Identifies the run, so a deferred step can tell whether its run is still the current one.
    int serial() const { return m_serial; }

    // Asks the current run to stop; nothing when idle. The run's end comes through ended().
    void stop();

signals:
    void started();
    void stop_asked();
    // Once per run, whichever way it ends.
    void ended(StepController::End how, const QString &message);

protected:
    explicit StepController(QObject *parent = nullptr);

    // The worker whose life this controller owns (a child of the controller). `stop_worker` asks its
    // run to stop and ends what the run may block on (a request, a server). A step with several
    // workers (one per engine) owns each; the last owned is the current one until use_worker.
    void own_worker(QThread *worker, std::function<void()> stop_worker);
    // Makes an owned worker the one the next run uses; only while no run is under way.
    void use_worker(QThread *worker);
    QThread *worker() const { return m_worker; }

    // Before the worker's inputs are set for a new run: true once the previous run's thread has
    // ended, waiting at most `wait_ms`.
    bool previous_run_ended(int wait_ms = kStartWaitMs) const;
    // Starts the run whose inputs have been set.
    void launch();
    // Starts a run without blocking the page: the run counts from now, and `set_inputs` fills the
    // worker only once the previous run's thread has ended (its clean-up may outlast its report),
    // then the worker starts. A previous run still going after `wait_ms` ends this run as Failed
    // with `still_ending`. A stop before then ends it as Stopped, the worker untouched.
    void launch_when_idle(std::function<void()> set_inputs, int wait_ms, const QString &still_ending);
    // The worker reported the run's end.
    void finish(End how, const QString &message = QString());
    // Ends the current run here and now as Stopped (its one end) for a page that moves on. Its
    // worker is asked to stop again until its thread has ended, so a run that had not begun yet
    // does not go on unseen; nothing else of it reaches the page.
    void abandon_run();
    // The worker reported "stopped". An answer given inside our own stop call while the thread still
    // runs means that no run was under way at that instant: the stop is asked again instead.
    void worker_reported_stop(const QString &message = QString());
    // Ends the workers' life: asks each still running to stop and waits for them, within
    // kCloseWaitMs. A controller whose stop reaches into its own members calls this first in its
    // destructor; the base destructor calls it otherwise.
    void shutdown();
    // The text of a run whose thread ended without reporting its end.
    virtual QString unexpected_end_text() const;

private:
    struct Owned {
        QThread *worker;
        std::function<void()> stop;
    };

    void _ask_stop();
    void _ask_abandoned();
    void _start_worker();
    void _on_thread_finished(QThread *worker);
    void _start_pending();

    QList<Owned> m_owned;
    std::function<void()> m_pending_inputs;
    QTimer *m_pending_limit = nullptr;
    QString m_still_ending;

    QThread *m_worker = nullptr;
    std::function<void()> m_stop_worker;
    QTimer *m_stop_again = nullptr;
    // The worker of an abandoned run, asked to stop until its thread ends.
    Owned m_abandoned{nullptr, {}};
    QTimer *m_abandon_again = nullptr;
    bool m_running = false;
    bool m_stopping = false;
    int m_in_stop_call = 0;
    int m_serial = 0;
};
