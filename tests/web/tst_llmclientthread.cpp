/*
 * Runs LLMClientThread end to end against a local chat server and checks what the user would see.
 * A test scripts the server's replies by path, sets the waits and settings it needs, starts a Run
 * and blocks until one of the three ending signals has come and the worker is through. It then
 * compares the signals caught by the spies with the requests the server recorded. Replies,
 * settings reader and waits must be in place before the start, since the worker goes to work at
 * once. The settings reader and the waits outlive a single object, so cleanup() and ScopedLlmWaits
 * undo them.
 */
#include "support/chatserver.h"
#include "support/tlsstandin.h"
#include "utils/web/llmclientthread.h"
#include "utils/settings/webapisettings.h"
#include "utils/web/llmwaits.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>

#include <unistd.h>

using testsupport::ChatFailure;
using testsupport::ChatServer;
using testsupport::RowAnswer;
using testsupport::RowCase;
using testsupport::ScriptedReply;

namespace {

// Replies are queued and answered by path, so a request that went to another path would miss the
// scripted reply.
const QString kPath = QStringLiteral("/chat/completions");

// Row number and text come from the same index, so rowsFrom(30, 30) is exactly what a client over
// rowsFrom(0, 65) should send as its second batch.
ojson::Value rowsFrom(int first, int count)
{
    ojson::Value rows = ojson::Value::array();
    for (int i = first; i < first + count; ++i)
        rows.append(ojson::Value::object({{"row", i}, {"text", QStringLiteral("第%1行").arg(i)}, {"translation", ""}}));
    return rows;
}

// A correct plain answer for a batch, wrapped in an object as the service does.
ScriptedReply translated(const ojson::Value &batch)
{
    // Row number and source text are echoed unchanged, because the client checks them against what
    // it sent; only the translation is new. Row 3, for example, comes back with its text preceded
    // by a "T".
    ojson::Value rows = ojson::Value::array();
    for (const auto &r : batch.items())
        rows.append(ojson::Value::object(
            {{"row", r.value("row")}, {"text", r.value("text")}, {"translation", "T" + r.value("text").toString()}}));
    return ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false)));
}

// The body's message "rejected" is what the run's failure text quotes as the service's own words,
// see laterBatchFailureKeepsEarlierRows().
ScriptedReply status(int code)
{
    ScriptedReply r;
    r.status = code;
    r.body = R"({"error": {"message": "rejected"}})";
    return r;
}

// The answer text cut into SSE events at the given sizes.
ScriptedReply streamed(const QString &answer, int pieceSize, bool withDone = true, bool breakOff = false)
{
    // pieceSize counts characters of the answer text and decides how many events there are, while
    // the second loop cuts the finished events into pieces of 7 bytes. pieceSize must be above
    // zero or the first loop would not advance; a last piece may be shorter, as mid() stops at the
    // end.
    ScriptedReply r;
    r.contentType = "text/event-stream";
    // A line that starts with a colon is a comment in an event stream. The client has to skip it
    // and still read the first event.
    r.chunks << ": keep-alive\n\n";
    QByteArray events;
    for (int i = 0; i < answer.size(); i += pieceSize)
        events += ChatServer::sseEvent(answer.mid(i, pieceSize));
    // Without the closing event the stream simply ends after the last piece of text, which the
    // tests combine with breakOff to play a lost connection.
    if (withDone)
        events += ChatServer::sseDone();
    // Network pieces cut across event lines too.
    for (int i = 0; i < events.size(); i += 7)
        r.chunks << events.mid(i, 7);
    r.breakOff = breakOff;
    return r;
}

// A client over rows 0 to `rows` - 1 (rowsFrom) and what it tells while it runs.
struct Run {
    // With rows left at 0 the subtitles are an empty array, which is also the starting point for
    // tests that assign their own subtitles afterwards. Further settings go on t before finish().
    explicit Run(int rows = 0, bool stream = false)
    {
        t.subtitles = rowsFrom(0, rows);
        t.llm_Stream = stream;
    }
    // Starts the run; true once it ended within `ms` and its worker is through (its log written).
    [[nodiscard]] bool finish(int ms = 20000)
    {
        // qWaitFor() keeps the event loop running until an ending signal was seen, then wait()
        // lets the worker return, so the spies no longer change when a test reads them. Both steps
        // get the full ms, so a failing run can take up to twice that long.
        t.start();
        return QTest::qWaitFor([this] { return ended(); }, ms) && t.wait(QDeadlineTimer(ms));
    }
    // Success, failure and stop all count as an ending, so finish() returning true says nothing
    // about the outcome. Tests check the three spies separately for that.
    bool ended() const { return error.size() + all.size() + stopped.size() > 0; }
    QStringList notices() const
    {
        QStringList out;
        for (const auto &args : notice)
            out << args.at(0).toString();
        return out;
    }
    // Row numbers in the order they were handed over one by one, which is how streamed rows
    // arrive. Plain answers come through rowBatch instead, so this list stays empty for them.
    QList<int> rows() const
    {
        QList<int> out;
        for (const auto &args : rowItem)
            out << args.at(0).toMap().value("row").toInt();
        return out;
    }
    // The texts of the running wait display in order. An empty text marks the end of a wait, which
    // is why tests compare the last entry with QString().
    QStringList waitings() const
    {
        QStringList out;
        for (const auto &args : waiting)
            out << args.at(0).toString();
        return out;
    }
    // Must stay declared before the spies: members are built in declaration order and destroyed in
    // reverse, so the thread object exists for as long as the spies are connected to it.
    LLMClientThread t;
    QSignalSpy rowItem{&t, &LLMClientThread::row_item}, rowBatch{&t, &LLMClientThread::row_batch},
        error{&t, &LLMClientThread::error_occurred}, all{&t, &LLMClientThread::finished_all},
        stopped{&t, &LLMClientThread::finished_stop}, notice{&t, &LLMClientThread::retry_notice},
        waiting{&t, &LLMClientThread::waiting_notice}, untranslated{&t, &LLMClientThread::rows_untranslated};
};

// The waits of these tests: a second of waiting lasts 10 ms, the idle limit is one second, a
// plain answer may be held open by keep-alives for 1.5 s.
LlmWaits quickWaits()
{
    // Starts from the defaults, so limits not set here, such as the total time or the wait budget,
    // keep their normal values. With second_ms at 10 a back-off of 57 seconds takes 570 ms and the
    // whole budget of 120 seconds takes 1.2 s.
    LlmWaits w;
    w.second_ms = 10;
    w.idle_ms = 1000;
    w.answer_ms = 1500;
    return w;
}

}  // namespace

// Qt Test finds the private slots through moc and pairs a test with the slot of the same name
// ending in _data, which supplies its rows. init() and cleanup() run around each data row and not
// just once per test function.
class TestLlmClientThread : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestBodyBytes();
    void batchesOf30();
    void failuresSayWhy_data();
    void failuresSayWhy();
    void badAnswersAreRetried_data();
    void badAnswersAreRetried();
    void answerTextsReadAlikeInBothModes_data();
    void answerTextsReadAlikeInBothModes();
    void laterBatchFailureKeepsEarlierRows();
    void streamRowsInOrder();
    void streamEndsAtDone();
    void plainAnswerAfterAWaitIsRead_data();
    void plainAnswerAfterAWaitIsRead();
    void busySpellIsWaitedOut_data();
    void busySpellIsWaitedOut();
    void overtimeIsToldAsSuch();
    void echoedKeyIsHiddenBeforeTheCut_data();
    void echoedKeyIsHiddenBeforeTheCut();
    void refusedCertificateIsNotRepeated();
    void streamBrokenOrShortIsRetried_data();
    void streamBrokenOrShortIsRetried();
    void streamRowWithoutTranslationIsRetried();
    void dataFieldWithoutBlankAndBaseWithSlash();
    void stopAndEmptyRuns();
    void stopEndsWaitsAndSilentRequests();
    void endlessAnswersFail_data();
    void endlessAnswersFail();
    void streamedCorrectionsGoOnPastTheOutputLimit();
    void retryAfterBeyondWhatIsLeftSaysWhatIsLeft();
    void refusedStreamRowIsLoggedWithoutTheKey();
    void rowsAreJudgedOneByOne_data();
    void rowsAreJudgedOneByOne();
    void answerShapesAreRead_data();
    void answerShapesAreRead();
    void refusalIsSaidOnce_data();
    void refusalIsSaidOnce();
    void reasoningWaitIsShown();
    void tooLargeBatchGoesOnInHalves_data();
    void tooLargeBatchGoesOnInHalves();
    void baseAddressAsPasted_data();
    void baseAddressAsPasted();
    void failureNamesRowsGivenUpBefore();

private:
    // Replaced for each data row, so queued replies, recorded requests and byte counts start from
    // nothing and tests can compare absolute request counts.
    std::unique_ptr<ChatServer> server;
};

void TestLlmClientThread::init()
{
    // Runs before the test body, so a test that installs its own settings reader does so
    // afterwards and its address is the one used.
    server = std::make_unique<ChatServer>();
    server->serveAsModelApi();
}

void TestLlmClientThread::cleanup()
{
    // The reader is process-wide. Left in place, a reader that points at a closed port or at the
    // TLS server would send the next test's requests there.
    webapi_settings::setReader({});
    server.reset();
}

