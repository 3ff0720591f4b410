#include "server/steps/stepcontroller.h"
#include "utils/jobthread.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

// The worker life every step shares: bounded start, stop asked again, one end, bounded close.
namespace {

// A worker whose run waits for the test's go, then works until stopped (or until `finish_alone`),
// answering a stop the way the language-model workers do: at once, when no run is under way.
class GatedWorker final : public JobThread {
    Q_OBJECT
public:
    ~GatedWorker() override { stopAndWait(); }
    QSemaphore go;
    std::atomic_bool in_run{false};
    std::atomic_bool finish_alone{false};
    std::atomic_bool ignore_stop{false};
    // The clean-up after the reported end lasts until `cleaned` is released (bounded, so a failed
    // test still ends); read when the job starts.
    std::atomic_bool linger{false};
    QSemaphore cleaned;
    void stop()
    {
        requestStop();
        if (!in_run)
            emit finished_stop();
    }
signals:
    void finished_stop();
    void finished_all();

private:
    void job() override
    {
        go.acquire();
        const bool lingers = linger;
        in_run = true;
        QElapsedTimer clock;
        clock.start();
        while ((ignore_stop || !stopRequested()) && !finish_alone && clock.elapsed() < 10000)
            QThread::msleep(2);
        in_run = false;
        if (finish_alone)
            emit finished_all();
        else
            emit finished_stop();
        if (lingers)
            cleaned.tryAcquire(1, 60000);
    }
};

class GatedStep final : public StepController {
    Q_OBJECT
public:
    explicit GatedStep(QObject *parent = nullptr) : StepController(parent)
    {
        w = new GatedWorker;
        own_worker(w, [this] { w->stop(); });
        connect(w, &GatedWorker::finished_stop, this, [this] { worker_reported_stop(); });
        connect(w, &GatedWorker::finished_all, this, [this] { finish(End::Done); });
    }
    bool start()
    {
        if (running() || !previous_run_ended())
            return false;
        launch();
        return true;
    }
    void abandon() { abandon_run(); }
    // A start that does not block: the inputs are "set" once the previous thread has ended.
    void start_when_idle(int wait_ms)
    {
        launch_when_idle([this] { inputs_set_while_running = w->isRunning(); ++inputs_set; }, wait_ms,
                         QStringLiteral("still ending"));
    }
    GatedWorker *w;
    int inputs_set = 0;
    bool inputs_set_while_running = false;
};

// A step with one worker per engine, as the translation step has.
class TwoEngineStep final : public StepController {
    Q_OBJECT
public:
    TwoEngineStep()
    {
        for (GatedWorker *&w : workers) {
            w = new GatedWorker;
            GatedWorker *own = w;
            own_worker(own, [own] { own->stop(); });
            connect(own, &GatedWorker::finished_stop, this, [this, own] {
                if (worker() == own)
                    worker_reported_stop();
            });
            connect(own, &GatedWorker::finished_all, this, [this, own] {
                if (worker() == own)
                    finish(End::Done);
            });
        }
    }
    bool start(int engine)
    {
        if (running())
            return false;
        use_worker(workers[engine]);
        if (!previous_run_ended())
            return false;
        launch();
        return true;
    }
    GatedWorker *workers[2] = {};
};

}  // namespace

