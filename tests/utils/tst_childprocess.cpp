// Child processes end with the program and on a stop: the shared run and every media place using it.
#include "config/jobrunner.h"
#include "programs/childsites.h"
#include "support/processtree.h"
#include "support/testsupport.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <memory>

using testsupport::childrenOf;
using testsupport::endsWithin;
using testsupport::waitForChild;

namespace {

// The children of this test process, less the job object's watchdog, which stays for its life.
QList<qint64> ownChildren()
{
    QList<qint64> left = childrenOf(QCoreApplication::applicationPid());
    left.removeAll(global_job_manager.watchdogProcessId());
    return left;
}

// Every place but the encoder list reads the source; the language-model server reads none.
bool readsThePipe(const QString &site)
{
    return childsites::names().contains(site) && site != QLatin1String("encoders");
}

void endIfRunning(qint64 pid)
{
    if (pid > 0 && testsupport::processRuns(pid))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace

class TestChildProcess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runEndsAsItShould_data();
    void runEndsAsItShould();
    void ffmpegWriteFailureIsNoSuccess_data();
    void ffmpegWriteFailureIsNoSuccess();
    void idleLimitEndsOnlyASilentChild_data();
    void idleLimitEndsOnlyASilentChild();
    void stopEndsEveryMediaRun_data();
    void stopEndsEveryMediaRun();
    void killedHostTakesItsChildAlong_data();
    void killedHostTakesItsChildAlong();

private:
    QTemporaryDir dir{testsupport::testHome() + "/childXXXXXX"};
    QString pipe;
};

void TestChildProcess::initTestCase()
{
    QVERIFY(dir.isValid());
    pipe = testsupport::makeSilentPipe(dir.filePath("silent.wav"));
    QVERIFY(!pipe.isEmpty());
}

void TestChildProcess::runEndsAsItShould_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("errors");
    using R = utool::ChildRun;
    QTest::newRow("exit code and both outputs") << "sh" << QStringList{"-c", "echo out; echo err >&2; exit 3"} << -1
                                                << int(R::Finished) << 3 << QByteArray("out\n") << QByteArray("err\n");
    // cat ends at once only when its standard input is empty rather than an open pipe.
    QTest::newRow("empty standard input") << "cat" << QStringList{} << 10000 << int(R::Finished) << 0 << QByteArray()
                                          << QByteArray();
    QTest::newRow("killed by a signal") << "sh" << QStringList{"-c", "kill -9 $$"} << -1 << int(R::Crashed) << -1
                                        << QByteArray() << QByteArray();
    QTest::newRow("missing program") << "/nonexistent/program" << QStringList{} << -1 << int(R::FailedToStart) << -1
                                     << QByteArray() << QByteArray();
    QTest::newRow("time limit") << "sleep" << QStringList{"30"} << 300 << int(R::TimedOut) << -1 << QByteArray()
                                << QByteArray();
}

void TestChildProcess::runEndsAsItShould()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, timeout);
    QFETCH(int, status);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, errors);
    const utool::ChildRun run = utool::run_child(program, arguments, timeout);
    QCOMPARE(int(run.status), status);
    if (status == utool::ChildRun::Finished)
        QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.output, output);
    QCOMPARE(run.errors, errors);
    QCOMPARE(run.ok(), status == utool::ChildRun::Finished && exitCode == 0);
    QCOMPARE(run.failure.isEmpty(), run.ended() && status != utool::ChildRun::Crashed);
    // Whatever the end, no child is left behind.
    QVERIFY(ownChildren().isEmpty());
}

void TestChildProcess::ffmpegWriteFailureIsNoSuccess_data()
{
    QTest::addColumn<QString>("log");  // what the stand-in writes to standard error
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("writeFailed");
    const QString out = "/out/film.mp4";
    QTest::newRow("a clean run") << "frame=  25 fps=0.0 q=-1.0 Lsize=  40kB time=00:00:01.00" << 0 << false;
    QTest::newRow("trailer at a full disk")
        << "Error writing trailer of " + out + ": No space left on device" << 0 << true;
    QTest::newRow("close") << "Error closing file " + out + ": Input/output error" << 0 << true;
    QTest::newRow("full disk mid-way") << "av_interleaved_write_frame(): No space left on device" << 0 << true;
    QTest::newRow("invalid argument on the output") << "[out#0 @ 0x55] " + out + ": Invalid argument" << 0 << true;
    QTest::newRow("invalid argument on an input") << "/in/source.mp4: Invalid argument" << 0 << false;
    // A failed exit code is a failure of its own kind already.
    QTest::newRow("non-zero exit") << "Error writing trailer of " + out + ": No space left on device" << 1 << false;
}

