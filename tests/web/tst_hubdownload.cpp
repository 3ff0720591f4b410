/*
 * Checks the resuming hub download: parsing of Content-Range, retry waits, cache paths, and whole
 * transfers through DownloadManager and HubClient. A HubFixture serves a file of known content,
 * can be told to misbehave by a fault word, and logs each request with its range and status. Tests
 * prepare a partial file or a fault, download, then compare the target, the partial, the request
 * log and the progress signals. m_stop is shared with the manager, and raising it at any point
 * must end the download with kHubStopped.
 */
#include "bus/downmodelbus.h"
#include "support/hubfixture.h"
#include "utils/web/hubclient.h"
#include "utils/web/hubdownload.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

using testsupport::HubFixture;

namespace {

constexpr qint64 kChunk = 65536;
// 328914 bytes, deliberately no multiple of the chunk size, so that a transfer ends with a short
// chunk.
constexpr qint64 kSize = 5 * kChunk + 1234;
const QString kDataset = QStringLiteral("owner/data");
const QString kFile = QStringLiteral("dir/big.bin");

// A file that cannot be opened reads as empty, which never equals the non-empty content the tests
// expect.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checks return from this helper alone; the calling test goes on after a failure. The file is
// flushed and closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), content.size());
}

// Runs `body` on another thread once `ready` holds, checking every 20 ms.
class Later {
public:
    // The thread starts inside the constructor. Both functions run on it, so what they touch must
    // bear use from a second thread, as the atomic m_stop does.
    Later(std::function<bool()> ready, std::function<void()> body)
        : m_thread([this, ready = std::move(ready), body = std::move(body)] {
              while (!m_cancel && !ready())
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              if (!m_cancel)
                  body();
          })
    {
    }
    // Cancels the wait if ready never held, then joins. A body already begun runs to its end, so a
    // Later must be declared after the objects its functions refer to and is then destroyed before
    // them.
    ~Later()
    {
        m_cancel = true;
        m_thread.join();
    }

private:
    // Must stay ahead of m_thread: members are initialised in declaration order, and the new
    // thread reads this flag at once.
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

}  // namespace

class TestHubDownload : public QObject {
    Q_OBJECT
private slots:
    void init();
    void contentRange_data();
    void contentRange();
    void retryWaits();
    void cacheTargetStaysInTheCache_data();
    void cacheTargetStaysInTheCache();
    void freshDownloadReportsEveryChunk();
    void resume_data();
    void resume();
    void refusalsEndAtOnce_data();
    void refusalsEndAtOnce();
    void failuresAreRetriedUntilTheBudgetIsSpent();
    void brokenBodyContinuesFromWhatWasWritten();
    void unknownLengthStillCompletes();
    void stopMidTransferKeepsThePartialForLater();
    void stopDuringBackoffEndsTheWait();
    void stopWhileWaitingForTheAnswer();
    void datasetDownloadUsesTheCache();

private:
    HubResult download(std::optional<int> retries = std::nullopt);

    // Holds the files the hub serves, laid out as dataset id and then file path; m_out takes the
    // downloads.
    QTemporaryDir m_root;
    QTemporaryDir m_out;
    QByteArray m_content;
    QString m_target;
    // Atomic because Later sets it from another thread while the download is polling it.
    std::atomic<bool> m_stop{false};
};

void TestHubDownload::init()
{
    m_stop = false;
    // The content is made once and kept for the whole class. The fixed seed gives the same
    // sequence in each run, and kSize / 4 rounds down so that the fill stays inside the buffer.
    if (m_content.isEmpty()) {
        m_content.resize(kSize);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(m_content.data()), int(kSize / 4));
        writeFile(m_root.filePath(kDataset + QLatin1Char('/') + kFile), m_content);
    }
    m_target = m_out.filePath(QStringLiteral("big.bin"));
    QFile::remove(m_target);
    // A leftover partial would turn the next test's fresh download into a resume.
    QFile::remove(DownloadManager::partial_path(m_target));
}

