// Readiness of a local server that a job runs as its child, shared by the speech and language-model jobs.
#include "support/chatserver.h"
#include "utils/web/localserver.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <memory>

using testsupport::ChatServer;
using testsupport::ScriptedReply;

namespace {

ScriptedReply healthReply(int status)
{
    ScriptedReply r;
    r.status = status;
    r.body = R"({"status": "ok"})";
    return r;
}

}  // namespace

class TestLocalServer : public QObject {
    Q_OBJECT
private slots:
    void freePortCanBeTaken();
    void healthCheck_data();
    void healthCheck();
    void waitForReady_data();
    void waitForReady();
};

void TestLocalServer::freePortCanBeTaken()
{
    const int port = localserver::find_free_port();
    QVERIFY(port > 0);
    QTcpServer taker;
    QVERIFY(taker.listen(QHostAddress::LocalHost, quint16(port)));
}

void TestLocalServer::healthCheck_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("healthy");
    QTest::newRow("200") << "server" << 200 << true;
    QTest::newRow("503 while loading") << "server" << 503 << false;
    QTest::newRow("nothing on the port") << "none" << 0 << false;
    QTest::newRow("silent peer") << "silent" << 0 << false;
    // A health answer is a line of JSON; a megabyte of it is no healthy server.
    QTest::newRow("200 with a huge body") << "huge" << 200 << false;
}

void TestLocalServer::healthCheck()
{
    QFETCH(QString, peer);
    QFETCH(int, status);
    QFETCH(bool, healthy);
    ChatServer server;
    ScriptedReply reply = healthReply(status);
    if (peer == QLatin1String("huge")) {
        reply = ChatServer::longBody(QByteArray(64 * 1024, ' '), 16);
    }
    server.setDefault(QStringLiteral("/health"), reply);
    QTcpServer silent;  // accepts connections (in the kernel) and never answers
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    QString url = server.baseUrl();
    if (peer == QLatin1String("silent"))
        url = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    else if (peer == QLatin1String("none"))
        url = QStringLiteral("http://127.0.0.1:%1").arg(localserver::find_free_port());
    QCOMPARE(localserver::check_health(url), healthy);
}

void TestLocalServer::waitForReady_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("health");  // the status /health answers; 0: nothing listens
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("failure");
    QTest::newRow("healthy child") << "sleep" << 200 << true << QString();
    QTest::newRow("child ended") << "false" << 0 << false << QStringLiteral("srv 启动失败，进程已提前退出，退出码: 1");
    // Another program answering on the port is not our server.
    QTest::newRow("child ended, port answers") << "false" << 200 << false
                                               << QStringLiteral("srv 启动失败，进程已提前退出，退出码: 1");
    QTest::newRow("never healthy") << "sleep" << 503 << false << QStringLiteral("❌ srv 在 2 秒内未能响应 HTTP 请求！");
    QTest::newRow("never listening") << "sleep" << 0 << false << QStringLiteral("❌ srv 在 2 秒内未能响应 HTTP 请求！");
}

void TestLocalServer::waitForReady()
{
    QFETCH(QString, program);
    QFETCH(int, health);
    QFETCH(bool, ready);
    QFETCH(QString, failure);
    ChatServer server;
    server.setDefault(QStringLiteral("/health"), healthReply(health));
    const QString url = health ? server.baseUrl() : QStringLiteral("http://127.0.0.1:%1").arg(localserver::find_free_port());
    QProcess child;
    child.start(program, {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());
    // A child that is still on its way out when the port answers counts as alive at that
    // moment; the rows of an ended child start from an ended child.
    if (!ready && program == QLatin1String("false"))
        QVERIFY(child.waitForFinished(5000));
    QString message;
    QCOMPARE(localserver::wait_for_server_ready(&child, url, 2, QStringLiteral("srv"), &message), ready);
    QCOMPARE(message, failure);
    child.kill();
    child.waitForFinished();
}

QTEST_GUILESS_MAIN(TestLocalServer)
#include "tst_localserver.moc"