void TestLlmClientThread::requestBodyBytes()
{
    LLMClientThread t;
    t.model = QStringLiteral("deepseek-chat");
    t.system_prompt = QString::fromUtf8("译成英文");
    // Pins the body byte by byte: the order of members, the blanks after commas and colons, and
    // the escaping. The rows are first written as JSON text with the character itself in it and
    // then placed as a string in the envelope, which escapes it. That is why a single backslash
    // stands before u4f60; escaping at both levels would show two.
    const ojson::Value batch = ojson::Value::array({ojson::Value::object({{"row", 0}, {"text", "你"}, {"translation", ""}})});
    QCOMPARE(t.request_body(batch, true),
             QByteArray(R"({"model": "deepseek-chat", "messages": [{"role": "system", "content": "\u8bd1\u6210\u82f1\u6587"}, )"
                        R"({"role": "user", "content": "[{\"row\": 0, \"text\": \"\u4f60\", \"translation\": \"\"}]"}], )"
                        R"("stream": true, "response_format": {"type": "json_object"}})"));
}

void TestLlmClientThread::batchesOf30()
{
    // batch_size is left alone, so this also pins its default: 65 rows become 30, 30 and 5.
    Run run(65);
    run.t.api_key = QStringLiteral("sk-secret-123");
    run.t.model = QStringLiteral("deepseek-chat");
    // Queued replies are used up in order. If the client sent its batches in another order, the
    // echoed rows would not match the request and the run would not finish with three requests.
    server->enqueue(kPath, translated(rowsFrom(0, 30)));
    server->enqueue(kPath, translated(rowsFrom(30, 30)));
    server->enqueue(kPath, translated(rowsFrom(60, 5)));
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowBatch.size(), 3);
    const QList<int> sizes{30, 30, 5};
    for (int i = 0; i < 3; ++i) {
        // The signal counts batches from 0, while the messages shown to the user count from 1.
        QCOMPARE(run.rowBatch.at(i).at(0).toInt(), i);
        QCOMPARE(run.rowBatch.at(i).at(1).toList().size(), sizes[i]);
    }
    const auto requests = server->requests();
    QCOMPARE(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto body = ojson::loads(requests[i].body);
        const QString user = body->value("messages").at(1).value("content").toString();
        // The user message must be the bare JSON array of the batch's rows, starting at row 0, 30
        // and 60, with non-ASCII text written as it is. Comparing the bytes also catches a changed
        // member order or spacing.
        QCOMPARE(user.toUtf8(), ojson::dumps(rowsFrom(i * 30, sizes[i]), false));
        // The key travels only in the Authorization header.
        QCOMPARE(requests[i].headers.value("authorization"), QByteArray("Bearer sk-secret-123"));
        QVERIFY(!requests[i].body.contains("sk-secret"));
    }
}

void TestLlmClientThread::failuresSayWhy_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("kind");  // a ChatFailure; -1: nothing listens at the address
    QTest::addColumn<QList<int>>("waits");  // seconds waited before each repeated attempt
    QTest::addColumn<QString>("notice");    // the first retry notice, %1 the wait
    QTest::addColumn<QString>("message");   // the start of the run's failure text
    // Three ways to fail. Errors that a repeat cannot cure end the batch after one request,
    // damaged answers get three attempts, and busy or unreachable services are retried until the
    // wait budget is spent, which comes to eight attempts with seven waits.
    const QString once = QString::fromUtf8("第 1 批翻译失败，停止处理。\n");
    const QString thrice = QString::fromUtf8("第 1 批翻译连续失败 3 次，停止处理。\n");
    // A busy spell is waited out for the batch's two minutes: back-off doubling from 1 s, the
    // last wait cut to what is left.
    const QString eight = QString::fromUtf8("第 1 批翻译连续失败 8 次，停止处理。\n");
    // The last wait is what is left of the budget (the attempts on loopback take next to nothing).
    const QList<int> backoff{1, 2, 4, 8, 16, 32, 57};
    const QString busy = QString::fromUtf8("服务繁忙，%1 秒后重试（第 1 次）");
    // The text says 2 seconds although answer_ms is 1500, since the limit is shown in whole
    // seconds.
    const QString slowPlain = QString::fromUtf8("服务 2 秒内没有给出回答，请稍后再试，或减小分批数量。");
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        // Fills the first column and puts the mode into the row's name, so the chained values
        // below start with the second column, kind.
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", mode, name) << stream; };
        row("401") << int(ChatFailure::KeyRefused) << QList<int>{} << QString()
                   << once + QString::fromUtf8("服务拒绝了 APIKey (HTTP 401)，请在设置页面检查 127.0.0.1 的 APIKey。\n"
                                               "服务返回：Authentication Fails, Your api key is invalid");
        row("402") << int(ChatFailure::NoBalance) << QList<int>{} << QString()
                   << once + QString::fromUtf8("账户余额不足 (HTTP 402)，请检查 127.0.0.1 的账户是否还有额度。\n服务返回：Insufficient Balance");
        // The service's 2 seconds are a lower bound on the back-off and do not replace it: the
        // first wait rises from 1 to 2, and from then on the doubling is at least as long. 2 + 2 +
        // 4 + 8 + 16 + 32 is 64, which leaves 56 of the 120 for the last wait.
        row("429 with Retry-After") << int(ChatFailure::RateLimited) << QList<int>{2, 2, 4, 8, 16, 32, 56} << busy
                                    << eight + QString::fromUtf8("服务繁忙 (HTTP 429)，服务要求 2 秒后再试。本批已等待 120 秒。\n"
                                                                 "服务返回：Rate limit reached for requests");
        // A demand longer than the remaining budget ends the batch at once. Waiting a part of it
        // would only lead to another refusal.
        row("429 with Retry-After beyond the budget")
            << int(ChatFailure::RateLimitedLong) << QList<int>{} << QString()
            << once + QString::fromUtf8("服务繁忙 (HTTP 429)，服务要求 3600 秒后再试，超过本批剩余的 120 秒等待时间，请稍后再试。\n"
                                        "服务返回：Rate limit reached for requests");
        // 1 + 2 + 4 + 8 + 16 + 32 is 63, so the seventh wait is cut from 64 to 57 seconds, and the
        // eighth failure ends the batch with the budget at 120.
        row("503") << int(ChatFailure::Overloaded) << backoff << busy
                   << eight + QString::fromUtf8("服务繁忙 (HTTP 503)，请稍后再试。本批已等待 120 秒。\n"
                                                "服务返回：Server overloaded, please try again later");
        row("500") << int(ChatFailure::ServerError) << backoff << QString::fromUtf8("服务出错，%1 秒后重试（第 1 次）")
                   << eight + QString::fromUtf8("服务出错 (HTTP 500)，请稍后再试。本批已等待 120 秒。\n服务返回：Internal server error");
        // A rate limit reported inside an answer is expected to be waited out just like a 429
        // status, with the same notices and the same final text.
        row("rate limit as an error event") << int(ChatFailure::RateLimitedEvent) << backoff << busy
                                            << eight + QString::fromUtf8("服务繁忙 (HTTP 429)，请稍后再试。本批已等待 120 秒。\n"
                                                                         "服务返回：Rate limit reached");
        // Ends after one request like the 401 above, but the expected text carries no HTTP code.
        // The same goes for the empty balance below.
        row("refused key as an error event")
            << int(ChatFailure::KeyRefusedEvent) << QList<int>{} << QString()
            << once + QString::fromUtf8("服务拒绝了 APIKey，请在设置页面检查 127.0.0.1 的 APIKey。\n服务返回：Incorrect API key provided");
        row("empty balance as an error event")
            << int(ChatFailure::NoBalanceEvent) << QList<int>{} << QString()
            << once + QString::fromUtf8("账户余额不足，请检查 127.0.0.1 的账户是否还有额度。\n服务返回：You exceeded your current quota");
        // The same request would be refused again, so there is no retry; the user is told to use
        // smaller batches.
        row("context length") << int(ChatFailure::ContextTooLong) << QList<int>{} << QString()
                              << once + QString::fromUtf8("请求超出了模型的上下文长度 (HTTP 400)，请减小分批数量后再试。\n"
                                                          "服务返回：The maximum context length of this model is 65536 tokens");
        // In pieces: moc reads a double slash inside a string of this table as a comment.
        const QString elsewhere = QStringLiteral("https:/") + u'/' + QStringLiteral("api.example.net/v1/chat/completions");
        // The redirect is not followed, as one recorded request shows. Its target is given as a
        // detail so the user can correct the address.
        row("redirect") << int(ChatFailure::Redirect) << QList<int>{} << QString()
                        << once + QString::fromUtf8("服务地址返回了重定向 (HTTP 301)，请在设置中检查服务地址。\n详情：") + elsewhere;
        // A damaged answer gets two repeats, after 1 and 2 seconds, far fewer than a busy service.
        row("cut answer") << int(ChatFailure::Dropped) << QList<int>{1, 2} << QString::fromUtf8("回答中断，%1 秒后重试（第 1 次）")
                          << thrice + QString::fromUtf8("回答中途断开，没有收到完整的结果，请稍后再试。");
        row("error in place of the answer")
            << int(ChatFailure::ErrorEvent) << QList<int>{1, 2} << QString::fromUtf8("服务报告错误，%1 秒后重试（第 1 次）")
            << thrice + QString::fromUtf8("服务在回答中报告了错误，请稍后再试。\n服务返回：Content Exists Risk");
        // The first content is waited for past the idle limit, up to the answer's limit, in both modes.
        row("silent") << int(ChatFailure::Silent) << QList<int>{} << QString()
                      << once + slowPlain;
        row("keep-alives only") << int(ChatFailure::KeepAliveOnly) << QList<int>{} << QString() << once + slowPlain;
        row("events without text") << int(ChatFailure::EmptyEvents) << QList<int>{} << QString() << once + slowPlain;
        if (!stream)
            row("answer not UTF-8") << int(ChatFailure::NotUtf8) << QList<int>{1, 2} << QString::fromUtf8("回答有误，%1 秒后重试（第 1 次）")
                                    << thrice + QString::fromUtf8("服务的回答无法读取。\n详情：回答不是 UTF-8 编码的文本");
        // With kind -1 no server takes part, so the test checks the notices and the text but
        // neither the request count nor the time between requests.
        row("connection refused") << -1 << backoff << QString::fromUtf8("连接失败，%1 秒后重试（第 1 次）")
                                  << eight + QString::fromUtf8("无法连接到服务，请检查网络和服务地址。本批已等待 120 秒。");
    }
}