// The usual way to download in these tests: small chunks that make progress easy to count, and
// retries that hardly wait. Without an argument the manager keeps its own retry count.
HubResult TestHubDownload::download(std::optional<int> retries)
{
    const HubClient client;
    DownloadManager manager(client, m_stop);
    manager.chunk_size = kChunk;
    // The first retry comes at once and the second after 2 * 0.01 seconds, so the retry tests stay
    // quick.
    manager.backoff_factor = 0.01;
    if (retries)
        manager.retry_count = *retries;
    return manager._download_with_resume(kDataset, HubClient::kDataset, kFile, QStringLiteral("master"), m_target);
}

void TestHubDownload::contentRange_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<qint64>("total");
    QTest::newRow("range") << QByteArray("bytes 5-99/100") << true << 5LL << 99LL << 100LL;
    // A part the server gives as "*" is reported as -1: here the total, and in the next row both
    // ends of the range.
    QTest::newRow("unknown total") << QByteArray("bytes 0-9/*") << true << 0LL << 9LL << -1LL;
    QTest::newRow("unsatisfied") << QByteArray("bytes */100") << true << -1LL << -1LL << 100LL;
    // An end before the start makes the value invalid as a whole, so a caller never sees a range
    // of negative length.
    QTest::newRow("reversed") << QByteArray("bytes 9-5/100") << false << 0LL << 0LL << 0LL;
    QTest::newRow("other unit") << QByteArray("items 0-9/10") << false << 0LL << 0LL << 0LL;
    QTest::newRow("empty") << QByteArray() << false << 0LL << 0LL << 0LL;
}

void TestHubDownload::contentRange()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, valid);
    const std::optional<ContentRange> range = parse_content_range(value);
    QCOMPARE(range.has_value(), valid);
    // Reading the fields of an empty optional is undefined, so invalid rows end here and their
    // zeros are just padding.
    if (!valid)
        return;
    QTEST(range->first, "first");
    QTEST(range->last, "last");
    QTEST(range->total, "total");
}

void TestHubDownload::retryWaits()
{
    QList<double> waits;
    for (int n = 1; n <= 9; ++n)
        waits << retry_wait_seconds(n, 1.0);
    // The first retry does not wait. From the second on the wait is 2 to the power n-1 times the
    // factor, so n = 7 gives 64, and n = 8 would give 128 but is held at 120.
    QCOMPARE(waits, (QList<double>{0, 2, 4, 8, 16, 32, 64, 120, 120}));
}

void TestHubDownload::cacheTargetStaysInTheCache_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // An empty expected column in the rows below means that no path is returned at all.
    QTest::newRow("plain") << "veskai/engine-pack" << "models/a.7z" << "/c/veskai/engine-pack/models/a.7z";
    QTest::newRow("dot-dot in path") << "veskai/engine-pack" << "../../x.7z" << "";
    QTest::newRow("absolute path") << "veskai/engine-pack" << "/etc/x.7z" << "";
    // The text is a\..\..\x: backslashes count as separators too, whatever the platform makes of
    // them.
    QTest::newRow("backslash dot-dot") << "veskai/engine-pack" << "a\\..\\..\\x" << "";
    QTest::newRow("id without owner") << "engine-pack" << "a.7z" << "";
    // This id does have two parts, so counting the slash would not be enough to refuse it.
    QTest::newRow("dot-dot id") << "../x" << "a.7z" << "";
}

void TestHubDownload::cacheTargetStaysInTheCache()
{
    QFETCH(QString, id);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(HubClient::cache_target(QStringLiteral("/c"), id, path).value_or(QString()), expected);
}

