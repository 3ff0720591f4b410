/*
 * Follows a graphics card query from the tool's text output to the program's state: the parsed
 * record, its JSON, the chosen backend and the stored settings. The real tool is replaced by shell
 * scripts found through PATH, so the results don't depend on the machine's hardware. The query is
 * tried both as one direct call and split in two, where a worker thread only fetches the record
 * and the receiver applies it afterwards. The backend, the settings and PATH are process-wide, so
 * they are reset around each test.
 */
#include "config/appglobal.h"
#include "support/testsupport.h"
#include "utils/settings/gpuinfo.h"
#include "utils/settings/gpuquerythread.h"
#include "utils/settings/regsettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestGpuInfo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordFromQuery_data();
    void recordFromQuery();
    void fakeNvidiaSmiOnPath();
    void noNvidiaSmiGivesDefault();
    void standinOfTheDeveloperRun();
    void workerLeavesTakingInToTheReceiver();
    void stoppedWorkerEndsTheQuery();

private:
    void installFake(const QByteArray &script);
    // One folder serves all the tests, so a fake tool written by one is still on disk in the next;
    // it is found only while PATH points at it.
    QTemporaryDir dir{testsupport::testHome() + "/gpuXXXXXX"};
    QByteArray savedPath;
};

void TestGpuInfo::init()
{
    savedPath = qgetenv("PATH");
    // Tests that expect "cuda" need to start from another value, or they would pass without the
    // query having done anything.
    appglobal.backend = "cpu";
    RegWindowSettings.clearSettings();
}

void TestGpuInfo::cleanup()
{
    qputenv("PATH", savedPath);
}

void TestGpuInfo::installFake(const QByteArray &script)
{
    const QString path = dir.filePath("bin/nvidia-smi");
    QDir().mkpath(dir.filePath("bin"));
    QFile f(path);
    // A failed check here leaves only this helper; the calling test carries on and fails at its
    // own comparisons.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + script);
    // Linux refuses to execute a file that is still open for writing, so the script is closed
    // before anything can run it.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The fake's folder comes first so that it wins over a real tool, and the old PATH stays
    // behind it because scripts call commands such as touch and sleep.
    qputenv("PATH", dir.filePath("bin").toUtf8() + ":" + savedPath);
}

void TestGpuInfo::recordFromQuery_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("json");
    // The size is MiB divided by 1024 and rounded to two places: 24564 / 1024 = 23.988, giving
    // 23.99. The used memory in the third column doesn't enter the result.
    QTest::newRow("one gpu") << "NVIDIA GeForce RTX 4090, 24564 MiB, 1234 MiB\n"
                             << QByteArray(R"({"name": "NVIDIA GeForce RTX 4090 23.99GB", "count": 1, "size": 23.99})");
    QTest::newRow("whole size keeps .0") << "T4, 8192 MiB, 0 MiB"
                                         << QByteArray(R"({"name": "T4 8.0GB", "count": 1, "size": 8.0})");
    // 4224 / 1024 is exactly 4.125, a tie that goes to the even digit, so 4.12 and not 4.13.
    QTest::newRow("half to even") << "A, 4224 MiB, 0 MiB" << QByteArray(R"({"name": "A 4.12GB", "count": 1, "size": 4.12})");
    QTest::newRow("two gpus, last decides") << "A, 8192 MiB, 1 MiB\nB, 16384 MiB, 2 MiB"
                                            << QByteArray(R"({"name": "B 16.0GB", "count": 2, "size": 16.0})");
    // The second line still counts as a card although its memory can't be read, hence a count of 2
    // beside the name and size of the first.
    QTest::newRow("bad memory stops, earlier kept") << "A, 8192 MiB, 1 MiB\nB, [N/A], 2 MiB"
                                                    << QByteArray(R"({"name": "A 8.0GB", "count": 2, "size": 8.0})");
    // With no usable line the record is the default one, whose size is the integer 0 and not 0.0;
    // the JSON text must keep that difference.
    QTest::newRow("short line skipped") << "garbage" << QByteArray(R"({"name": "\u65e0GPU", "count": 0, "size": 0})");
}

void TestGpuInfo::recordFromQuery()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, json);
    QCOMPARE(ojson::dumps(utool::parse_gpu_query(output).toJson(), true), json);
}

void TestGpuInfo::fakeNvidiaSmiOnPath()
{
    installFake("echo 'NVIDIA GeForce RTX 4090, 24564 MiB, 1234 MiB'\n");
    const QByteArray info = utool::get_gpu_info();
    QCOMPARE(info, QByteArray(R"({"name": "NVIDIA GeForce RTX 4090 23.99GB", "count": 1, "size": 23.99})").toBase64());
    QCOMPARE(appglobal.backend, QString("cuda"));
    // The setting holds whole gigabytes with the fraction cut off, so 23.99 is stored as 23.
    QCOMPARE(RegWindowSettings.getValue("gpusize"), QVariant::fromValue<qint64>(23));
    QCOMPARE(RegWindowSettings.getValue("gpuinfo"), QVariant(info));
}

