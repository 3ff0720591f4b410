#include "support/chatserver.h"
#include "utils/web/httpclient.h"
#include "utils/web/localserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QtTest>

using testsupport::ChatServer;

Q_DECLARE_METATYPE(HttpFailure)

class TestHttpClient : public QObject {
    Q_OBJECT
private slots:
    void oneClientKeepsItsConnection();
    void failureKinds_data();
    void failureKinds();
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
    QCOMPARE(first.newConnections, 1);
    QCOMPARE(posted.newConnections, 0);
    QCOMPARE(last.newConnections, 0);
    // A client of its own opens a connection of its own.
    HttpClient other;
    QCOMPARE(other.perform(plain).newConnections, 1);

    // Nothing of an earlier request carries over into the next one.
    const auto seen = server.requests();
    QCOMPARE(seen.size(), 4);
    QVERIFY(seen[0].headers.contains("x-mark"));
    QCOMPARE(seen[1].method, QByteArray("POST"));
    QCOMPARE(seen[1].body, QByteArray("payload"));
    QVERIFY(!seen[1].headers.contains("x-mark"));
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
    if (abortFirst)
        client.abort();
    const HttpResponse res = client.perform(req);
    QCOMPARE(res.failure, failure);
    QCOMPARE(res.ok, failure == HttpFailure::None);
    QCOMPARE(res.aborted, failure == HttpFailure::Aborted);
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