void TestHubDownload::freshDownloadReportsEveryChunk()
{
    HubFixture hub(m_root.path());
    QSignalSpy progress(&downmodelBus, &DownModelsSignalBus::up_pros);
    const HubResult result = download();
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.value, m_target);
    QCOMPARE(readAll(m_target), m_content);
    QVERIFY(!QFile::exists(DownloadManager::partial_path(m_target)));
    QCOMPARE(progress.count(), 6);  // five whole chunks and the rest
    const QList<QVariant> first = progress.first();
    // One chunk of the file: 6553600 / 328914 gives 19.92.
    QCOMPARE(first.at(0).toString(), QString::asprintf("%.2f", 100.0 * kChunk / kSize));
    // The second and third arguments are the amount so far and the total in MiB: 65536 bytes are
    // 0.0625, and 328914 are 0.314.
    QCOMPARE(first.at(1).toString(), QStringLiteral("0.06"));
    QCOMPARE(first.at(2).toString(), QStringLiteral("0.31"));
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("100.00"));
    const QList<HubFixture::Request> requests = hub.requests();
    QCOMPARE(requests.size(), 1);
    // With no partial file the request must carry no Range header.
    QCOMPARE(requests.first().range, QString());
    QCOMPARE(requests.first().requestId.size(), 32);
}

void TestHubDownload::resume_data()
{
    QTest::addColumn<qint64>("partialSize");
    QTest::addColumn<QByteArray>("garbage");  // appended to a true prefix
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("ranges");  // Range header of each request
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QString>("firstPercent");

    // Two whole chunks are already there, so the request asks for bytes=131072- onwards, that is
    // from the third chunk.
    const QString third = QStringLiteral("bytes=%1-").arg(kChunk * 2);
    // The first signal already counts the two chunks on disk: three of them make 59.77 percent.
    QTest::newRow("206 continues the partial file")
        << kChunk * 2 << QByteArray() << QString() << QStringList{third} << QList<int>{206}
        << QString::asprintf("%.2f", 300.0 * kChunk / kSize);
    // A 200 carries the file from its first byte, so the partial must be overwritten, not appended
    // to. One request is enough, and progress falls back to one chunk.
    QTest::newRow("200 ignores the range: start again")
        << kChunk * 2 << QByteArray() << QStringLiteral("norange") << QStringList{third} << QList<int>{200}
        << QString::asprintf("%.2f", 100.0 * kChunk / kSize);
    // Appending a range that starts elsewhere would spoil the file, so that answer is dropped and
    // a second request asks for the whole.
    QTest::newRow("206 from another byte: start again without a range")
        << kChunk * 2 << QByteArray() << QStringLiteral("badrange") << QStringList{third, QString()}
        << QList<int>{206, 200} << QString::asprintf("%.2f", 100.0 * kChunk / kSize);
    // The partial has all 328914 bytes but was not yet renamed. Nothing lies beyond its end, so
    // the 416 confirms that it is complete and no body is fetched.
    QTest::newRow("416 with the whole file: done")
        << kSize << QByteArray() << QString() << QStringList{QStringLiteral("bytes=%1-").arg(kSize)}
        << QList<int>{416} << QStringLiteral("100.00");
    // With four bytes too many the partial cannot be a prefix of the file, so the same status now
    // leads to a fresh start.
    QTest::newRow("416 with a longer partial file: start again")
        << kSize << QByteArray("junk") << QString() << QStringList{QStringLiteral("bytes=%1-").arg(kSize + 4), QString()}
        << QList<int>{416, 200} << QString::asprintf("%.2f", 100.0 * kChunk / kSize);
    QTest::newRow("empty partial file: no range")
        << 0LL << QByteArray() << QString() << QStringList{QString()} << QList<int>{200}
        << QString::asprintf("%.2f", 100.0 * kChunk / kSize);
}

void TestHubDownload::resume()
{
    QFETCH(qint64, partialSize);
    QFETCH(QByteArray, garbage);
    QFETCH(QString, fault);
    QFETCH(QStringList, ranges);
    QFETCH(QList<int>, statuses);
    // A true prefix plus the row's garbage, placed where the manager looks for an earlier attempt.
    writeFile(DownloadManager::partial_path(m_target), m_content.left(partialSize) + garbage);
    HubFixture hub(m_root.path(), 0, fault);
    QSignalSpy progress(&downmodelBus, &DownModelsSignalBus::up_pros);
    const HubResult result = download();
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(readAll(m_target), m_content);
    QVERIFY(!QFile::exists(DownloadManager::partial_path(m_target)));
    QStringList sent;
    QList<int> answered;
    for (const HubFixture::Request &r : hub.requests()) {
        sent << r.range;
        answered << r.status;
    }
    QCOMPARE(sent, ranges);
    QCOMPARE(answered, statuses);
    // first and last below must not be called on an empty list.
    QVERIFY(!progress.isEmpty());
    QTEST(progress.first().at(0).toString(), "firstPercent");
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("100.00"));
}