void TestLlmClientThread::failuresSayWhy()
{
    QFETCH(bool, stream);
    QFETCH(int, kind);
    QFETCH(QList<int>, waits);
    QFETCH(QString, notice);
    QFETCH(QString, message);
    LlmWaits quick = quickWaits();
    // Must be built before the run starts and live until it has ended, since it is what puts the
    // short waits in force. It stands in the test's own scope for that reason.
    const ScopedLlmWaits inForce(quick);
    if (kind >= 0) {
        // A default reply answers request after request, so each repeated attempt meets the same
        // failure.
        server->setDefault(kPath, ChatServer::failing(ChatFailure(kind), stream));
    } else {
        // The temporary server is destroyed at the end of this statement, so its address is valid
        // but nothing listens there any longer and connections are refused.
        const QString closed = ChatServer().baseUrl();
        webapi_settings::setReader([closed](const QString &key) {
            return key == QLatin1String("llm_api_base") ? QVariant(closed) : QVariant();
        });
    }
    Run run(2, stream);
    run.t.api_key = QStringLiteral("sk-secret-123");
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    const QString text = run.error.at(0).at(0).toString();
    QVERIFY2(text.startsWith(message), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("sk-secret")));
    // The transport's own words stay in the developer log.
    QVERIFY2(!text.contains(QStringLiteral("Connection")) && !text.contains(QStringLiteral("curl")), qPrintable(text));
    // Neither another ending nor a handed-over row may accompany the failure; summing the sizes
    // checks the four spies at once.
    QCOMPARE(run.all.size() + run.stopped.size() + run.rowItem.size() + run.rowBatch.size(), 0);
    // Each repeated attempt was announced and came after its wait, no sooner.
    QCOMPARE(run.notice.size(), waits.size());
    if (!waits.isEmpty())
        QCOMPARE(run.notices().first(), notice.arg(waits.first()));
    // A silent service costs the idle limit once, not once per attempt: one request only.
    if (kind >= 0) {
        // The first request has no wait before it, hence one request more than waits. The gaps are
        // measured where the requests arrive and checked from below only, since a loaded machine
        // may add to them; a wait of 32 must show at least 320 ms.
        const auto requests = server->requests();
        QCOMPARE(requests.size(), waits.size() + 1);
        for (int i = 0; i < waits.size(); ++i)
            QVERIFY2(requests[i + 1].atMs - requests[i].atMs >= waits[i] * quick.second_ms,
                     qPrintable(QString::number(requests[i + 1].atMs - requests[i].atMs)));
    }
}

void TestLlmClientThread::badAnswersAreRetried_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    // Either three or four. Three attempts on rows that stay bad end the batch. If the first
    // answer had one good row, that row is kept and the other is asked for alone, and those three
    // attempts come on top of the first request.
    QTest::addColumn<int>("requests");  // a first answer with a good row is followed by requests for the rest
    const QString head = QString::fromUtf8("第 1 批翻译连续失败 3 次，停止处理。\n");
    const QString wrongCount = QString::fromUtf8(R"({"result": [{"row": 0, "text": "第0行", "translation": "a"}]})");
    // Row 0 is accepted from the first answer. Row 1 is then requested alone and the same answer
    // misses it three times. The message counts rows from 1, so row 1 is named as number 2.
    QTest::newRow("wrong row count") << "translation" << wrongCount
                                     << head + QString::fromUtf8("回答未通过校验。\n详情：没有收到第 2 条（共 1 条）的结果") << 4;
    // No row can pass a check the client does not know, so nothing is kept and the count stays at
    // three.
    QTest::newRow("unknown check") << "other" << wrongCount
                                   << head + QString::fromUtf8("回答未通过校验。\n详情：未知的数据校对类型") << 3;
    QTest::newRow("no JSON in the content") << "translation" << QString::fromUtf8("抱歉，我无法翻译。")
                                            << head + QString::fromUtf8("服务的回答无法读取。\n详情：返回内容不是 JSON") << 3;
    // The echoed text guards against a translation that belongs to another row. Row 0 comes with a
    // foreign text and is refused; row 1 is good and kept, hence four requests.
    QTest::newRow("echo in other words")
        << "translation"
        << QString::fromUtf8(R"([{"row": 0, "text": "别的话", "translation": "a"}, {"row": 1, "text": "第1行", "translation": "b"}])")
        << head + QString::fromUtf8("回答未通过校验。\n详情：第 0 项 text 不匹配") << 4;
    // Proofreading names itself in its failure.
    QTest::newRow("proofreading, no JSON") << "correct" << QString::fromUtf8("抱歉，我无法校对。")
                                           << QString::fromUtf8("第 1 批校对连续失败 3 次，停止处理。\n服务的回答无法读取。\n详情：返回内容不是 JSON") << 3;
}

void TestLlmClientThread::badAnswersAreRetried()
{
    QFETCH(QString, check);
    QFETCH(QString, content);
    QFETCH(QString, message);
    QFETCH(int, requests);
    server->setDefault(kPath, ChatServer::chatAnswer(content));
    Run run(2);
    run.t.check_value = check;
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    QVERIFY2(run.error.at(0).at(0).toString().startsWith(message), qPrintable(run.error.at(0).at(0).toString()));
    // Two notices in the cases with four requests as well: going on with the remaining row after a
    // partly good answer is neither announced nor delayed.
    QCOMPARE(run.notices(), QStringList({QString::fromUtf8("回答有误，1 秒后重试（第 1 次）"),
                                         QString::fromUtf8("回答有误，2 秒后重试（第 2 次）")}));
    QCOMPARE(run.all.size(), 0);
    QCOMPARE(server->requests().size(), requests);
    // The good row of the first answer was kept.
    qsizetype kept = 0;
    // Rows are counted, not signals, because a batch can be handed over in parts and a part can be
    // empty. The expected number is 1 with four requests and 0 with three.
    for (const auto &args : run.rowBatch)
        kept += args.at(1).toList().size();
    QCOMPARE(kept, requests - 3);
}

void TestLlmClientThread::answerTextsReadAlikeInBothModes_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("content");
    // The rows carry the exact source texts, so the variants below differ just in what surrounds
    // the rows, in their order or in small changes to the echo.
    const QString rows = QString::fromUtf8(
        R"({"result": [{"row": 0, "text": "第0行", "translation": "a"}, {"row": 1, "text": "第1行", "translation": "b"}]})");
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        QTest::addRow("%s bare", mode) << stream << rows;
        QTest::addRow("%s code fence", mode) << stream << QStringLiteral("```json\n") + rows + QStringLiteral("\n```");
        QTest::addRow("%s after a line of prose", mode) << stream << QStringLiteral("Here is the JSON:\n") + rows;
        // "[1]" is itself a valid JSON array, so a reader that took the first bracket for the
        // start of the answer would find no rows in it.
        QTest::addRow("%s after a bracketed number in prose", mode)
            << stream << QStringLiteral("Here are the rows [1] you asked for ") + rows;
        QTest::addRow("%s rows out of order", mode)
            << stream << QString::fromUtf8(R"([{"row": 1, "text": "第1行", "translation": "b"}, {"row": 0, "text": "第0行", "translation": "a"}])");
        QTest::addRow("%s a row repeated", mode)
            << stream << QString::fromUtf8(R"([{"row": 0, "text": "第0行", "translation": "a"}, {"row": 0, "text": "第0行", "translation": "a"}, )"
                                           R"({"row": 1, "text": "第1行", "translation": "b"}])");
        // The echo is compared leniently. An added blank, full stop or exclamation mark must not
        // count as another row's text.
        QTest::addRow("%s echo with other spaces and punctuation", mode)
            << stream << QString::fromUtf8(R"([{"row": 0, "text": " 第0行。", "translation": "a"}, {"row": 1, "text": "第1行!", "translation": "b"}])");
    }
}

void TestLlmClientThread::answerTextsReadAlikeInBothModes()
{
    QFETCH(bool, stream);
    QFETCH(QString, content);
    server->setDefault(kPath, stream ? streamed(content, 9) : ChatServer::chatAnswer(content));
    Run run(2, stream);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    // One request shows that the answer was accepted as it stood. A refused row would have led to
    // a second one.
    QCOMPARE(server->requests().size(), 1);
    // Each row once, whatever order the answer gave them in.
    QList<int> rows = run.rows();
    if (!stream) {
        QCOMPARE(run.rowBatch.size(), 1);
        for (const QVariant &row : run.rowBatch.at(0).at(1).toList())
            rows << row.toMap().value("row").toInt();
    }
    // Sorted because the answers give rows in different orders. The comparison with both numbers
    // still fails on a row that came twice or not at all.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, QList<int>({0, 1}));
}