void TestGpuInfo::noNvidiaSmiGivesDefault()
{
    // PATH is replaced, not extended, so that a real tool on the machine can't be found either.
    qputenv("PATH", dir.filePath("empty").toUtf8());
    const QByteArray info = utool::get_gpu_info();
    QCOMPARE(info, QByteArray("eyJuYW1lIjogIlx1NjVlMEdQVSIsICJjb3VudCI6IDAsICJzaXplIjogMH0="));
    QCOMPARE(appglobal.backend, QString("cpu"));
    QCOMPARE(RegWindowSettings.getValue("gpusize"), QVariant::fromValue<qint64>(0));
    // A driver that fails leaves the default too.
    installFake("echo 'NVIDIA-SMI has failed' >&2\nexit 9\n");
    QCOMPARE(utool::get_gpu_info(), info);
    QCOMPARE(appglobal.backend, QString("cpu"));
}

// The developer run's stand-in query tool reports a card the workbench's dubbing accepts.
void TestGpuInfo::standinOfTheDeveloperRun()
{
    qputenv("PATH", QByteArray(VESK_TEST_SOURCE_DIR) + "/../standins/gpu:" + savedPath);
    utool::get_gpu_info();
    QCOMPARE(appglobal.backend, QString("cuda"));
    QCOMPARE(RegWindowSettings.getValue("gpusize"), QVariant::fromValue<qint64>(8));
}

// The start's query on its worker: the record comes back on the receiver's thread, and nothing of
// the program's state changes until the receiver takes it in.
void TestGpuInfo::workerLeavesTakingInToTheReceiver()
{
    installFake("echo 'NVIDIA GeForce RTX 4090, 24564 MiB, 1234 MiB'\n");
    GpuQueryThread worker;
    QList<utool::GpuRecord> records;
    QList<QThread *> threads;
    // Passing this object as context makes the lambda run on its thread, through a queued call.
    // That call is delivered only while the event loop runs, which the QTRY macro below takes care
    // of.
    connect(&worker, &GpuQueryThread::queried, this, [&](const utool::GpuRecord &record) {
        records << record;
        threads << QThread::currentThread();
    });
    worker.start();
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, 10000);
    QCOMPARE(threads.first(), thread());
    QCOMPARE(records.first().name, QString("NVIDIA GeForce RTX 4090 23.99GB"));
    QVERIFY(records.first().found);
    // The signal can arrive before the thread has ended, so the worker is waited for before its
    // own copy of the record is read.
    QVERIFY(worker.wait(10000));
    QCOMPARE(worker.record().name, records.first().name);
    QCOMPARE(appglobal.backend, QString("cpu"));
    QVERIFY(!RegWindowSettings.getValue("gpuinfo").isValid());

    const QByteArray info = utool::apply_gpu_record(records.first());
    QCOMPARE(info, QByteArray(R"({"name": "NVIDIA GeForce RTX 4090 23.99GB", "count": 1, "size": 23.99})").toBase64());
    QCOMPARE(appglobal.backend, QString("cuda"));
    QCOMPARE(RegWindowSettings.getValue("gpusize"), QVariant::fromValue<qint64>(23));
    QCOMPARE(RegWindowSettings.getValue("gpuinfo"), QVariant(info));
}

// A window closed while the driver hangs: the wait ends the query tool and reports nothing.
void TestGpuInfo::stoppedWorkerEndsTheQuery()
{
    const QString started = dir.filePath("started");
    // exec puts sleep in the place of the shell, so ending the started process ends the sleep too
    // and leaves no child behind.
    installFake("touch '" + started.toUtf8() + "'\nexec sleep 60\n");
    GpuQueryThread worker;
    QSignalSpy queried(&worker, &GpuQueryThread::queried);
    worker.start();
    // The marker file proves that the tool is running. Stopping earlier might only test a query
    // that had not begun.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 10000);
    // The limit of 10 seconds is well below the script's 60, so success means the query was cut
    // short, not that it ran out.
    QVERIFY(worker.stopAndWait(10000));
    QCOMPARE(queried.size(), 0);
    QVERIFY(!worker.record().found);
    QCOMPARE(appglobal.backend, QString("cpu"));
}

QTEST_GUILESS_MAIN(TestGpuInfo)
#include "tst_gpuinfo.moc"