void TestHubDownload::refusalsEndAtOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("file");
    // Held as an int so that the enum does not have to be known to Qt's type system.
    QTest::addColumn<int>("error");
    QTest::newRow("404") << QString() << QStringLiteral("dir/missing.bin") << int(HubResult::Error::NotFound);
    QTest::newRow("403") << QStringLiteral("forbid") << kFile << int(HubResult::Error::Forbidden);
}

void TestHubDownload::refusalsEndAtOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, file);
    HubFixture hub(m_root.path(), 0, fault);
    const HubClient client;
    // Set up without the helper, so the manager's own retry settings apply. The single request
    // below then shows that refusals are not retried.
    DownloadManager manager(client, m_stop);
    const HubResult result = manager._download_with_resume(kDataset, HubClient::kDataset, file, QStringLiteral("master"),
                                                           m_target);
    QTEST(int(result.error), "error");
    QCOMPARE(hub.requests().size(), 1);
    QVERIFY(!QFile::exists(m_target));
}

void TestHubDownload::failuresAreRetriedUntilTheBudgetIsSpent()
{
    {
        HubFixture hub(m_root.path(), 0, QStringLiteral("fail:2"));
        const HubResult result = download();
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(readAll(m_target), m_content);
        const QList<HubFixture::Request> requests = hub.requests();
        // Two failed attempts and the one that succeeds.
        QCOMPARE(requests.size(), 3);
        // A new request id for every attempt.
        QCOMPARE(QSet<QString>({requests[0].requestId, requests[1].requestId, requests[2].requestId}).size(), 3);
    }
    QFile::remove(m_target);
    HubFixture hub(m_root.path(), 0, QStringLiteral("fail:100"));
    // Three retries follow the first attempt, which makes the four requests counted below. The
    // message has to name both the retries spent and the last cause.
    const HubResult result = download(3);
    QCOMPARE(result.error, HubResult::Error::Failed);
    QVERIFY2(result.message.contains(QStringLiteral("after 3 retries")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QStringLiteral("HTTP 500")), qPrintable(result.message));
    QCOMPARE(hub.requests().size(), 4);
    QVERIFY(!QFile::exists(m_target));
}

void TestHubDownload::brokenBodyContinuesFromWhatWasWritten()
{
    // The connection breaks 100 bytes into the third chunk.
    HubFixture hub(m_root.path(), 0, QStringLiteral("cut:%1").arg(kChunk * 2 + 100));
    const HubResult result = download();
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(readAll(m_target), m_content);
    const QList<HubFixture::Request> requests = hub.requests();
    QCOMPARE(requests.size(), 2);
    // Those 100 bytes never made a whole chunk and were not written, so the retry asks from 131072
    // and not from 131172.
    QCOMPARE(requests[1].range, QStringLiteral("bytes=%1-").arg(kChunk * 2));
    QCOMPARE(requests[1].status, 206);
}

void TestHubDownload::unknownLengthStillCompletes()
{
    HubFixture hub(m_root.path(), 0, QStringLiteral("nolength"));
    QSignalSpy progress(&downmodelBus, &DownModelsSignalBus::up_pros);
    const HubResult result = download();
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(readAll(m_target), m_content);
    // Without a total there is no percentage to give, so no progress is reported, and the end of
    // the body alone marks completion.
    QCOMPARE(progress.count(), 0);
}