class TestStepController : public QObject {
    Q_OBJECT

private slots:
    // A stop that reaches the worker before its run has begun is answered at once by the worker;
    // the run goes on, so the controller must not end, and must ask again until the run stops.
    void stopBeforeTheRunBeganIsAskedAgain()
    {
        GatedStep step;
        QSignalSpy ended(&step, &StepController::ended);
        QVERIFY(step.start());
        step.stop();
        QVERIFY(step.running());
        QVERIFY(step.stopping());
        QCOMPARE(ended.size(), 0);
        step.w->go.release();  // the run begins now, its stop request cleared
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<StepController::End>(), StepController::End::Stopped);
        QVERIFY(!step.running());
        QTest::qWait(3 * StepController::kStopAgainMs);
        QCOMPARE(ended.size(), 1);
    }

    // A page that moves on abandons its run: the run ends at once, once, and its worker, whose run
    // had not begun, is still asked to stop until its thread ends instead of working on unseen.
    void abandonEndsTheRunAndItsWorker()
    {
        GatedStep step;
        QSignalSpy ended(&step, &StepController::ended);
        QVERIFY(step.start());
        step.abandon();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<StepController::End>(), StepController::End::Stopped);
        QVERIFY(!step.running());
        step.w->go.release();  // the run begins now, its stop request cleared
        // Asked again, it ends long before its ten seconds of work.
        QTRY_VERIFY_WITH_TIMEOUT(step.w->isFinished(), 8000);
        QCoreApplication::processEvents();
        QCOMPARE(ended.size(), 1);

        // The next run on the same worker is not stopped by the abandoned one's requests.
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_VERIFY(step.w->in_run);
        QTest::qWait(3 * StepController::kStopAgainMs);
        QVERIFY(step.w->in_run);
        step.w->finish_alone = true;
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(ended.last().first().value<StepController::End>(), StepController::End::Done);
    }

    // A run asked to stop that ends in another way still ends once, and leaves the stop state.
    void runEndsOnceWhateverTheWay()
    {
        GatedStep step;
        QSignalSpy ended(&step, &StepController::ended);
        step.w->ignore_stop = true;
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_VERIFY(step.w->in_run);
        step.stop();
        step.w->finish_alone = true;
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<StepController::End>(), StepController::End::Done);
        QVERIFY(!step.stopping());
        QVERIFY(step.w->wait(2000));
        QCOMPARE(ended.size(), 1);
    }

    // A thread that ends without reporting still ends the run, as a failure.
    void silentThreadEndFails()
    {
        GatedStep step;
        QSignalSpy ended(&step, &StepController::ended);
        QObject::disconnect(step.w, &GatedWorker::finished_all, &step, nullptr);
        QVERIFY(step.start());
        step.w->finish_alone = true;
        step.w->go.release();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().value<StepController::End>(), StepController::End::Failed);
        QVERIFY(!ended.first().at(1).toString().isEmpty());
    }

    // A start waits a bounded time for the previous run's clean-up after its reported end.
    void startWaitsABoundedTime()
    {
        GatedStep step;
        step.w->linger = true;
        step.w->finish_alone = true;
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_VERIFY(!step.running());
        QVERIFY(step.w->isRunning());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!step.start());
        QVERIFY(clock.elapsed() < 30000);  // not for the clean-up's whole minute
        step.w->linger = false;
        step.w->cleaned.release();
        QVERIFY(step.w->wait(30000));
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_VERIFY(!step.running());
    }

    // Destroying the controller during a run asks the worker to stop and waits, within a bound.
    void closeStopsTheRun()
    {
        auto *step = new GatedStep;
        QVERIFY(step->start());
        step->w->go.release();
        QTRY_VERIFY(step->w->in_run);
        QPointer<GatedWorker> worker = step->w;
        delete step;
        QVERIFY(worker.isNull());
    }

    // A start while the previous run's thread is still cleaning up waits for it without blocking:
    // the run counts at once, its inputs are set only once the thread has ended, a stop before then
    // ends it without touching the worker, and a thread that outlasts the limit fails the start.
    void startWhenIdleWaitsForThePreviousThread()
    {
        GatedStep step;
        QSignalSpy ended(&step, &StepController::ended);
        step.w->linger = true;
        step.w->finish_alone = true;
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_VERIFY(!step.running());
        QVERIFY(step.w->isRunning());

        step.w->linger = false;
        step.start_when_idle(30000);
        QVERIFY(step.running());
        QCOMPARE(step.inputs_set, 0);
        step.w->cleaned.release();  // the previous thread ends
        step.w->go.release();  // the new run's job, once its thread starts
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(step.inputs_set, 1);
        QVERIFY(!step.inputs_set_while_running);
        QCOMPARE(ended.last().first().value<StepController::End>(), StepController::End::Done);
        QVERIFY(step.w->wait(30000));

        // Stopped while waiting: nothing reaches the worker.
        step.w->linger = true;
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_COMPARE(ended.size(), 3);
        step.start_when_idle(30000);
        step.stop();
        QCOMPARE(ended.size(), 4);
        QCOMPARE(ended.last().first().value<StepController::End>(), StepController::End::Stopped);
        step.w->cleaned.release();
        QVERIFY(step.w->wait(30000));
        QCOMPARE(step.inputs_set, 1);

        // The previous thread outlasts the limit.
        QVERIFY(step.start());
        step.w->go.release();
        QTRY_COMPARE(ended.size(), 5);
        step.start_when_idle(100);
        QTRY_COMPARE(ended.size(), 6);
        QCOMPARE(ended.last().first().value<StepController::End>(), StepController::End::Failed);
        QCOMPARE(ended.last().at(1).toString(), QStringLiteral("still ending"));
        step.w->cleaned.release();
        QVERIFY(step.w->wait(30000));
        QCOMPARE(step.inputs_set, 1);
    }

    // With a worker per engine, a run uses the engine chosen for it: another engine's thread
    // ending says nothing about it, a stop reaches its own worker, and the close ends both.
    void runsUseTheChosenWorker()
    {
        auto *step = new TwoEngineStep;
        QSignalSpy ended(step, &StepController::ended);
        step->workers[0]->finish_alone = true;
        QVERIFY(step->start(0));
        step->workers[0]->go.release();
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(step->workers[0]->wait(2000));

        QVERIFY(step->start(1));
        step->workers[0]->start();  // the other engine's thread runs and ends on its own
        step->workers[0]->go.release();
        QVERIFY(step->workers[0]->wait(5000));
        QCoreApplication::processEvents();
        QVERIFY(step->running());
        QCOMPARE(ended.size(), 1);
        step->workers[1]->go.release();
        QTRY_VERIFY(step->workers[1]->in_run);
        step->stop();
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(ended.last().first().value<StepController::End>(), StepController::End::Stopped);

        QVERIFY(step->start(1));
        step->workers[1]->go.release();
        QTRY_VERIFY(step->workers[1]->in_run);
        QPointer<GatedWorker> first = step->workers[0];
        QPointer<GatedWorker> second = step->workers[1];
        delete step;
        QVERIFY(first.isNull() && second.isNull());
    }
};

QTEST_GUILESS_MAIN(TestStepController)
#include "tst_stepcontroller.moc"