void TestLlmClientThread::laterBatchFailureKeepsEarlierRows()
{
    // The queued reply is used first and the default answers once the queue is empty, so batch 1
    // succeeds and batch 2 meets nothing but errors.
    server->enqueue(kPath, translated(rowsFrom(0, 2)));
    server->setDefault(kPath, status(500));
    Run run(4);
    run.t.batch_size = 2;
    // Seven waits of 120 counted seconds in total have to pass within the 20 s that finish()
    // allows, so this needs a shortened second to be in force.
    QVERIFY(run.finish());
    QCOMPARE(run.rowBatch.size(), 1);
    QCOMPARE(run.error.at(0).at(0).toString(),
             QString::fromUtf8("第 2 批翻译连续失败 8 次，停止处理。\n服务出错 (HTTP 500)，请稍后再试。本批已等待 120 秒。\n"
                               "服务返回：rejected"));
    QCOMPARE(run.all.size() + run.stopped.size(), 0);
}

void TestLlmClientThread::streamRowsInOrder()
{
    // The braces inside the first translation would mislead a row scanner that counted braces
    // without regard to strings. Row 99 is well formed but was not in the request, so it must be
    // dropped without spoiling the rows around it. The name of the wrapping member differs from
    // other tests on purpose of coverage: it has no meaning to the reader.
    const QString answer = QString::fromUtf8(
        R"({"translations": [{"row": 0, "text": "第0行", "translation": "a{b}"}, {"row": 1, "text": "第1行", "translation": "c"}, )"
        R"({"row": 99, "text": "x", "translation": "not sent"}, {"row": 2, "text": "第2行", "translation": "d"}]})");
    // Events of 5 characters cut inside member names, strings and between quote and brace.
    server->enqueue(kPath, streamed(answer, 5));
    Run run(3, true);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowItem.size(), 3);  // the row that was not sent is refused
    for (int i = 0; i < 3; ++i)
        QCOMPARE(run.rowItem.at(i).at(0).toMap().value("row").toInt(), i);
    QCOMPARE(run.rowItem.at(0).at(0).toMap().value("translation").toString(), QStringLiteral("a{b}"));
    QCOMPARE(server->requests().size(), 1);
}

void TestLlmClientThread::streamEndsAtDone()
{
    // The service keeps the body open long after "[DONE]": the batch ends at "[DONE]".
    ScriptedReply reply;
    reply.contentType = "text/event-stream";
    const QString answer = QString::fromUtf8(R"([{"row": 0, "text": "第0行", "translation": "a"}])");
    // The plus binds tighter than the shift operator, so these are two pieces: the answer together
    // with its end marker, then the late event.
    reply.chunks << ChatServer::sseEvent(answer) + ChatServer::sseDone() << ChatServer::sseEvent(QStringLiteral("late"));
    reply.chunkDelayMs = 6000;  // also before the first piece
    server->enqueue(kPath, reply);
    // The delay of 6 s applies before the first piece too, so the usual limits of 1 and 1.5 s
    // would end the request before the answer arrived.
    LlmWaits patient = quickWaits();
    patient.idle_ms = 20000;
    patient.answer_ms = 20000;
    const ScopedLlmWaits inForce(patient);
    Run run(1, true);
    // What the service had sent when the batch ended, read on the worker as it ends: the late
    // piece comes six seconds after the answer.
    std::atomic<qint64> sentAtTheEnd{-1};
    // The direct connection runs the lambda on the worker at the moment of the signal. Queued to
    // the main thread it would run later, when the late piece might already be counted. The value
    // is atomic because one thread writes it and another reads it.
    connect(&run.t, &LLMClientThread::finished_all, &run.t, [&] { sentAtTheEnd = server->bytesSent(); }, Qt::DirectConnection);
    QVERIFY(run.finish(60000));
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowItem.size(), 1);
    // A value of -1 would mean the lambda did not run. Anything above the first piece's size would
    // mean the client had still been reading when the late event came.
    QVERIFY2(sentAtTheEnd.load() >= 0 && sentAtTheEnd.load() <= reply.chunks.first().size(),
             qPrintable(QString::number(sentAtTheEnd.load())));
}

void TestLlmClientThread::plainAnswerAfterAWaitIsRead_data()
{
    QTest::addColumn<int>("how");
    // A large batch: blank lines for three times the idle limit, then the whole answer.
    QTest::newRow("keep-alives, then the answer") << 0;
    // Nothing at all for past the idle limit, then the whole answer.
    QTest::newRow("nothing, then the answer") << 1;
    // Some hundred bytes, 16 every 100 ms: the wait is told until the answer is whole.
    QTest::newRow("the answer trickling in") << 2;
}

void TestLlmClientThread::plainAnswerAfterAWaitIsRead()
{
    QFETCH(int, how);
    LlmWaits waits = quickWaits();
    // Raised from 1.5 s so that the three seconds of waiting fit in. The idle limit stays at 1 s,
    // which is the limit a slow plain answer is expected to outlast.
    waits.answer_ms = 20000;
    const ScopedLlmWaits inForce(waits);
    ScriptedReply reply = translated(rowsFrom(0, 2));
    const QByteArray answer = reply.body;
    reply.body.clear();
    if (how == 0) {
        // 30 blank lines at 100 ms make 3 s, three times the idle limit. White space before a JSON
        // value is legal, so the body still parses as one answer.
        for (int i = 0; i < 30; ++i)
            reply.chunks << "\n";
        reply.chunkDelayMs = 100;
    } else {
        // There is a single piece in this case, so the delay before it leaves the connection
        // silent for 3 s.
        reply.chunkDelayMs = 3000;
    }
    reply.chunks << answer;
    reply.contentType = "application/octet-stream";  // not compressed: each line arrives as sent
    // The trickling answer is made by the server from the request, so the reply prepared above
    // goes unused here.
    if (how == 2)
        server->answerRows(kPath, [](int) { return testsupport::RowCase{testsupport::RowAnswer::Trickle, 100}; });
    else
        server->enqueue(kPath, reply);
    Run run(2);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowBatch.size(), 1);
    QCOMPARE(server->requests().size(), 1);
    // The wait was told second by second, then ended.
    const QStringList told = run.waitings();
    QVERIFY2(told.contains(QString::fromUtf8("等待服务返回结果… 2 秒")), qPrintable(told.join(u'|')));
    // The empty text clears the display. Without it the user would go on seeing a wait that is
    // over.
    QCOMPARE(told.last(), QString());
}

void TestLlmClientThread::busySpellIsWaitedOut_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("times");          // busy answers before the good one
    QTest::addColumn<QList<int>>("waits");   // seconds waited before each repeated attempt
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        // Six busy answers cost 1 + 2 + 4 + 8 + 16 + 32 = 63 of the 120 seconds, so the good
        // seventh answer still comes inside the budget.
        QTest::addRow("%s, 503 six times", mode) << stream << int(ChatFailure::Overloaded) << 6 << QList<int>{1, 2, 4, 8, 16, 32};
        // The first wait is raised from 1 to the 2 seconds asked for; the second and third are the
        // normal back-off of 2 and 4.
        QTest::addRow("%s, 429 with Retry-After 2", mode) << stream << int(ChatFailure::RateLimited) << 3 << QList<int>{2, 2, 4};
        QTest::addRow("%s, rate-limit events", mode) << stream << int(ChatFailure::RateLimitedEvent) << 4 << QList<int>{1, 2, 4, 8};
    }
}

void TestLlmClientThread::busySpellIsWaitedOut()
{
    QFETCH(bool, stream);
    QFETCH(int, kind);
    QFETCH(int, times);
    QFETCH(QList<int>, waits);
    // The queue holds the busy answers followed by one good one. A client that gave up early would
    // leave the good one unused, and one that asked too often would break the request count.
    for (int i = 0; i < times; ++i)
        server->enqueue(kPath, ChatServer::failing(ChatFailure(kind), stream));
    const QString answer = QString::fromUtf8(
        R"({"r": [{"row": 0, "text": "第0行", "translation": "a"}, {"row": 1, "text": "第1行", "translation": "b"}]})");
    server->enqueue(kPath, stream ? streamed(answer, 10) : ChatServer::chatAnswer(answer));
    Run run(2, stream);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.error.size(), 0);
    if (stream)
        QCOMPARE(run.rows(), QList<int>({0, 1}));
    else
        QCOMPARE(run.rowBatch.size(), 1);
    const auto requests = server->requests();
    QCOMPARE(requests.size(), times + 1);
    QCOMPARE(run.notice.size(), waits.size());
    for (int i = 0; i < waits.size(); ++i) {
        // The notice names the wait and the number of the repeat, counted from 1, so the first
        // entry reads 1 second and repeat 1 in the 503 case.
        QVERIFY2(run.notices().at(i).contains(QStringLiteral("，%1 秒后重试（第 %2 次）").arg(waits[i]).arg(i + 1)),
                 qPrintable(run.notices().at(i)));
        QVERIFY(requests[i + 1].atMs - requests[i].atMs >= waits[i] * 10);
    }
    // Each wait counted down to its end.
    QVERIFY(run.waitings().contains(run.notices().last()));
    // The display starts with the text of the notice and counts down. In the 503 case the sixth
    // wait starts at 32 and must reach 1 with the same repeat number, 6.
    QVERIFY(run.waitings().contains(QStringLiteral("服务繁忙，1 秒后重试（第 %1 次）").arg(waits.size())));
}

