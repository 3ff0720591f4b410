/*
 * Table-driven checks of how a failed language-model call is classified and what follows from the
 * class. Each _data slot fills a table, and Qt Test runs the slot of the same name once per row,
 * fetching the columns by name. A failure is built either from an HTTP status with of_status or
 * from a body alone with of_error_object; its cause then decides whether the call is repeated,
 * what text is shown and whether smaller requests are called for. The retry test passes its own
 * time of day, so its date rows give the same result on any day.
 */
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
    void errorsReadByCodeTypeAndStatus_data();
    void errorsReadByCodeTypeAndStatus();
    void smallerRequestsWhereTheBatchIsTooLarge_data();
    void smallerRequestsWhereTheBatchIsTooLarge();
};

void TestLlmFailure::retryAfter_data()
{
    QTest::addColumn<QByteArray>("value");
    // The marker stands for an empty optional: the test turns "not read" into -1 with value_or,
    // which keeps it apart from a real wait of 0.
    QTest::addColumn<int>("seconds");  // -1: not read
    QTest::newRow("seconds") << QByteArray("7") << 7;
    QTest::newRow("seconds with blanks") << QByteArray(" 30 ") << 30;
    // Measured against the fixed time in retryAfter(), 10:00:00 UTC on the same day: 10:00:45 is
    // 45 seconds ahead.
    QTest::newRow("HTTP date ahead") << QByteArray("Sun, 27 Dec 2026 10:00:45 GMT") << 45;
    // 60 seconds in the past gives 0, not -60: a date that has passed still counts as read and
    // means no wait.
    QTest::newRow("HTTP date passed") << QByteArray("Sun, 27 Dec 2026 09:59:00 GMT") << 0;
    // A negative count is treated as unreadable and is not raised to 0 as a passed date is.
    QTest::newRow("negative") << QByteArray("-5") << -1;
    QTest::newRow("garbage") << QByteArray("soon") << -1;
}

void TestLlmFailure::retryAfter()
{
    QFETCH(QByteArray, value);
    QFETCH(int, seconds);
    // The date rows are written relative to this moment, so it and they have to be changed
    // together.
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
    // A body that is not JSON gives an empty message, so a proxy's HTML page is never quoted as
    // the server's words.
    QTest::newRow("not JSON") << QByteArray("<html><body>502 Bad Gateway</body></html>") << QString();
    QTest::newRow("no message") << QByteArray(R"({"error": {"code": 500}})") << QString();
    // Outside text is shown as one plain line: control characters go, its length is bounded.
    QTest::newRow("control characters") << QByteArray(R"({"error": {"message": "line one\n\tline\u0007 two\u202e"}})")
                                        << QStringLiteral("line one line two");
    // The 1000 characters are cut to 300 and one ellipsis is added, so the expected text is 301
    // characters long.
    QTest::newRow("long") << QByteArray(R"({"error": ")") + QByteArray(1000, 'x') + QByteArray(R"("})")
                          << QString(300, u'x') + QStringLiteral("…");
}

void TestLlmFailure::serverMessage()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QCOMPARE(llmfailure::server_message(body), message);
    const llmfailure::Failure f = llmfailure::of_status(503, body, std::nullopt);
    // The flag has to agree with the message: it is set exactly when a message could be read from
    // the body.
    QCOMPARE(f.from_server, !message.isEmpty());
    const QString text = llmfailure::run_failure_text(2, 1, f);
    // Without a message the label must be missing altogether, or the user would read it with
    // nothing behind it. With one, label and message close the text, so nothing may be appended
    // after them.
    if (message.isEmpty())
        QVERIFY2(!text.contains(QStringLiteral("服务返回：")), qPrintable(text));
    else
        QVERIFY2(text.endsWith(QStringLiteral("服务返回：") + message), qPrintable(text));
}