void TestHubDownload::stopMidTransferKeepsThePartialForLater()
{
    {
        HubFixture hub(m_root.path(), kChunk * 4);
        QSignalSpy progress(&downmodelBus, &DownModelsSignalBus::up_pros);
        // The direct connection raises the flag during the first progress signal, before the next
        // chunk is handled, which is what makes the count of one signal and one written chunk
        // exact.
        connect(&downmodelBus, &DownModelsSignalBus::up_pros, this, [this] { m_stop = true; }, Qt::DirectConnection);
        const HubResult result = download();
        // Removes the lambda, which would otherwise stop the second download at its first chunk as
        // well. The spy is a receiver of its own and stays connected.
        disconnect(&downmodelBus, nullptr, this, nullptr);
        // A stop is not an error: ok() is true and value holds kHubStopped in place of a path.
        // Callers have to compare value before using it as a file name.
        QVERIFY(result.ok());
        QCOMPARE(result.value, kHubStopped);
        QCOMPARE(progress.count(), 1);
        QVERIFY(!QFile::exists(m_target));
        // Only whole chunks are written; the one that came after the stop is not.
        QCOMPARE(readAll(DownloadManager::partial_path(m_target)), m_content.left(kChunk));
    }
    m_stop = false;
    HubFixture hub(m_root.path());
    const HubResult result = download();
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(readAll(m_target), m_content);
    // The second run picks up right after the one chunk that was kept.
    QCOMPARE(hub.requests().value(0).range, QStringLiteral("bytes=%1-").arg(kChunk));
}

void TestHubDownload::stopDuringBackoffEndsTheWait()
{
    HubFixture hub(m_root.path(), 0, QStringLiteral("fail:100"));
    const HubClient client;
    DownloadManager manager(client, m_stop);
    // With this factor the first retry still comes at once, since its wait is 0, and the next
    // would take 2 * 30 seconds.
    manager.backoff_factor = 30;  // the second wait would be a minute
    // The second logged request means that the long wait is about to begin or has begun. If the
    // stop did not cut it short, the test would sit out the minute and then count a third request.
    const Later stop([&hub] { return hub.requests().size() >= 2; }, [this] { m_stop = true; });
    const HubResult result = manager._download_with_resume(kDataset, HubClient::kDataset, kFile,
                                                           QStringLiteral("master"), m_target);
    QVERIFY(result.ok());
    QCOMPARE(result.value, kHubStopped);
    QCOMPARE(hub.requests().size(), 2);
}

void TestHubDownload::stopWhileWaitingForTheAnswer()
{
    // Listens, so the connection stands, but never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    const HubClient client(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    DownloadManager manager(client, m_stop);
    // Starts at once and sleeps first, which gives the request time to go out, so that the stop
    // arrives while the client is waiting for an answer.
    const Later stop([] { return true; }, [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_stop = true;
    });
    const HubResult result = manager._download_with_resume(kDataset, HubClient::kDataset, kFile,
                                                           QStringLiteral("master"), m_target);
    QVERIFY(result.ok());
    QCOMPARE(result.value, kHubStopped);
    // No byte was received, so there is nothing to resume from and no partial file may be left.
    QVERIFY(!QFile::exists(DownloadManager::partial_path(m_target)));
}

void TestHubDownload::datasetDownloadUsesTheCache()
{
    QTemporaryDir cache;
    HubFixture hub(m_root.path());
    const HubClient client;
    const HubResult first = client.dataset_file_download(kDataset, cache.path(), kFile, m_stop);
    QVERIFY2(first.ok(), qPrintable(first.message));
    QCOMPARE(first.value, cache.filePath(kDataset + QLatin1Char('/') + kFile));
    QCOMPARE(readAll(first.value), m_content);
    // Found in the cache: nothing is asked of the hub.
    const HubResult again = client.dataset_file_download(kDataset, cache.path(), kFile, m_stop);
    QCOMPARE(again.value, first.value);
    // Still the single request of the first download.
    QCOMPARE(hub.requests().size(), 1);
    // A missing file name and a path that climbs out of the cache both come back as ordinary
    // failures, not as a path a caller could use.
    QCOMPARE(client.dataset_file_download(kDataset, cache.path(), std::nullopt, m_stop).error,
             HubResult::Error::Failed);
    QCOMPARE(client.dataset_file_download(kDataset, cache.path(), QStringLiteral("../../x"), m_stop).error,
             HubResult::Error::Failed);
}

QTEST_GUILESS_MAIN(TestHubDownload)
#include "tst_hubdownload.moc"