void TestLlmClientThread::overtimeIsToldAsSuch()
{
    // Text keeps coming but the answer never ends: the total limit ends it, and says so.
    LlmWaits waits = quickWaits();
    // Text arrives every 100 ms, so the idle limit of 1 s does not apply, and 200 repeats would go
    // on for 20 s. That leaves the total limit of 2 s to end the answer.
    waits.total_ms = 2000;
    const ScopedLlmWaits inForce(waits);
    ScriptedReply endless;
    endless.contentType = "text/event-stream";
    endless.chunks = {ChatServer::sseEvent(QStringLiteral(" "))};
    endless.repeat = 200;
    endless.chunkDelayMs = 100;
    server->setDefault(kPath, endless);
    Run run(1, true);
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    QCOMPARE(run.error.at(0).at(0).toString(),
             QString::fromUtf8("第 1 批翻译失败，停止处理。\n回答 2 秒仍未完成，请减小分批数量后再试。"));
    // No repeat: an answer that ran out of time once would cost the same time again.
    QCOMPARE(server->requests().size(), 1);
}

void TestLlmClientThread::echoedKeyIsHiddenBeforeTheCut_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("hidden");  // what must not reach the text
    QTest::addColumn<QString>("kept");    // what must
    const QString key = QStringLiteral("sk-GUIKEY-5f3a9b2c7d1e");
    // The key begins after 295 characters, near the end of a long message. If the text were
    // shortened before the key was replaced, a cut inside the key would leave its beginning, which
    // no longer matches the whole key.
    QTest::newRow("key across the cut") << key << QString(290, u'x') + QStringLiteral(" key ") + key
                                        << QStringLiteral("sk-G") << QStringLiteral("key ***");
    // Here the service has masked the middle of the key itself, so a search for the full key finds
    // nothing. The part that is left has to be recognised and replaced as a whole, trailing
    // letters included.
    QTest::newRow("key echoed cut short") << key << QStringLiteral("Incorrect API key provided: sk-GUIKEY-5f3a**********1e.")
                                          << QStringLiteral("sk-GUIKEY") << QStringLiteral("provided: ***");
    // Replacing the letter wherever it occurs would garble "unknown user". Only where it stands
    // alone is it to be hidden.
    QTest::newRow("one-letter key") << QStringLiteral("u") << QStringLiteral("unknown user: u")
                                    << QStringLiteral(": u") << QStringLiteral("unknown user: ***");
}

void TestLlmClientThread::echoedKeyIsHiddenBeforeTheCut()
{
    QFETCH(QString, key);
    QFETCH(QString, message);
    QFETCH(QString, hidden);
    QFETCH(QString, kept);
    ScriptedReply refused;
    refused.status = 401;
    // Built through the JSON writer and not by joining strings, so the message reaches the client
    // intact whatever characters it holds.
    refused.body = ojson::dumps(ojson::Value::object({{"error", ojson::Value::object({{"message", message}})}}), false);
    server->setDefault(kPath, refused);
    Run run(1);
    run.t.api_key = key;
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    const QString text = run.error.at(0).at(0).toString();
    QVERIFY2(!text.contains(hidden), qPrintable(text));
    QVERIFY2(text.contains(kept), qPrintable(text));
}

void TestLlmClientThread::refusedCertificateIsNotRepeated()
{
    testsupport::SelfSignedTlsServer tls;
    const QString base = tls.baseUrl();
    // The address is captured by value, as the reader is called from the run and not just here.
    // Keys other than the address yield an invalid QVariant.
    webapi_settings::setReader([base](const QString &key) {
        return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
    });
    Run run(1);
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    const QString text = run.error.at(0).at(0).toString();
    QVERIFY2(text.startsWith(QString::fromUtf8("第 1 批翻译失败，停止处理。\n服务的证书未通过验证，请检查服务地址和系统时间。")),
             qPrintable(text));
    QCOMPARE(run.notice.size(), 0);
    // A certificate that was refused once will be refused again, so a second handshake would show
    // a pointless retry.
    QCOMPARE(tls.handshakesStarted(), 1);
}

void TestLlmClientThread::streamBrokenOrShortIsRetried_data()
{
    QTest::addColumn<bool>("breakOff");
    QTest::newRow("connection drops mid answer") << true;
    QTest::newRow("answer ends with fewer rows") << false;
}

void TestLlmClientThread::streamBrokenOrShortIsRetried()
{
    QFETCH(bool, breakOff);
    const QString full = QStringLiteral(
        R"({"r": [{"row": 0, "text": "第0行", "translation": "a"}, {"row": 1, "text": "第1行", "translation": "b"}]})");
    // Cut right before the object of row 1: row 0 is complete, but the array and the object around
    // it are not closed. A streaming reader has to take row 0 without waiting for the end of the
    // JSON.
    const QString partial = full.left(full.indexOf(QStringLiteral("{\"row\": 1")));
    // In one case the connection drops with no end marker, in the other the stream ends regularly
    // but a row short. Both must lead to the same continuation.
    server->enqueue(kPath, streamed(partial, 6, !breakOff, breakOff));
    server->enqueue(kPath, streamed(full, 6));
    Run run(2, true);
    QVERIFY(run.finish());
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(run.all.size(), 1);
    // Row 0 came in both attempts and reached the receiver once.
    QCOMPARE(run.rows(), QList<int>({0, 1}));
    // The rest was asked for at once, alone.
    QCOMPARE(run.notice.size(), 0);
    // The second request must ask for row 1 alone, although the scripted answer to it contains row
    // 0 again.
    QCOMPARE(ChatServer::requestRows(server->requests().at(1).body).size(), 1);
}

void TestLlmClientThread::streamRowWithoutTranslationIsRetried()
{
    // Row 1 comes with the right number and text but an empty translation, which counts as not
    // delivered.
    const QString empty = QString::fromUtf8(
        R"({"r": [{"row": 0, "text": "第0行", "translation": "a"}, {"row": 1, "text": "第1行", "translation": ""}]})");
    const QString full = QString::fromUtf8(
        R"({"r": [{"row": 0, "text": "第0行", "translation": "x"}, {"row": 1, "text": "第1行", "translation": "b"}]})");
    server->enqueue(kPath, streamed(empty, 8));
    server->enqueue(kPath, streamed(full, 8));
    Run run(2, true);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(run.rows(), QList<int>({0, 1}));
    // The second answer offers "x" for row 0. The first copy must stand, since the row was taken
    // already and not asked for again.
    QCOMPARE(run.rowItem.at(0).at(0).toMap().value("translation").toString(), QStringLiteral("a"));
    QCOMPARE(run.rowItem.at(1).at(0).toMap().value("translation").toString(), QStringLiteral("b"));
    QCOMPARE(run.notices(), QStringList());

    // Always without it: the batch fails as rows short, like a plain answer that fails its check.
    server->setDefault(kPath, streamed(empty, 8));
    Run failed(2, true);
    QVERIFY(failed.finish());
    QCOMPARE(failed.error.size(), 1);
    QCOMPARE(failed.error.at(0).at(0).toString(),
             QString::fromUtf8("第 1 批翻译连续失败 3 次，停止处理。\n回答缺少部分字幕的译文。\n详情：第 1 项 translation 为空或格式不正确"));
    // Row 0 is kept from the first answer. Row 1 is then asked for alone and comes back empty
    // three times, which gives the three failures in the message.
    QCOMPARE(failed.rows(), QList<int>{0});
}

void TestLlmClientThread::dataFieldWithoutBlankAndBaseWithSlash()
{
    const QString base = server->baseUrl() + QStringLiteral("/");
    webapi_settings::setReader([base](const QString &key) {
        return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
    });
    // At 50 characters a piece, the answer of 47 characters fits into one event.
    ScriptedReply reply = streamed(QString::fromUtf8(R"([{"row": 0, "text": "第0行", "translation": "a"}])"), 50);
    // The blank after the colon is optional in an event stream, so both spellings must be read
    // alike.
    for (QByteArray &chunk : reply.chunks)
        chunk.replace("data: ", "data:");
    server->enqueue(kPath, reply);
    Run run(1, true);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rows(), QList<int>{0});
    QCOMPARE(server->requests().size(), 1);
    // Joining the base with its trailing slash and the endpoint must not give a double slash.
    QCOMPARE(server->requests().at(0).path, QByteArray("/chat/completions"));
}

void TestLlmClientThread::stopAndEmptyRuns()
{
    LLMClientThread idle;
    QSignalSpy stopped(&idle, &LLMClientThread::finished_stop);
    // Stopping a thread that was not started must still report the end. The count is checked
    // without running the event loop, so the signal has to come from within the call.
    idle.stop();
    QCOMPARE(stopped.size(), 1);

    // With no rows there is nothing to ask, and the run counts as finished and not as failed.
    Run run;
    QVERIFY(run.finish(5000));
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(server->requests().size(), 0);

    // A stop during a plain request drops its answer.
    ScriptedReply slow = translated(rowsFrom(0, 1));
    // Sent as a piece, the answer is subject to the delay, which leaves 500 ms between the arrival
    // of the request and the answer for the stop to fall into.
    slow.chunks = {slow.body};
    slow.chunkDelayMs = 500;
    server->enqueue(kPath, slow);
    Run busyRun(1);
    busyRun.t.start();
    // Waiting for the recorded request makes sure stop() hits a request under way and not a run
    // that has yet to begin.
    QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, 5000);
    busyRun.t.stop();
    QTRY_VERIFY_WITH_TIMEOUT(busyRun.ended(), 5000);
    QCOMPARE(busyRun.stopped.size(), 1);
    QCOMPARE(busyRun.rowBatch.size(), 0);
}

