/*
 * Checks HttpClient::perform against small servers on loopback addresses: connection reuse, the
 * kind of failure reported, the cap on the body and the rule for redirects. A test fills an
 * HttpRequest, performs it on the calling thread and compares the HttpResponse with the row's
 * expected HttpFailure. The servers' own records, their requests and bytes sent, then confirm what
 * really went over the wire.
 */
#include "support/chatserver.h"
#include "utils/web/httpclient.h"
#include "utils/web/localserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

using testsupport::ChatServer;

// Makes the enum known to Qt's type system, which addColumn and QFETCH go through.
Q_DECLARE_METATYPE(HttpFailure)

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void oneClientKeepsItsConnection();
    void failureKinds_data();
    void failureKinds();
    void bodyCap_data();
    void bodyCap();
    void redirects_data();
    void redirects();
};

void TestHttpClient::oneClientKeepsItsConnection()
{
    ChatServer server;
    const QString url = server.baseUrl() + QStringLiteral("/x");
    HttpClient client;
    HttpRequest marked;
    marked.url = url;
    marked.addHeader("X-Mark", "1");
    const HttpResponse first = client.perform(marked);
    const HttpResponse posted = client.perform(HttpClient::post(url, "payload", "text/plain"));
    HttpRequest plain;
    plain.url = url;
    const HttpResponse last = client.perform(plain);
    QVERIFY(first.ok && posted.ok && last.ok);
    // The first request opens the connection; the POST and the last GET reuse it, hence 1, 0, 0.
    QCOMPARE(first.newConnections, 1);
    QCOMPARE(posted.newConnections, 0);
    QCOMPARE(last.newConnections, 0);
    // A client of its own opens a connection of its own.
    HttpClient other;
    QCOMPARE(other.perform(plain).newConnections, 1);

    // Nothing of an earlier request carries over into the next one.
    const auto seen = server.requests();
    // Three from the shared client and one from the other.
    QCOMPARE(seen.size(), 4);
    QVERIFY(seen[0].headers.contains("x-mark"));
    QCOMPARE(seen[1].method, QByteArray("POST"));
    QCOMPARE(seen[1].body, QByteArray("payload"));
    QVERIFY(!seen[1].headers.contains("x-mark"));
    // After a POST on the same client, method and body must both be back to a plain GET.
    QCOMPARE(seen[2].method, QByteArray("GET"));
    QVERIFY(seen[2].body.isEmpty());
}

void TestHttpClient::failureKinds_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("stallTimeout");
    QTest::addColumn<int>("totalTimeout");
    QTest::addColumn<bool>("abortFirst");
    QTest::addColumn<HttpFailure>("failure");
    QTest::newRow("answer") << "answering" << 30 << 0 << false << HttpFailure::None;
    QTest::newRow("refused port") << "none" << 30 << 0 << false << HttpFailure::Connect;
    // The two silent rows keep the other limit out of the way: a stall of 1 with no total, then a
    // stall of 30 with a total of 1. A total of 0 sets no deadline, or the answer row could not
    // succeed.
    QTest::newRow("silent server, stall") << "silent" << 1 << 0 << false << HttpFailure::Timeout;
    QTest::newRow("silent server, total") << "silent" << 30 << 1 << false << HttpFailure::Timeout;
    QTest::newRow("aborted") << "answering" << 30 << 0 << true << HttpFailure::Aborted;
}

void TestHttpClient::failureKinds()
{
    QFETCH(QString, peer);
    QFETCH(int, stallTimeout);
    QFETCH(int, totalTimeout);
    QFETCH(bool, abortFirst);
    QFETCH(HttpFailure, failure);
    // Both peers are set up for each row; the row only chooses which address the request gets.
    ChatServer answering;
    // Listens but never reads: the kernel completes the connection, no answer ever comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    HttpRequest req;
    if (peer == QLatin1String("answering"))
        req.url = answering.baseUrl() + QStringLiteral("/x");
    else if (peer == QLatin1String("silent"))
        req.url = QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort());
    else
        req.url = QStringLiteral("http://127.0.0.1:%1/x").arg(localserver::find_free_port());
    req.connectTimeout = 5;
    req.stallTimeout = stallTimeout;
    req.totalTimeout = totalTimeout;
    HttpClient client;
    // The abort comes before perform, which must honour it and not clear it when the request
    // starts.
    if (abortFirst)
        client.abort();
    const HttpResponse res = client.perform(req);
    QCOMPARE(res.failure, failure);
    // ok and aborted repeat what failure says, and callers may read either, so the three must
    // agree.
    QCOMPARE(res.ok, failure == HttpFailure::None);
    QCOMPARE(res.aborted, failure == HttpFailure::Aborted);
}

