/*
 * Runs a DownloadThread against a HubFixture and checks how a run ends and what it leaves on disk.
 * A test hands the worker its choices through set_downItem, and runOnce then starts it and turns
 * its signals into one string to compare. The stop flag on downmodelBus and the folder in
 * appglobal.servicedir are shared by the whole process, so init sets them before each test, and a
 * test that raises the flag must lower it before its next full run.
 */
#include "bus/downmodelbus.h"
#include "config/appglobal.h"
#include "support/hubfixture.h"
#include "support/smalldisk.h"
#include "utils/media/failurecause.h"
#include "utils/web/downloadthread.h"
#include "utils/web/hubdownload.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

using testsupport::HubFixture;

namespace {

const QString kDataset = QStringLiteral("veskai/engine-pack");
const QString kModels = QStringLiteral("models/asr-small.7z");

QVariantMap archiveItem(const QString &filename)
{
    return {{QStringLiteral("id"), kDataset}, {QStringLiteral("filename"), filename}};
}

// Makes an empty file and its parent folders. QVERIFY returns from this helper alone, so after a
// failed open the test is marked failed but the caller still runs on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// What one run ended with: "done <path>", "stop" or "error <text>".
QString runOnce(DownloadThread &worker)
{
    QString end;
    QEventLoop loop;
    // With loop as context, a signal emitted in the worker's thread is queued to this one, so the
    // handlers write end without a lock. An outcome emitted before finished is also delivered
    // before it.
    const auto connections = {
        QObject::connect(&worker, &DownloadThread::down_done, &loop, [&](const QString &p) { end = "done " + p; }),
        QObject::connect(&worker, &DownloadThread::down_stop, &loop, [&] { end = QStringLiteral("stop"); }),
        QObject::connect(&worker, &DownloadThread::down_error, &loop, [&](const QString &m) { end = "error " + m; }),
    };
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    // A run that hangs is given up after a minute; with no outcome signal end stays empty and
    // matches none of the expected texts.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // Some tests run the same worker again, and these handlers refer to the local end. The
    // finished connection goes away with loop.
    for (const auto &c : connections)
        QObject::disconnect(c);
    return end;
}

}  // namespace

class TestDownloadThread : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Has to run before the clean-download test: slots run in declaration order, that test creates
    // the engine folder, and init does not remove it, while this one checks that it is absent.
    void downloadsIntoTheCache();
    void cleanDownloadEmptiesOnlyOurEngineOnce();
    void stopBeforeOrDuringTheRun();
    void failuresCarryTheFixedText_data();
    void failuresCarryTheFixedText();
    void writeFailuresSayTheirCauseAtOnce_data();
    void writeFailuresSayTheirCauseAtOnce();

private:
    QTemporaryDir m_dir;
    QString m_cache;
};

void TestDownloadThread::init()
{
    downmodelBus.stop = false;
    appglobal.servicedir = m_dir.filePath(QStringLiteral("root/service"));
    m_cache = m_dir.filePath(QStringLiteral("cache"));
    // Without this a file or partial left by an earlier test or data row could satisfy the next
    // one.
    QDir(m_cache).removeRecursively();
}

void TestDownloadThread::downloadsIntoTheCache()
{
    HubFixture hub;
    DownloadThread worker(QStringLiteral("Veskai_sevrice"));
    worker.set_downItem(false, m_cache, archiveItem(kModels));
    const QString expected = QDir(m_cache).filePath(kDataset + QLatin1Char('/') + kModels);
    QCOMPARE(runOnce(worker), "done " + expected);
    QCOMPARE(QFileInfo(expected).size(), QFileInfo(testsupport::hubDir() + "/files/" + kDataset + "/" + kModels).size());
    // The engine folder is neither emptied nor made without the clean-download choice.
    QVERIFY(!QFileInfo::exists(appglobal.servicedir));
}