void TestLlmClientThread::stopEndsWaitsAndSilentRequests()
{
    // A wait of ten minutes between attempts: stop() ends it at once.
    LlmWaits slow = quickWaits();
    // One counted second lasts a minute here, so even the first back-off of 1 second is longer
    // than the 30 s allowed below. The run can end in time only if stop() interrupts the wait.
    slow.second_ms = 60000;
    slow.wait_budget = 100;
    const ScopedLlmWaits inForce(slow);
    server->setDefault(kPath, ChatServer::failing(ChatFailure::Overloaded, false));
    Run run(1);
    run.t.start();
    // The notice comes after the failed attempt, so from here on the run is waiting and no request
    // is open.
    QTRY_COMPARE_WITH_TIMEOUT(run.notice.size(), 1, 20000);
    run.t.stop();
    // Well short of the wait it ends.
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 30000);
    QCOMPARE(run.stopped.size(), 1);
    QCOMPARE(server->requests().size(), 1);

    // A request to a service that keeps the connection open without content ends on stop() too.
    LlmWaits patient = quickWaits();
    // Both limits are longer than the 30 s allowed for the end, so a timeout cannot be mistaken
    // for the effect of stop(). The counted second is back at 10 ms, as this starts from
    // quickWaits().
    patient.idle_ms = 60000;
    patient.answer_ms = 60000;
    const ScopedLlmWaits longIdle(patient);
    server->setDefault(kPath, ChatServer::failing(ChatFailure::KeepAliveOnly, true));
    Run silentRun(1, true);
    silentRun.t.start();
    // Two, because the request of the first run is still in the server's record.
    QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 2, 20000);
    silentRun.t.stop();
    QTRY_VERIFY_WITH_TIMEOUT(silentRun.ended(), 30000);
    QCOMPARE(silentRun.stopped.size(), 1);
}

void TestLlmClientThread::endlessAnswersFail_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("piece");
    // 128 MiB with no line break: no event ever completes.
    QTest::newRow("stream, one endless line") << true << QByteArray("data: ") + QByteArray(128 * 1024 - 6, 'x');
    // Endless events: each line is fine, the answer never ends.
    QTest::newRow("stream, endless events") << true << ChatServer::sseEvent(QString(128 * 1024 - 64, u'x'));
    QTest::newRow("plain, endless body") << false << QByteArray(128 * 1024, 'x');
}

void TestLlmClientThread::endlessAnswersFail()
{
    QFETCH(bool, stream);
    QFETCH(QByteArray, piece);
    ScriptedReply endless = ChatServer::longBody(piece, 1024);
    if (stream)
        endless.contentType = "text/event-stream";
    server->setDefault(kPath, endless);
    Run run(1, stream);
    QVERIFY(run.finish(60000));
    QCOMPARE(run.error.size(), 1);
    // An answer that grows without end counts as a damaged one and gets three attempts.
    QCOMPARE(server->requests().size(), 3);
    // Each attempt hung up long before the service's 128 MiB were through.
    QVERIFY2(server->bytesSent() < 3 * qint64(64) << 20, qPrintable(QString::number(server->bytesSent())));
}

void TestLlmClientThread::streamedCorrectionsGoOnPastTheOutputLimit()
{
    // An output limit of 4 rows and 10 rows to proofread: the stand-in corrects the even rows. The
    // first answer goes through row 2; the rest follows in requests of 3 rows.
    server->answerRows(kPath, [](int) { return testsupport::RowCase{testsupport::RowAnswer::CutAt, 4}; });
    ojson::Value rows = ojson::Value::array();
    // Rows to proofread carry no translation member; the corrected text comes back in the text
    // itself.
    for (int i = 0; i < 10; ++i)
        rows.append(ojson::Value::object({{"row", i}, {"text", QStringLiteral("第%1行").arg(i)}}));
    Run run(0, true);
    run.t.subtitles = rows;
    run.t.batch_size = 10;
    run.t.check_value = QStringLiteral("correct");
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    // Rows that need no correction are not handed over, so the odd rows must be missing here
    // without being counted as lost.
    QCOMPARE(run.rows(), QList<int>({0, 2, 4, 6, 8}));
    QList<int> sizes;
    for (const auto &request : server->requests())
        sizes << int(ChatServer::requestRows(request.body).size());
    // The first answer settles rows 0 to 2, which leaves 7. Going on with the size that got
    // through, 3, gives 3 + 3 + 1.
    QCOMPARE(sizes, QList<int>({10, 3, 3, 1}));
}

void TestLlmClientThread::retryAfterBeyondWhatIsLeftSaysWhatIsLeft()
{
    // Three busy answers cost 1 + 2 + 4 s of the 120; then the service asks for 115 s more.
    for (int i = 0; i < 3; ++i)
        server->enqueue(kPath, ChatServer::failing(ChatFailure::Overloaded, false));
    ScriptedReply later = ChatServer::failing(ChatFailure::RateLimited, false);
    // 115 seconds would fit into a fresh budget of 120. It must be refused because just 113 are
    // left after the first three waits, which is also the number the user is told.
    later.headers = {{QByteArray("Retry-After"), QByteArray("115")}};
    server->enqueue(kPath, later);
    Run run(1);
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    const QString text = run.error.at(0).at(0).toString();
    const QRegularExpressionMatch m =
        QRegularExpression(QString::fromUtf8("服务要求 115 秒后再试，超过本批剩余的 (\\d+) 秒等待时间")).match(text);
    QVERIFY2(m.hasMatch() && m.captured(1).toInt() == 113, qPrintable(text));
    QCOMPARE(server->requests().size(), 4);
}

void TestLlmClientThread::refusedStreamRowIsLoggedWithoutTheKey()
{
    // The developer log takes stderr: read it from a file while the run logs the refused row.
    QTemporaryFile log;
    QVERIFY(log.open());
    // Keeps the real stderr under a second descriptor so it can be put back after the run.
    const int saved = dup(STDERR_FILENO);
    QVERIFY(saved >= 0);
    QVERIFY(dup2(log.handle(), STDERR_FILENO) >= 0);
    // Switches the developer log on and must be set before the run starts. It is removed again
    // below so that later tests do not log.
    qputenv("KELB_ENV", "dev");
    const QString key = QStringLiteral("sk-LOGGED-7c2e9a41b3");
    // Row 7 was not in the batch, so it is refused and logged, and its text is the key. The pieces
    // of 9 characters also split the key over several events.
    const QString answer = QStringLiteral(R"([{"row": 0, "text": "第0行", "translation": "a"}, {"row": 7, "text": ")") + key
                           + QStringLiteral(R"(", "translation": "b"}])");
    server->enqueue(kPath, streamed(answer, 9));
    Run run(1, true);
    run.t.api_key = key;
    QVERIFY(run.finish());
    // Text still in the buffer would go to the restored stderr and not to the file, so it is
    // flushed before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    qunsetenv("KELB_ENV");
    QCOMPARE(run.all.size(), 1);
    // Both descriptors refer to the same open file and share its position, which stands at the end
    // after the logging.
    log.seek(0);
    const QByteArray written = log.readAll();
    // Proves that the log was really captured. Without this check an empty file would pass the
    // test for the missing key below.
    QVERIFY2(written.contains("row 不在本批次中: 7"), written.constData());
    QVERIFY2(!written.contains(key.toUtf8()), written.constData());
}

namespace {

// What a generated answer does with one row, each time it is asked for.
enum class Fate { Good, Missing, Drafted, Twice, Kept, Traditional, English };

// The number makes the text of each row different, so a translation that slipped to another row
// shows up in the comparison.
QString englishSource(int row)
{
    return QStringLiteral("Line %1: we should leave before the storm reaches the harbour.").arg(row);
}

// Proper Chinese, but in traditional characters, which is the wrong script for a zh-cn target. It
// can be told from a good answer by its script alone.
QString traditionalOf(int row)
{
    return QString::fromUtf8("這是第%1行的中文譯文，意思已經說清楚了。").arg(row);
}

// Differs from the source text, so comparing with the source does not reveal it; the language
// itself has to be judged.
QString englishOf(int row)
{
    return QStringLiteral("This is line %1, and the model wrote all of it in English instead of Chinese, as nobody asked.").arg(row);
}

// Number and echo are correct whatever the translation is, so a refusal can be due to the
// translation alone.
ojson::Value answerRow(int row, const QString &translation)
{
    return ojson::Value::object({{"row", row}, {"text", englishSource(row)}, {"translation", translation}});
}

}  // namespace

void TestLlmClientThread::rowsAreJudgedOneByOne_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("seed");
    for (const bool stream : {false, true}) {
        // The seed fixes the whole mix, so a failing row can be run again by its name with the
        // same answers.
        for (int seed = 1; seed <= 12; ++seed)
            QTest::addRow("%s, answers %d", stream ? "stream" : "plain", seed) << stream << seed;
    }
}