void TestHttpClient::bodyCap_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<int>("pieces");  // of 64 KiB, against a cap of 4 pieces
    QTest::addColumn<HttpFailure>("failure");
    // The cap is inclusive: 4 pieces of 64 KiB make 262144 bytes, exactly maxBodyBytes, and still
    // pass.
    QTest::newRow("kept, at the cap") << false << 4 << HttpFailure::None;
    QTest::newRow("kept, beyond the cap") << false << 1024 << HttpFailure::TooLarge;
    QTest::newRow("streamed, at the cap") << true << 4 << HttpFailure::None;
    QTest::newRow("streamed, beyond the cap") << true << 1024 << HttpFailure::TooLarge;
}

void TestHttpClient::bodyCap()
{
    QFETCH(bool, streamed);
    QFETCH(int, pieces);
    QFETCH(HttpFailure, failure);
    constexpr qint64 kPiece = 64 * 1024;
    ChatServer server;
    server.enqueue(QStringLiteral("/big"), ChatServer::longBody(QByteArray(kPiece, 'x'), pieces));
    HttpRequest req;
    req.url = server.baseUrl() + QStringLiteral("/big");
    req.maxBodyBytes = 4 * kPiece;
    qint64 handed = 0;
    // With onData set, the body goes to the callback piece by piece, and returning true asks for
    // more. The total is counted here because res.body is not where a streamed body is looked for.
    if (streamed)
        req.onData = [&handed](const QByteArray &piece) {
            handed += piece.size();
            return true;
        };
    HttpClient client;
    const HttpResponse res = client.perform(req);
    QCOMPARE(res.failure, failure);
    QCOMPARE(res.ok, failure == HttpFailure::None);
    QVERIFY(!res.aborted);
    const qint64 got = streamed ? handed : res.body.size();
    // Holds for refused bodies too: what lies beyond the cap is neither kept nor handed to the
    // callback.
    QVERIFY(got <= req.maxBodyBytes);
    if (failure == HttpFailure::None)
        QCOMPARE(got, 4 * kPiece);
    // The client hung up: the server did not get to send its whole 64 MiB.
    if (failure == HttpFailure::TooLarge)
        QVERIFY(server.bytesSent() < qint64(48) << 20);
}

void TestHttpClient::redirects_data()
{
    QTest::addColumn<QString>("location");  // %1: the other server's port
    QTest::addColumn<bool>("followed");
    // 127.0.0.2 is loopback too, but not the host the rule lets plain http go to.
    QTest::newRow("plain http to another host") << "http://127.0.0.2:%1/x" << false;
    QTest::newRow("same host, relative") << "/y" << true;
}

void TestHttpClient::redirects()
{
    QFETCH(QString, location);
    QFETCH(bool, followed);
    ChatServer first;
    // Has its own loopback address, so it counts as another host although it runs on the same
    // machine.
    ChatServer other(QStringLiteral("127.0.0.2"));
    testsupport::ScriptedReply moved;
    moved.status = 302;
    moved.contentType = "text/plain";
    // "/y" has no %1; arg then returns the text unchanged and merely logs a warning.
    moved.headers = {{"Location", location.arg(other.port()).toUtf8()}};
    first.enqueue(QStringLiteral("/x"), moved);
    testsupport::ScriptedReply there;
    there.body = "there";
    first.enqueue(QStringLiteral("/y"), there);
    // An answer is ready on the other server too, so a redirect wrongly followed would show up as
    // a body and a recorded request, not as a mere 404.
    other.enqueue(QStringLiteral("/x"), there);
    HttpRequest req;
    req.url = first.baseUrl() + QStringLiteral("/x");
    req.followRedirects = true;
    HttpClient client;
    const HttpResponse res = client.perform(req);
    QCOMPARE(res.ok, followed);
    QCOMPARE(res.failure, followed ? HttpFailure::None : HttpFailure::Redirect);
    // A refused redirect yields no body, not even that of the 302 itself.
    QCOMPARE(res.body, followed ? QByteArray("there") : QByteArray());
    QVERIFY(other.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