void TestLlmFailure::errorsReadByCodeTypeAndStatus_data()
{
    using llmfailure::Cause;
    // Zero is no HTTP status, so it is free to select of_error_object, which sees the body only.
    QTest::addColumn<int>("status");  // 0: an error object in a 200 answer
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("cause");
    QTest::addColumn<bool>("repeated");
    // The values are converted by hand because Qt Test requires each one to have exactly its
    // column's type; the cause travels as an int, and the test casts its result the same way.
    const auto row = [](const char *name, int status, const char *body, Cause cause, bool repeated) {
        QTest::newRow(name) << status << QByteArray(body) << int(cause) << repeated;
    };
    row("event: key code", 0, R"({"error": {"code": "invalid_api_key", "message": "Incorrect API key"}})", Cause::KeyRefused, false);
    row("event: authentication type", 0, R"({"error": {"type": "authentication_error"}})", Cause::KeyRefused, false);
    row("event: numeric code 401", 0, R"({"error": {"code": 401, "message": "no"}})", Cause::KeyRefused, false);
    row("event: quota", 0, R"({"error": {"code": "insufficient_quota", "type": "insufficient_quota"}})", Cause::NoBalance, false);
    // The number may sit in "status" or "code" and may be text: "402" is read like 402.
    row("event: status 402 as text", 0, R"({"error": {"status": "402", "message": "pay"}})", Cause::NoBalance, false);
    row("event: rate limit with status", 0, R"({"error": {"type": "rate_limit_error", "status": 429}})", Cause::Busy, true);
    row("event: overloaded", 0, R"({"error": {"type": "overloaded_error"}})", Cause::Busy, true);
    // An unrecognised error inside a 200 answer is repeated, although the same type under HTTP 400
    // further down is Refused and is not.
    row("event: a content refusal", 0, R"({"error": {"message": "Content Exists Risk", "type": "invalid_request_error"}})",
        Cause::ServiceError, true);
    // The body outranks the status here: 429 with no body is busy and worth repeating, as
    // retryAfter() checks, but an empty quota does not refill by waiting.
    row("429 for an empty quota", 429, R"({"error": {"code": "insufficient_quota"}})", Cause::NoBalance, false);
    row("400 context code", 400, R"({"error": {"code": "context_length_exceeded"}})", Cause::ContextTooLong, false);
    // With no code to go by, the wording of the message identifies the cause.
    row("400 context message", 400, R"({"error": {"message": "This model's maximum context length is 8192 tokens"}})",
        Cause::ContextTooLong, false);
    row("400 other", 400, R"({"error": {"message": "rejected", "type": "invalid_request_error"}})", Cause::Refused, false);
    row("502 from a proxy page", 502, "<html>Bad Gateway</html>", Cause::ServerError, true);
    // Time-outs are waited out; a request too large is made smaller, not sent again.
    row("408", 408, "", Cause::TimedOut, true);
    // The HTML body holds no error object, so the status alone decides.
    row("504 from a gateway", 504, "<html>504 Gateway Time-out</html>", Cause::TimedOut, true);
    row("524 from a gateway", 524, "<html>A timeout occurred</html>", Cause::TimedOut, true);
    row("413", 413, "<html>413 Request Entity Too Large</html>", Cause::TooLarge, false);
}

void TestLlmFailure::errorsReadByCodeTypeAndStatus()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, cause);
    QFETCH(bool, repeated);
    const llmfailure::Failure f =
        status ? llmfailure::of_status(status, body, std::nullopt) : llmfailure::of_error_object(body);
    QCOMPARE(int(f.cause), cause);
    QCOMPARE(llmfailure::worth_repeating(f), repeated);
    // Read as an implication: whatever is TimedOut must also be busy. For other causes the second
    // half is true and the line checks nothing.
    QVERIFY(llmfailure::is_busy(f) || f.cause != llmfailure::Cause::TimedOut);
}

void TestLlmFailure::smallerRequestsWhereTheBatchIsTooLarge_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("took");  // seconds of the budget's 120
    QTest::addColumn<bool>("smaller");
    // 413 states the size problem itself, so the time taken does not matter.
    QTest::newRow("413 at once") << 413 << 0.2 << true;
    // The same gateway time-out is judged by the time used: after 1 of 120 seconds it says nothing
    // about the batch, while after 100 seconds, or 60 for a 504, the batch was probably too much
    // work. The rows place the limit above 1 second and at or below 60.
    QTest::newRow("524 at once") << 524 << 1.0 << false;
    QTest::newRow("524 after 100 s") << 524 << 100.0 << true;
    QTest::newRow("504 after 60 s") << 504 << 60.0 << true;
    // A long wait alone is not enough: 503 is no time-out, so the batch keeps its size.
    QTest::newRow("503 after 100 s") << 503 << 100.0 << false;
}

void TestLlmFailure::smallerRequestsWhereTheBatchIsTooLarge()
{
    QFETCH(int, status);
    QFETCH(double, took);
    QFETCH(bool, smaller);
    const llmfailure::Failure f = llmfailure::of_status(status, {}, std::nullopt);
    QCOMPARE(llmfailure::calls_for_smaller_requests(f, took, 120), smaller);
}

QTEST_GUILESS_MAIN(TestLlmFailure)
#include "tst_llmfailure.moc"