void TestDownloadThread::cleanDownloadEmptiesOnlyOurEngineOnce()
{
    HubFixture hub;
    const QString engine = appglobal.servicedir;
    // Someone's folder named "service": no version file, so it is not ours to empty.
    touch(QDir(engine).filePath(QStringLiteral("theirs.txt")));
    DownloadThread worker(QStringLiteral("Veskai_sevrice"));
    worker.set_downItem(true, m_cache, archiveItem(kModels));
    QVERIFY(runOnce(worker).startsWith(QLatin1String("done ")));
    QVERIFY(QFileInfo::exists(QDir(engine).filePath(QStringLiteral("theirs.txt"))));

    DownloadThread second(QStringLiteral("Veskai_sevrice"));
    // The version file marks the folder as the engine's own, so this run empties it, theirs.txt
    // from the first half included.
    touch(QDir(engine).filePath(QStringLiteral("veskversion.ini")));
    second.set_downItem(true, m_cache, archiveItem(kModels));
    QVERIFY(runOnce(second).startsWith(QLatin1String("done ")));
    QCOMPARE(QDir(engine).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(second.isdown_chunjing);
    // Later runs of the same worker leave the folder alone.
    touch(QDir(engine).filePath(QStringLiteral("veskversion.ini")));
    QVERIFY(runOnce(second).startsWith(QLatin1String("done ")));
    QVERIFY(QFileInfo::exists(QDir(engine).filePath(QStringLiteral("veskversion.ini"))));
}

void TestDownloadThread::stopBeforeOrDuringTheRun()
{
    const QString target = QDir(m_cache).filePath(kDataset + QLatin1Char('/') + kModels);
    {
        HubFixture hub(QString(), 4 * 1048576);
        DownloadThread worker(QStringLiteral("Veskai_sevrice"));
        worker.set_downItem(false, m_cache, archiveItem(kModels));
        // A stop asked for before the run starts is kept.
        downmodelBus.stop = true;
        QCOMPARE(runOnce(worker), QStringLiteral("stop"));
        QVERIFY(hub.requests().isEmpty());

        downmodelBus.stop = false;
        // A direct connection raises the flag inside the emit, before the transfer goes on. A
        // queued one would wait for this thread's event loop, and the download might finish first.
        const QMetaObject::Connection stopper = connect(
            &downmodelBus, &DownModelsSignalBus::up_pros, this, [] { downmodelBus.stop = true; }, Qt::DirectConnection);
        QCOMPARE(runOnce(worker), QStringLiteral("stop"));
        disconnect(stopper);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(DownloadManager::partial_path(target)).size() >= 1048576);
    }
    // Lowered by hand, since init does not run between the two halves of a test.
    downmodelBus.stop = false;
    HubFixture hub;
    DownloadThread worker(QStringLiteral("Veskai_sevrice"));
    worker.set_downItem(false, m_cache, archiveItem(kModels));
    QCOMPARE(runOnce(worker), "done " + target);
    // A Range header on the first request shows that the run continued from the partial file
    // instead of starting over.
    QVERIFY(hub.requests().value(0).range.startsWith(QLatin1String("bytes=")));
}

void TestDownloadThread::failuresCarryTheFixedText_data()
{
    QTest::addColumn<QVariantMap>("item");
    QTest::addColumn<QString>("cache");
    // An empty cache column stands for m_cache. The data function runs before init, so the test
    // itself fills in the path.
    QTest::newRow("not on the hub") << archiveItem(QStringLiteral("models/none.7z")) << QString();
    QTest::newRow("no file name") << archiveItem(QString()) << QString();
    // Linux lets nobody create folders under /proc, not even root, so this row fails under any
    // account.
    QTest::newRow("cache cannot be made") << archiveItem(kModels) << QStringLiteral("/proc/no/cache");
}

void TestDownloadThread::failuresCarryTheFixedText()
{
    QFETCH(QVariantMap, item);
    QFETCH(QString, cache);
    HubFixture hub;
    DownloadThread worker(QStringLiteral("Veskai_sevrice"));
    worker.set_downItem(false, cache.isEmpty() ? m_cache : cache, item);
    QCOMPARE(runOnce(worker), QStringLiteral("error 下载推理模型失败，请重试或联系客服！"));
}

void TestDownloadThread::writeFailuresSayTheirCauseAtOnce_data()
{
    testsupport::addOutOfRoomRows();
}

// The pack does not fit: the dialog says why, after the first attempt, rather than the fixed text
// after its retries; what was fetched stays for a resume.
void TestDownloadThread::writeFailuresSayTheirCauseAtOnce()
{
    QFETCH(bool, fullDisk);
    HubFixture hub;
    testsupport::SmallDisk disk(256 * 1024);
    const QString cache = fullDisk ? disk.path() + QStringLiteral("/cache") : m_cache;
    const QString target = QDir(cache).filePath(kDataset + QLatin1Char('/') + kModels);
    DownloadThread worker(QStringLiteral("Veskai_sevrice"));
    worker.set_downItem(false, cache, archiveItem(kModels));
    QString end;
    // The lambda fills end while the shortage is in force. A false return means the shortage could
    // not be set up, so the row is skipped rather than failed.
    if (!testsupport::runOutOfRoom(fullDisk, disk, 256 * 1024, [&] { end = runOnce(worker); }))
        QSKIP("no full disk (a mounted tmpfs) or file-size limit can be had here");
    QCOMPARE(end, "error " + (fullDisk ? failurecause::disk_full(target) : failurecause::file_too_large(target)));
    // A single request proves that the write failure was not retried.
    QCOMPARE(hub.requests().size(), 1);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(DownloadManager::partial_path(target)).size() > 0);
}

// A core application is enough: there are no windows, but queued signals and timers need an
// application object.
QTEST_GUILESS_MAIN(TestDownloadThread)
#include "tst_downloadthread.moc"
