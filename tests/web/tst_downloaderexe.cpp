#include "support/chatserver.h"
#include "utils/web/downloaderexe.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

using testsupport::ChatServer;
using testsupport::ScriptedReply;

class TestDownloaderExe : public QObject {
    Q_OBJECT
private slots:
    void downloads_data();
    void downloads();
    void refusesPlainHttpElsewhere();
    void failedLastWriteIsAFailure();
    void trickleEndsAtDeadline();
};

void TestDownloaderExe::downloads_data()
{
    QTest::addColumn<int>("kind");  // 0 length, 1 chunked without length, 2 status 404, 3 cut short, 4 empty
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("progress");
    QTest::newRow("20000 bytes announced") << 0 << true << QList<int>{40, 81, 100};
    QTest::newRow("no content-length") << 1 << true << QList<int>{100};
    QTest::newRow("404") << 2 << false << QList<int>{};
    QTest::newRow("connection lost") << 3 << false << QList<int>{40};
    QTest::newRow("empty file") << 4 << true << QList<int>{};
}

void TestDownloaderExe::downloads()
{
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(QList<int>, progress);
    QByteArray content(20000, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    ChatServer server;
    ScriptedReply reply;
    reply.contentType = "application/octet-stream";
    switch (kind) {
    case 0: reply.body = content; break;
    case 1: reply.chunks = {content.left(5000), content.mid(5000)}; break;
    case 2: reply.status = 404; reply.body = "missing"; break;
    case 3:
        reply.chunks = {content.left(9000)};
        reply.declaredLength = content.size();
        reply.breakOff = true;
        break;
    default: content.clear(); reply.body = content; break;
    }
    server.enqueue(QStringLiteral("/setup.exe"), reply);

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("update/sub/VeskAI-setup.exe"));
    DownloaderExe job(server.baseUrl() + QStringLiteral("/setup.exe"), target);
    QVERIFY(QDir(dir.filePath(QStringLiteral("update/sub"))).exists());  // made by the constructor
    QSignalSpy prog(&job, &DownloaderExe::progress);
    QSignalSpy done(&job, &DownloaderExe::finished);
    QSignalSpy failed(&job, &DownloaderExe::down_error);
    job.start();
    QVERIFY(job.wait(20000));
    QList<int> got;
    for (const auto &args : prog)
        got << args.at(0).toInt();
    QCOMPARE(got, progress);
    QCOMPARE(done.size(), ok ? 1 : 0);
    QCOMPARE(failed.size(), ok ? 0 : 1);
    // No partial file stays beside it.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             ok ? QStringList{QFileInfo(target).fileName()} : QStringList());
    if (!ok) {
        QVERIFY(!QFile::exists(target));
        return;
    }
    QCOMPARE(done.at(0).at(0).toString(), target);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void TestDownloaderExe::refusesPlainHttpElsewhere()
{
    QTemporaryDir dir;
    DownloaderExe job(QStringLiteral("http://example.com/setup.exe"), dir.filePath(QStringLiteral("a.exe")));
    QSignalSpy failed(&job, &DownloaderExe::down_error);
    job.start();
    QVERIFY(job.wait(5000));
    QCOMPARE(failed.size(), 1);
}


// A disk that fills up while the last buffered bytes are written out must not leave a short file
// under the real name.
void TestDownloaderExe::failedLastWriteIsAFailure()
{
    ChatServer server;
    ScriptedReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = QByteArray(5000, 'x');
    server.enqueue(QStringLiteral("/setup.exe"), reply);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("VeskAI-setup.exe"));
    DownloaderExe job(server.baseUrl() + QStringLiteral("/setup.exe"), target);
    QSignalSpy done(&job, &DownloaderExe::finished);
    QSignalSpy failed(&job, &DownloaderExe::down_error);

    // Files of this process may grow to 1000 bytes only: writing beyond fails like a full disk.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    job.start();
    const bool ended = job.wait(20000);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(ended);
    QCOMPARE(done.size(), 0);
    QCOMPARE(failed.size(), 1);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A server that sends a byte every 100 ms never lets the wait for data run out; the
// download's own deadline ends it.
void TestDownloaderExe::trickleEndsAtDeadline()
{
    ChatServer server;
    ScriptedReply reply;
    reply.contentType = "application/octet-stream";
    reply.chunks = {QByteArray(1, 'x')};
    reply.repeat = 600;
    reply.declaredLength = 600;
    reply.chunkDelayMs = 100;
    server.enqueue(QStringLiteral("/setup.exe"), reply);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("VeskAI-setup.exe"));
    DownloaderExe job(server.baseUrl() + QStringLiteral("/setup.exe"), target);
    job.total_timeout = 2;
    QSignalSpy failed(&job, &DownloaderExe::down_error);
    job.start();
    QVERIFY(job.wait(20000));
    QCOMPARE(failed.size(), 1);
    QVERIFY(!QFile::exists(target));
}

QTEST_GUILESS_MAIN(TestDownloaderExe)
#include "tst_downloaderexe.moc"