// Generated answers: each row is answered well, left out, drafted first, given twice, kept as
// its source, or put in the wrong script or language, and asked again so once more. Whatever the
// mix, each row ends in its final translation or named as untranslated, never in a draft or a
// refused copy, and a request asks only for rows not yet taken.
void TestLlmClientThread::rowsAreJudgedOneByOne()
{
    QFETCH(bool, stream);
    QFETCH(int, seed);
    constexpr int kRows = 24;
    constexpr int kBatch = 12;
    QRandomGenerator random{quint32(seed)};
    // The fates of each row's first and second request; later ones answer it well.
    QList<QList<Fate>> fates;
    for (int r = 0; r < kRows; ++r) {
        // The bound must equal the number of values in Fate: a smaller one would leave the last
        // fates untested, a larger one would give a value the switch does not handle.
        const Fate first = Fate(random.bounded(7));
        // The second request draws from four fates. Missing, Twice and English occur on the first
        // request only.
        const Fate second = QList<Fate>{Fate::Good, Fate::Kept, Fate::Traditional, Fate::Drafted}.at(random.bounded(4));
        fates.append({first, second});
    }
    // The responder captures by copy, so the counts sit behind a shared pointer to let the test
    // read after the run what the responder has counted.
    auto asked = std::make_shared<QMap<int, int>>();
    server->setResponder(kPath, [=](const testsupport::RecordedRequest &request, int) {
        QString think;
        QString before;
        ojson::Value rows = ojson::Value::array();
        for (const ojson::Value &sent : ChatServer::requestRows(request.body)) {
            const int r = int(sent.value("row").toInt());
            // n is the number of earlier requests for this row, so fates[r][0] answers the first
            // one. From the third request on the row is answered well, which lets a run come to an
            // end.
            const int n = (*asked)[r]++;
            const QString good = ChatServer::translationOf(r);
            const ojson::Value draft = answerRow(r, ChatServer::draftOf(good));
            switch (n < 2 ? fates[r][n] : Fate::Good) {
            // Continues the loop over the rows, so nothing is appended and the row is absent from
            // the answer.
            case Fate::Missing: continue;
            // The draft appears both inside the reasoning and in the prose before the result, as
            // complete row objects with the right number and text. A reader that took the first
            // matching object would deliver the draft.
            case Fate::Drafted:
                think += QString::fromUtf8(ojson::dumps(draft, false));
                before += QStringLiteral("Draft: ") + QString::fromUtf8(ojson::dumps(draft, false)) + u'\n';
                rows.append(answerRow(r, good));
                break;
            case Fate::Twice:
                // The earlier copy stands in front of the final object without a label. The later
                // copy is the one that counts.
                before += QString::fromUtf8(ojson::dumps(answerRow(r, QString::fromUtf8("先写的译文，后来改了。")), false));
                rows.append(answerRow(r, good));
                break;
            case Fate::Kept: rows.append(answerRow(r, englishSource(r))); break;
            case Fate::Traditional: rows.append(answerRow(r, traditionalOf(r))); break;
            case Fate::English: rows.append(answerRow(r, englishOf(r))); break;
            case Fate::Good: rows.append(answerRow(r, good)); break;
            }
        }
        // The reasoning block is written only if a row was drafted, so some answers have it and
        // others do not.
        const QString content = (think.isEmpty() ? QString() : QStringLiteral("<think>") + think + QStringLiteral("</think>\n"))
                                + before + QStringLiteral("Final:\n")
                                + QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false));
        return stream ? ChatServer::streamedAnswer(content, 7) : ChatServer::chatAnswer(content);
    });

    // What each row comes to: translated (at its first good answer), or given up once it was
    // answered untranslated twice. A batch none of whose rows is translated ends the run.
    QSet<int> named;
    bool failed = false;
    for (int b = 0; b < kRows / kBatch && !failed; ++b) {
        int given = 0;
        // A small model of the client's rules. A missing row counts neither as untranslated nor as
        // done, so Missing then Kept gives 1 and the row is translated on its third request. Kept
        // then Traditional gives 2 and the row is given up. Kept then Drafted stops at the good
        // answer.
        for (int r = b * kBatch; r < (b + 1) * kBatch; ++r) {
            int untranslated = 0;
            for (const Fate f : fates[r]) {
                if (f == Fate::Kept || f == Fate::Traditional || f == Fate::English)
                    ++untranslated;
                else if (f != Fate::Missing)
                    break;
            }
            if (untranslated == 2) {
                named.insert(r);
                ++given;
            }
        }
        // If no row of a batch is translated the run is expected to fail, and the loop ends
        // because the batches after it are not sent.
        failed = given == kBatch;
    }

    Run run(0, stream);
    ojson::Value subtitles = ojson::Value::array();
    for (int r = 0; r < kRows; ++r)
        subtitles.append(ojson::Value::object({{"row", r}, {"text", englishSource(r)}, {"translation", ""}}));
    run.t.subtitles = subtitles;
    run.t.batch_size = kBatch;
    // Makes simplified Chinese the measure, so that rows in English or in traditional characters
    // count as untranslated.
    run.t.target_language = QStringLiteral("zh-cn");
    run.t.target_title = QString::fromUtf8("中文(简体)");
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), failed ? 1 : 0);
    QCOMPARE(run.all.size(), failed ? 0 : 1);

    // The last copy each row was handed over in.
    QMap<int, QString> shown;
    // A row may be handed over more than once in a streamed run, when a later copy replaces an
    // earlier one. Overwriting in order of arrival leaves what the user would see in the end.
    for (const auto &args : run.rowItem)
        shown[args.at(0).toMap().value("row").toInt()] = args.at(0).toMap().value("translation").toString();
    for (const auto &args : run.rowBatch) {
        for (const QVariant &row : args.at(1).toList())
            shown[row.toMap().value("row").toInt()] = row.toMap().value("translation").toString();
    }
    // After a failure only the first batch is compared, since the second may not have been
    // requested.
    const int sentRows = failed ? kBatch : kRows;
    for (int r = 0; r < sentRows; ++r) {
        // A row given up must not be shown at all, so that a refused copy is not taken for a
        // translation.
        if (named.contains(r))
            QVERIFY2(!shown.contains(r), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(shown.value(r))));
        else
            QCOMPARE(shown.value(r), ChatServer::translationOf(r));
    }
    // The rows given up are said, with their count.
    if (!failed) {
        QCOMPARE(run.untranslated.size(), named.isEmpty() ? 0 : 1);
        int said = 0;
        if (!named.isEmpty()) {
            const QString text = run.untranslated.at(0).at(0).toString();
            // The text may have several parts, one for each reason, with a count of its own. The
            // parts must add up to the number of rows given up.
            auto counts = QRegularExpression(QString::fromUtf8("共 (\\d+) 条")).globalMatch(text);
            while (counts.hasNext())
                said += counts.next().captured(1).toInt();
        }
        QCOMPARE(said, int(named.size()));
    }
    // Each row was asked for until its first good answer (given up: twice), never after.
    for (int r = 0; r < sentRows; ++r) {
        // Given up after two untranslated answers means two requests. Otherwise the first good
        // fate decides: Good gives 1, Kept then Drafted gives 2, and Missing then Kept gives 3, as
        // the third answer is good.
        int expected = 2;
        if (!named.contains(r)) {
            expected = 3;
            for (int k = 0; k < 2 && expected == 3; ++k) {
                const Fate f = fates[r][k];
                if (f == Fate::Good || f == Fate::Drafted || f == Fate::Twice)
                    expected = k + 1;
            }
        }
        QCOMPARE(asked->value(r), expected);
    }
}

void TestLlmClientThread::answerShapesAreRead_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("shape");
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        for (const char *check : {"translation", "correct"}) {
            QTest::addRow("%s %s, drafted", mode, check) << stream << QString::fromLatin1(check) << int(RowAnswer::Drafted);
            QTest::addRow("%s %s, parts", mode, check) << stream << QString::fromLatin1(check) << int(RowAnswer::Parts);
            QTest::addRow("%s %s, tool call", mode, check) << stream << QString::fromLatin1(check) << int(RowAnswer::ToolCall);
        }
        // Written-out line breaks are tested for translation alone, so each mode has seven rows.
        QTest::addRow("%s translation, written-out line breaks", mode) << stream << QStringLiteral("translation")
                                                                     << int(RowAnswer::LiteralBreaks);
    }
}

// However the service shapes its answer, each row is read once, in its final copy, from one request.
void TestLlmClientThread::answerShapesAreRead()
{
    QFETCH(bool, stream);
    QFETCH(QString, check);
    QFETCH(int, shape);
    server->answerRows(kPath, [shape](int) { return RowCase{RowAnswer(shape), 0}; });
    const bool translation = check == QLatin1String("translation");
    ojson::Value subtitles = ojson::Value::array();
    for (int r = 0; r < 4; ++r) {
        // The source text has a real line break, so the echo has to survive being written and read
        // as JSON in each shape.
        const QString text = QStringLiteral("Line %1\nwe should leave now.").arg(r);
        subtitles.append(translation ? ojson::Value::object({{"row", r}, {"text", text}, {"translation", ""}})
                                     : ojson::Value::object({{"row", r}, {"text", text}}));
    }
    Run run(0, stream);
    run.t.subtitles = subtitles;
    run.t.check_value = check;
    run.t.target_language = QStringLiteral("zh-cn");
    QVERIFY(run.finish());
    QVERIFY2(run.all.size() == 1, qPrintable(run.error.isEmpty() ? QString() : run.error.at(0).at(0).toString()));
    QCOMPARE(server->requests().size(), 1);
    QMap<int, QString> shown;
    // A translation is delivered in its own member, a correction in the member of the source text.
    const QString field = translation ? QStringLiteral("translation") : QStringLiteral("text");
    // Streamed rows come one by one and plain rows in batches. Reading both spies lets the same
    // check serve both modes.
    for (const auto &args : run.rowItem)
        shown[args.at(0).toMap().value("row").toInt()] = args.at(0).toMap().value(field).toString();
    for (const auto &args : run.rowBatch) {
        for (const QVariant &row : args.at(1).toList())
            shown[row.toMap().value("row").toInt()] = row.toMap().value(field).toString();
    }
    // Proofreading: the stand-in corrects every second row.
    QMap<int, QString> expected;
    // With written-out breaks the answer has two lines separated by a backslash and an n as
    // characters; the expected value joins them with a real line break. For proofreading, rows 0
    // and 2 are expected and rows 1 and 3 must be absent, which comparing the whole maps checks
    // too.
    for (int r = 0; r < 4; ++r) {
        if (translation)
            expected[r] = shape == int(RowAnswer::LiteralBreaks)
                              ? ChatServer::translationOf(r) + u'\n' + ChatServer::translationOf(r)
                              : ChatServer::translationOf(r);
        else if (r % 2 == 0)
            expected[r] = subtitles.at(r).value("text").toString() + QString::fromUtf8("（校）");
    }
    QCOMPARE(shown, expected);
}

