#include "utils/web/llmfailure.h"

#include <QTest>
#include <QTimeZone>

class TestLlmFailure : public QObject {
    Q_OBJECT
private slots:
    void retryAfter_data();
    void retryAfter();
    void serverMessage_data();
    void serverMessage();
};

void TestLlmFailure::retryAfter_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("seconds");  // -1: not read
    QTest::newRow("seconds") << QByteArray("7") << 7;
    QTest::newRow("seconds with blanks") << QByteArray(" 30 ") << 30;
    QTest::newRow("HTTP date ahead") << QByteArray("Sun, 27 Dec 2026 10:00:45 GMT") << 45;
    QTest::newRow("HTTP date passed") << QByteArray("Sun, 27 Dec 2026 09:59:00 GMT") << 0;
    QTest::newRow("negative") << QByteArray("-5") << -1;
    QTest::newRow("garbage") << QByteArray("soon") << -1;
}

void TestLlmFailure::retryAfter()
{
    QFETCH(QByteArray, value);
    QFETCH(int, seconds);
    const QDateTime now(QDate(2026, 12, 27), QTime(10, 0), QTimeZone::utc());
    QCOMPARE(llmfailure::retry_after_seconds(value, now).value_or(-1), seconds);
    // Only a busy service's wait is taken; a refused key is not retried whatever it says.
    const llmfailure::Failure busy = llmfailure::of_status(429, {}, value, now);
    QCOMPARE(busy.retry_after.value_or(-1), seconds);
    QVERIFY(llmfailure::worth_repeating(busy));
    const llmfailure::Failure key = llmfailure::of_status(401, {}, value, now);
    QVERIFY(!key.retry_after);
    QVERIFY(!llmfailure::worth_repeating(key));
}

void TestLlmFailure::serverMessage_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("error object") << QByteArray(R"({"error": {"message": "Insufficient Balance", "code": 402}})")
                                  << QStringLiteral("Insufficient Balance");
    QTest::newRow("error text") << QByteArray(R"({"error": "busy"})") << QStringLiteral("busy");
    QTest::newRow("top-level message") << QByteArray(R"({"message": "no route"})") << QStringLiteral("no route");
    QTest::newRow("not JSON") << QByteArray("<html><body>502 Bad Gateway</body></html>") << QString();
    QTest::newRow("no message") << QByteArray(R"({"error": {"code": 500}})") << QString();
    // Outside text is shown as one plain line: control characters go, its length is bounded.
    QTest::newRow("control characters") << QByteArray(R"({"error": {"message": "line one\n\tline\u0007 two\u202e"}})")
                                        << QStringLiteral("line one line two");
    QTest::newRow("long") << QByteArray(R"({"error": ")") + QByteArray(1000, 'x') + QByteArray(R"("})")
                          << QString(300, u'x') + QStringLiteral("…");
}

void TestLlmFailure::serverMessage()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QCOMPARE(llmfailure::server_message(body), message);
    const llmfailure::Failure f = llmfailure::of_status(503, body, std::nullopt);
    QCOMPARE(f.from_server, !message.isEmpty());
    QCOMPARE(llmfailure::run_failure_text(2, 1, f).endsWith(message), true);
}

QTEST_GUILESS_MAIN(TestLlmFailure)
#include "tst_llmfailure.moc"
