/*
 * Drives JobThread through a small subclass whose job is whatever lambda a test hands it. The
 * tests cover exceptions leaving the job, stop requests before, during and between runs, and waits
 * that are bounded, made from the job's own thread, or made by the destructor. Exceptions end up
 * in a global list through a handler installed before each test and removed after it. That list
 * has no lock, so it is read only once the thread has been waited for.
 */
#include "config/failureguard.h"
#include "utils/jobthread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>

#include <functional>
#include <stdexcept>

// The job-thread skeleton: the guarded run, the stop request and the waits.
namespace {

QStringList g_failures;

void recordFailure(const QString &kind, const QString &message, const QString &trace)
{
    g_failures << kind + QLatin1Char('|') + message + QLatin1Char('|') + trace;
}

class LambdaJob final : public JobThread {
    Q_OBJECT
public:
    explicit LambdaJob(std::function<void(LambdaJob &)> body) : m_body(std::move(body)) {}
    // The wait has to happen in this destructor: by the time the base destructor runs, m_body is
    // destroyed and job() no longer reaches this class, while the thread might still be using
    // both.
    ~LambdaJob() override { stopAndWait(); }

    using JobThread::stopFlag;

private:
    void job() override { m_body(*this); }
    std::function<void(LambdaJob &)> m_body;
};

// Runs until asked to stop; gives up after a minute so a lost request fails the test instead of
// hanging it.
void untilStopped(LambdaJob &self)
{
    QElapsedTimer clock;
    clock.start();
    while (!self.stopRequested() && clock.elapsed() < 60000)
        QThread::msleep(5);
}

}  // namespace

class TestJobThread : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        g_failures.clear();
        setFailureHandler(&recordFailure);
    }
    void cleanup() { setFailureHandler(nullptr); }

    void escapingFailureReachesTheHandler_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("expected");
        // The expected text is kind, message and trace joined by bars, as recordFailure builds it.
        QTest::newRow("std::exception") << true << "std::runtime_error|disk gone|  caught in LambdaJob::run";
        QTest::newRow("anything else") << false << "int|unknown failure|  caught in LambdaJob::run";
    }

    void escapingFailureReachesTheHandler()
    {
        QFETCH(bool, standard);
        QFETCH(QString, expected);
        LambdaJob t([standard](LambdaJob &) {
            if (standard)
                throw std::runtime_error("disk gone");
            // An int has no what() to report, so the handler gets the type name with a fixed
            // message.
            throw 7;
        });
        t.start();
        QVERIFY(t.wait(5000));
        QCOMPARE(g_failures, QStringList{expected});
    }

    void requestEndsTheRunAndTheNextRunStartsClear()
    {
        std::atomic_int runs{0};
        std::atomic_bool pendingAtAStart{false};
        LambdaJob t([&](LambdaJob &self) {
            // Looked at before the run is counted, so once runs reaches 2 the verdict on the
            // second start is already in.
            if (self.stopRequested())
                pendingAtAStart = true;
            ++runs;
            untilStopped(self);
        });
        t.start();
        QVERIFY(t.stopAndWait(30000));
        // The request outlives the run it ended; it is the next start that has to clear it.
        QVERIFY(t.stopRequested());
        // A request left from the last run, or made while none runs, does not end the next one.
        t.requestStop();
        t.start();
        QTRY_COMPARE(runs.load(), 2);
        QVERIFY(t.isRunning());
        QVERIFY(t.stopAndWait(30000));
        QVERIFY(!pendingAtAStart);
        QVERIFY(g_failures.isEmpty());
    }

    // The run clears the request as it begins, so a stop right after start() must not be lost.
    void stopRightAfterStartIsNotLost()
    {
        // The loss would depend on thread timing, so one pass proves little. A lost request shows
        // up as a failed wait, since the job goes on for 60 seconds and the wait gives up after
        // 30.
        for (int i = 0; i < 30; ++i) {
            LambdaJob t(&untilStopped);
            t.start();
            QVERIFY2(t.stopAndWait(30000), qPrintable(QString::number(i)));
        }
    }

    void boundedWaitReportsAJobThatIgnoresTheRequest()
    {
        QSemaphore release;
        // This job blocks on the semaphore and never looks at the stop flag, so only the release
        // below can end it.
        LambdaJob t([&release](LambdaJob &) { release.acquire(); });
        t.start();
        QVERIFY(!t.stopAndWait(150));
        QVERIFY(t.isRunning());
        release.release();
        QVERIFY(t.stopAndWait(5000));
        QVERIFY(t.stopAndWait(0));  // ended: nothing to wait for
    }

    void waitFromTheRunItselfOnlyRequests()
    {
        bool answered = true;
        bool requested = false;
        LambdaJob t([&](LambdaJob &self) {
            // A thread waiting for its own end without a limit would hang for good, so the call
            // must return false at once and still leave the request set. Both variables start at
            // the opposite of the expected value, so a job that never ran can't pass.
            answered = self.stopAndWait(-1);
            requested = self.stopFlag().load();
        });
        t.start();
        QVERIFY(t.wait(5000));
        QCOMPARE(answered, false);
        QCOMPARE(requested, true);
    }

    void destructorStopsAndWaits()
    {
        std::atomic_bool ended{false};
        {
            LambdaJob t([&ended](LambdaJob &self) {
                untilStopped(self);
                // The delay exposes a destructor that asks for the stop but doesn't wait: the
                // check after the block would then find ended still false.
                QThread::msleep(50);
                ended = true;
            });
            t.start();
        }
        QVERIFY(ended);
    }
};

QTEST_GUILESS_MAIN(TestJobThread)
#include "tst_jobthread.moc"