void TestLlmClientThread::refusalIsSaidOnce_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("plain") << false;
    QTest::newRow("stream") << true;
}

// A model that declines says so in its own words, once: asking again would be paid for nothing.
void TestLlmClientThread::refusalIsSaidOnce()
{
    QFETCH(bool, stream);
    server->answerRows(kPath, [](int) { return RowCase{RowAnswer::Refusal, 0}; });
    Run run(2, stream);
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    // Compared in full and not just from the start, so the model's words must stand in the message
    // once and nothing may follow them.
    QCOMPARE(run.error.at(0).at(0).toString(),
             QString::fromUtf8("第 1 批翻译失败，停止处理。\n模型拒绝处理这一批字幕，请检查提示词和字幕内容后再试。\n服务返回：")
                 + ChatServer::refusalWords());
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(run.notice.size(), 0);
}

// A reasoning model thinks for longer than a plain answer's first byte may take: the wait is told
// second by second until its answer begins, and the answer is read.
void TestLlmClientThread::reasoningWaitIsShown()
{
    // Past the first content's limit of 1.5 s; the idle limit is generous, so a loaded machine's
    // late events do not end the answer.
    LlmWaits waits = quickWaits();
    waits.idle_ms = 10000;
    const ScopedLlmWaits inForce(waits);
    // 2.5 s of reasoning go past answer_ms at 1.5 s, so the run succeeds only if reasoning that
    // keeps coming is not cut off by that limit.
    server->answerRows(kPath, [](int) { return RowCase{RowAnswer::Reasoning, 2500}; });
    Run run(2, true);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rows(), QList<int>({0, 1}));
    QVERIFY2(run.waitings().contains(QString::fromUtf8("等待服务返回结果… 2 秒")), qPrintable(run.waitings().join(u'|')));
    QCOMPARE(run.waitings().last(), QString());
}

void TestLlmClientThread::tooLargeBatchGoesOnInHalves_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");  // the first split's
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        // The notice gives the rows still open and the new request size, here 8 and 4. A second
        // split follows but is not compared word for word.
        QTest::addRow("%s 413", mode) << stream << 413
                                      << QString::fromUtf8("请求内容过大 (HTTP 413)，本批剩余的 8 条改为每次 4 条继续请求");
        // A gateway that gave up after most of the batch's budget.
        QTest::addRow("%s 524 after 100 s", mode) << stream << 524
                                                  << QString::fromUtf8("服务等待回答超时 (HTTP 524)，本批剩余的 8 条改为每次 4 条继续请求");
    }
}

// A request the service finds too large, or gives up waiting on after most of the budget, goes on
// in halves until the rows fit; the user is told, and no row is lost.
void TestLlmClientThread::tooLargeBatchGoesOnInHalves()
{
    QFETCH(bool, stream);
    QFETCH(int, status);
    QFETCH(QString, notice);
    LlmWaits waits = quickWaits();
    // Every attempt counts 100 s of the 120 s budget.
    waits.attempt_seconds = 100;
    const ScopedLlmWaits inForce(waits);
    server->setResponder(kPath, [status](const testsupport::RecordedRequest &request, int) {
        // Refuses by the number of rows, so 8 and 4 fail and 2 pass. The HTML body stands for a
        // gateway's page: there is no JSON error in it, and the status has to be enough to decide.
        if (ChatServer::requestRows(request.body).size() > 2) {
            ScriptedReply refused;
            refused.status = status;
            refused.contentType = "text/html";
            refused.body = "<html>no</html>";
            return refused;
        }
        return ChatServer::rowAnswer(request.body, RowCase{});
    });
    Run run(8, stream);
    QVERIFY(run.finish());
    QVERIFY2(run.all.size() == 1, qPrintable(run.error.isEmpty() ? QString() : run.error.at(0).at(0).toString()));
    QList<int> sizes;
    for (const auto &request : server->requests())
        sizes << int(ChatServer::requestRows(request.body).size());
    // 8 is halved to 4 and then to 2, and the size stays at 2 for the rest of the rows. The two
    // refused attempts alone count 200 s, more than the budget of 120, yet the run has to finish.
    QCOMPARE(sizes, QList<int>({8, 4, 2, 2, 2, 2}));
    // One notice for each split, 8 to 4 and 4 to 2. The requests that follow at the same size are
    // not announced.
    QCOMPARE(run.notices().size(), 2);
    QCOMPARE(run.notices().first(), notice);
    // Counts streamed and plain rows together, since a run delivers them one way or the other.
    // Eight means that none was lost or handed over twice.
    qsizetype rows = run.rowItem.size();
    for (const auto &args : run.rowBatch)
        rows += args.at(1).toList().size();
    QCOMPARE(rows, 8);
}

void TestLlmClientThread::baseAddressAsPasted_data()
{
    QTest::addColumn<QString>("suffix");  // after the stand-in's address
    QTest::addColumn<QString>("path");    // the request's path
    QTest::newRow("trailing slash") << "/" << "/chat/completions";
    QTest::newRow("the whole endpoint") << "/chat/completions" << "/chat/completions";
    // The version in front of the endpoint belongs to the address and has to stay; only the
    // endpoint and the slash after it are not to be added again.
    QTest::newRow("the whole endpoint, slash") << "/v1/chat/completions/" << "/v1/chat/completions";
    // The doubled version is reduced to one, with or without the endpoint behind it.
    QTest::newRow("version twice") << "/v1/v1" << "/v1/chat/completions";
    QTest::newRow("version twice, endpoint") << "/v1/v1/chat/completions" << "/v1/chat/completions";
}

// The service's address as users paste it: the base, the whole endpoint or its version twice.
void TestLlmClientThread::baseAddressAsPasted()
{
    QFETCH(QString, suffix);
    QFETCH(QString, path);
    const QString base = server->baseUrl() + suffix;
    webapi_settings::setReader([base](const QString &key) {
        return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
    });
    // The answer is queued under the corrected path, so a request to the address as pasted would
    // not get it.
    server->enqueue(path, translated(rowsFrom(0, 1)));
    Run run(1);
    QVERIFY(run.finish());
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(QString::fromUtf8(server->requests().at(0).path), path);
}

// A run that fails in a later batch still names the rows an earlier one left untranslated.
void TestLlmClientThread::failureNamesRowsGivenUpBefore()
{
    server->setResponder(kPath, [](const testsupport::RecordedRequest &request, int n) {
        // n counts requests from 0. The first two belong to batch 1, the second being the repeat
        // for row 0, so the refusal meets the first request of batch 2.
        if (n >= 2)
            return ChatServer::failing(ChatFailure::KeyRefused, false);
        ojson::Value rows = ojson::Value::array();
        for (const ojson::Value &sent : ChatServer::requestRows(request.body)) {
            const int r = int(sent.value("row").toInt());
            // Row 0 comes back as its own source text both times it is asked for, which makes it a
            // row given up; the others are translated at once.
            rows.append(answerRow(r, r == 0 ? englishSource(r) : ChatServer::translationOf(r)));
        }
        return ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false)));
    });
    Run run;
    ojson::Value subtitles = ojson::Value::array();
    for (int r = 0; r < 4; ++r)
        subtitles.append(ojson::Value::object({{"row", r}, {"text", englishSource(r)}, {"translation", ""}}));
    run.t.subtitles = subtitles;
    run.t.batch_size = 2;
    run.t.target_language = QStringLiteral("zh-cn");
    QVERIFY(run.finish());
    QCOMPARE(run.error.size(), 1);
    const QString text = run.error.at(0).at(0).toString();
    QVERIFY2(text.startsWith(QString::fromUtf8("第 2 批翻译失败，停止处理。\n服务拒绝了 APIKey (HTTP 401)")), qPrintable(text));
    // The run does not reach its normal end, so the rows given up have to be named at the end of
    // the failure text or the user would not learn of them.
    QVERIFY2(text.endsWith(QString::fromUtf8("\n第 1 条（共 1 条）译文与原文相同，重新请求后仍是如此，这些字幕没有翻译。")), qPrintable(text));
    // Row 0 was asked for once more, alone; row 1 came and stayed.
    QCOMPARE(ChatServer::requestRows(server->requests().at(1).body).size(), 1);
    // Batch 1 is handed over in two parts: row 1 as soon as it is accepted, then an empty rest
    // once row 0 has been given up. Batch 2 delivers nothing.
    QCOMPARE(run.rowBatch.size(), 2);
    QCOMPARE(run.rowBatch.at(0).at(1).toList().size(), 1);
    QCOMPARE(run.rowBatch.at(1).at(1).toList().size(), 0);
}

// Runs the tests with a QCoreApplication, whose event loop the waiting helpers need, but without a
// display. The include below it is required because a class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestLlmClientThread)
#include "tst_llmclientthread.moc"