// Every ffmpeg run of ours reads its log: ffmpeg 5.1 ends a broken write with exit code 0.
void TestChildProcess::ffmpegWriteFailureIsNoSuccess()
{
    QFETCH(QString, log);
    QFETCH(int, exitCode);
    QFETCH(bool, writeFailed);
    // The output is the run's last argument, as with ffmpeg.
    const utool::ChildRun run = utool::run_ffmpeg_child(
        "sh", {"-c", "printf '%s\\n' \"$1\" >&2; exit $2", "ffmpeg", log, QString::number(exitCode), "/out/film.mp4"});
    QVERIFY(run.ended());
    QCOMPARE(run.status == utool::ChildRun::WriteFailed, writeFailed);
    QCOMPARE(run.ok(), !writeFailed && exitCode == 0);
    if (writeFailed)
        QCOMPARE(run.failure, log);
    QVERIFY(run.error_text().contains(log));
}

void TestChildProcess::idleLimitEndsOnlyASilentChild_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output");
    using R = utool::ChildRun;
    // Runs twice as long as the limit, reporting all along.
    QTest::newRow("reports as it goes") << "for i in 1 2 3 4 5 6; do echo $i; sleep 0.2; done" << int(R::Finished)
                                        << QByteArray("1\n2\n3\n4\n5\n6\n");
    QTest::newRow("falls silent") << "echo start; sleep 30" << int(R::TimedOut) << QByteArray("start\n");
}

// A child that keeps reporting may take any time; one that stops reporting is ended.
void TestChildProcess::idleLimitEndsOnlyASilentChild()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    utool::ChildIo io;
    io.idle_timeout_ms = 600;
    const utool::ChildRun run = utool::run_child(QStringLiteral("sh"), {QStringLiteral("-c"), script}, io);
    QCOMPARE(int(run.status), status);
    QCOMPARE(run.output, output);
    QCOMPARE(run.failure.contains(QStringLiteral("no output within 600 ms")), status == utool::ChildRun::TimedOut);
    QVERIFY(ownChildren().isEmpty());
}

void TestChildProcess::stopEndsEveryMediaRun_data()
{
    QTest::addColumn<QString>("site");
    for (const QString &site : childsites::names()) {
        if (site != QLatin1String("duration"))
            QTest::newRow(qPrintable(site)) << site;
    }
}

void TestChildProcess::stopEndsEveryMediaRun()
{
    QFETCH(QString, site);
    std::atomic_bool stop{false};
    const QString out = dir.filePath("stop_" + site);
    std::unique_ptr<QThread> worker(QThread::create([&] { childsites::run(site, pipe, out, &stop); }));
    worker->start();
    const qint64 child = waitForChild(QCoreApplication::applicationPid(), 20000);
    const testsupport::SilentPipeWriter source(pipe, readsThePipe(site) ? 20000 : 0);
    QVERIFY2(child > 0, "the place started no child");
    stop = true;
    const bool returned = worker->wait(10000);
    const bool childEnded = endsWithin(child, 1000);
    endIfRunning(child);
    worker->wait();
    QVERIFY2(returned, "the stop did not end the run");
    QVERIFY(childEnded);
}

void TestChildProcess::killedHostTakesItsChildAlong_data()
{
    QTest::addColumn<QStringList>("arguments");
    for (const QString &site : childsites::names())
        QTest::newRow(qPrintable(site)) << QStringList{"site", site, pipe, dir.filePath("kill_" + site)};
    const QString model = dir.filePath("loading.gguf");
    QFile f(model);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"load_seconds": 300})");
    f.close();
    QTest::newRow("language-model server") << QStringList{"llama", testsupport::binDir() + "/vesk_llamaserver", model};
}

void TestChildProcess::killedHostTakesItsChildAlong()
{
    QFETCH(QStringList, arguments);
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(testsupport::testChild(), arguments);
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    const qint64 child = waitForChild(host.processId(), 20000);
    // Killed before it has written its start-up output, ffmpeg would die of the broken pipe anyway.
    const testsupport::SilentPipeWriter source(pipe, readsThePipe(arguments.value(1)) ? 20000 : 0);
    if (child <= 0)
        host.kill();
    QVERIFY2(child > 0, "the host started no child");
    ::kill(static_cast<pid_t>(host.processId()), SIGKILL);
    QVERIFY(host.waitForFinished(5000));
    const bool ended = endsWithin(child, 3000);
    endIfRunning(child);
    QVERIFY2(ended, "the child outlived its killed host");
}

QTEST_GUILESS_MAIN(TestChildProcess)
#include "tst_childprocess.moc"
