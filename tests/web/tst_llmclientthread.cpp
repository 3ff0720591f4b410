#include "support/chatserver.h"
#include "utils/web/llmclientthread.h"
#include "utils/settings/webapisettings.h"

#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>

using testsupport::ChatServer;
using testsupport::ScriptedReply;

namespace {

const QString kPath = QStringLiteral("/chat/completions");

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
    ojson::Value rows = ojson::Value::array();
    for (const auto &r : batch.items())
        rows.append(ojson::Value::object(
            {{"row", r.value("row")}, {"text", r.value("text")}, {"translation", "T" + r.value("text").toString()}}));
    return ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false)));
}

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
    ScriptedReply r;
    r.contentType = "text/event-stream";
    r.chunks << ": keep-alive\n\n";
    QByteArray events;
    for (int i = 0; i < answer.size(); i += pieceSize)
        events += ChatServer::sseEvent(answer.mid(i, pieceSize));
    if (withDone)
        events += ChatServer::sseDone();
    // Network pieces cut across event lines too.
    for (int i = 0; i < events.size(); i += 7)
        r.chunks << events.mid(i, 7);
    r.breakOff = breakOff;
    return r;
}

struct Run {
    explicit Run(LLMClientThread &t)
        : rowItem(&t, &LLMClientThread::row_item), rowBatch(&t, &LLMClientThread::row_batch),
          error(&t, &LLMClientThread::error_occurred), all(&t, &LLMClientThread::finished_all),
          stopped(&t, &LLMClientThread::finished_stop)
    {
    }
    bool ended() const { return error.size() + all.size() + stopped.size() > 0; }
    QSignalSpy rowItem, rowBatch, error, all, stopped;
};

}  // namespace

class TestLlmClientThread : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestBodyBytes();
    void batchesOf30();
    void threeAttemptsThenFailure_data();
    void threeAttemptsThenFailure();
    void laterBatchFailureKeepsEarlierRows();
    void streamRowsInOrder();
    void streamEndsAtDone();
    void streamBrokenOrShortIsRetried_data();
    void streamBrokenOrShortIsRetried();
    void stopAndEmptyRuns();
    void endlessAnswersFail_data();
    void endlessAnswersFail();

private:
    std::unique_ptr<ChatServer> server;
};

void TestLlmClientThread::init()
{
    server = std::make_unique<ChatServer>();
    server->serveAsModelApi();
}

void TestLlmClientThread::cleanup()
{
    webapi_settings::setReader({});
    server.reset();
}

void TestLlmClientThread::requestBodyBytes()
{
    LLMClientThread t;
    t.model = QStringLiteral("deepseek-chat");
    t.system_prompt = QString::fromUtf8("译成英文");
    const ojson::Value batch = ojson::Value::array({ojson::Value::object({{"row", 0}, {"text", "你"}, {"translation", ""}})});
    QCOMPARE(t.request_body(batch, true),
             QByteArray(R"({"model": "deepseek-chat", "messages": [{"role": "system", "content": "\u8bd1\u6210\u82f1\u6587"}, )"
                        R"({"role": "user", "content": "[{\"row\": 0, \"text\": \"\u4f60\", \"translation\": \"\"}]"}], )"
                        R"("stream": true, "response_format": {"type": "json_object"}})"));
}

void TestLlmClientThread::batchesOf30()
{
    LLMClientThread t;
    t.api_key = QStringLiteral("sk-secret-123");
    t.model = QStringLiteral("deepseek-chat");
    t.subtitles = rowsFrom(0, 65);
    server->enqueue(kPath, translated(rowsFrom(0, 30)));
    server->enqueue(kPath, translated(rowsFrom(30, 30)));
    server->enqueue(kPath, translated(rowsFrom(60, 5)));
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowBatch.size(), 3);
    const QList<int> sizes{30, 30, 5};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(run.rowBatch.at(i).at(0).toInt(), i);
        QCOMPARE(run.rowBatch.at(i).at(1).toList().size(), sizes[i]);
    }
    const auto requests = server->requests();
    QCOMPARE(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto body = ojson::loads(requests[i].body);
        const QString user = body->value("messages").at(1).value("content").toString();
        QCOMPARE(user.toUtf8(), ojson::dumps(rowsFrom(i * 30, sizes[i]), false));
        // The key travels only in the Authorization header.
        QCOMPARE(requests[i].headers.value("authorization"), QByteArray("Bearer sk-secret-123"));
        QVERIFY(!requests[i].body.contains("sk-secret"));
    }
    t.wait();
}

void TestLlmClientThread::threeAttemptsThenFailure_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("replyKind");  // 0: status 401, 1: 429, 2: 500, 3: wrong row count, 4: content not JSON
    QTest::addColumn<QString>("text");
    const QString plain = QString::fromUtf8("第 1 批翻译连续失败 3 次，停止处理。");
    const QString stream = QString::fromUtf8("第 1 批翻译失败，停止处理。请检查deepseek是否还有额度。");
    QTest::newRow("plain 401") << false << "translation" << 0 << plain;
    QTest::newRow("plain 429") << false << "translation" << 1 << plain;
    QTest::newRow("plain 500") << false << "translation" << 2 << plain;
    QTest::newRow("plain wrong row count") << false << "translation" << 3 << plain;
    QTest::newRow("plain fenced content") << false << "translation" << 4 << plain;
    QTest::newRow("plain unknown check") << false << "other" << 3 << plain;
    QTest::newRow("stream 401") << true << "translation" << 0 << stream;
    QTest::newRow("stream 500") << true << "translation" << 2 << stream;
}

void TestLlmClientThread::threeAttemptsThenFailure()
{
    QFETCH(bool, stream);
    QFETCH(QString, check);
    QFETCH(int, replyKind);
    QFETCH(QString, text);
    const ojson::Value batch = rowsFrom(0, 2);
    ScriptedReply reply;
    switch (replyKind) {
    case 0: reply = status(401); break;
    case 1: reply = status(429); break;
    case 2: reply = status(500); break;
    case 3: reply = translated(rowsFrom(0, 1)); break;
    default: reply = ChatServer::chatAnswer(QStringLiteral("```json\n[]\n```")); break;
    }
    server->setDefault(kPath, reply);
    LLMClientThread t;
    t.subtitles = batch;
    t.llm_Stream = stream;
    t.check_value = check;
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.error.size(), 1);
    QCOMPARE(run.error.at(0).at(0).toString(), text);
    QCOMPARE(run.all.size() + run.stopped.size() + run.rowBatch.size(), 0);
    QCOMPARE(server->requests().size(), 3);
    t.wait();
}

void TestLlmClientThread::laterBatchFailureKeepsEarlierRows()
{
    server->enqueue(kPath, translated(rowsFrom(0, 2)));
    server->setDefault(kPath, status(500));
    LLMClientThread t;
    t.subtitles = rowsFrom(0, 4);
    t.batch_size = 2;
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.rowBatch.size(), 1);
    QCOMPARE(run.error.at(0).at(0).toString(), QString::fromUtf8("第 2 批翻译连续失败 3 次，停止处理。"));
    QCOMPARE(run.all.size() + run.stopped.size(), 0);
    t.wait();
}

void TestLlmClientThread::streamRowsInOrder()
{
    const QString answer = QString::fromUtf8(
        R"({"translations": [{"row": 0, "text": "第0行", "translation": "a{b}"}, {"row": 1, "text": "第1行", "translation": "c"}, )"
        R"({"row": 99, "text": "x", "translation": "not sent"}, {"row": 2, "text": "第2行", "translation": "d"}]})");
    // Events of 5 characters cut inside member names, strings and between quote and brace.
    server->enqueue(kPath, streamed(answer, 5));
    LLMClientThread t;
    t.subtitles = rowsFrom(0, 3);
    t.llm_Stream = true;
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowItem.size(), 3);  // the row that was not sent is refused
    for (int i = 0; i < 3; ++i)
        QCOMPARE(run.rowItem.at(i).at(0).toMap().value("row").toInt(), i);
    QCOMPARE(run.rowItem.at(0).at(0).toMap().value("translation").toString(), QStringLiteral("a{b}"));
    QCOMPARE(server->requests().size(), 1);
    t.wait();
}

void TestLlmClientThread::streamEndsAtDone()
{
    // The service keeps the body open long after "[DONE]": the batch ends at "[DONE]".
    ScriptedReply reply;
    reply.contentType = "text/event-stream";
    const QString answer = QString::fromUtf8(R"([{"row": 0, "text": "第0行", "translation": "a"}])");
    reply.chunks << ChatServer::sseEvent(answer) + ChatServer::sseDone() << ChatServer::sseEvent(QStringLiteral("late"));
    reply.chunkDelayMs = 6000;  // also before the first piece
    server->enqueue(kPath, reply);
    LLMClientThread t;
    t.subtitles = rowsFrom(0, 1);
    t.llm_Stream = true;
    Run run(t);
    QElapsedTimer clock;
    clock.start();
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(run.rowItem.size(), 1);
    QVERIFY2(clock.elapsed() < 10500, qPrintable(QString::number(clock.elapsed())));
    t.wait();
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
    const QString partial = full.left(full.indexOf(QStringLiteral("{\"row\": 1")));
    server->enqueue(kPath, streamed(partial, 6, !breakOff, breakOff));
    server->enqueue(kPath, streamed(full, 6));
    LLMClientThread t;
    t.subtitles = rowsFrom(0, 2);
    t.llm_Stream = true;
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 20000);
    QCOMPARE(server->requests().size(), 2);
    QCOMPARE(run.all.size(), 1);
    // Row 0 came in both attempts; receivers apply rows by their number.
    QCOMPARE(run.rowItem.size(), 3);
    QCOMPARE(run.rowItem.last().at(0).toMap().value("row").toInt(), 1);
    t.wait();
}

void TestLlmClientThread::stopAndEmptyRuns()
{
    LLMClientThread idle;
    QSignalSpy stopped(&idle, &LLMClientThread::finished_stop);
    idle.stop();
    QCOMPARE(stopped.size(), 1);

    LLMClientThread empty;
    Run run(empty);
    empty.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 5000);
    QCOMPARE(run.all.size(), 1);
    QCOMPARE(server->requests().size(), 0);
    empty.wait();

    // A stop during a plain request drops its answer.
    ScriptedReply slow = translated(rowsFrom(0, 1));
    slow.chunks = {slow.body};
    slow.chunkDelayMs = 500;
    server->enqueue(kPath, slow);
    LLMClientThread busy;
    busy.subtitles = rowsFrom(0, 1);
    Run busyRun(busy);
    busy.start();
    QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 1, 5000);
    busy.stop();
    QTRY_VERIFY_WITH_TIMEOUT(busyRun.ended(), 5000);
    QCOMPARE(busyRun.stopped.size(), 1);
    QCOMPARE(busyRun.rowBatch.size(), 0);
    busy.wait();
}

void TestLlmClientThread::endlessAnswersFail_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QByteArray>("piece");
    // 128 MiB with no line break: no event ever completes.
    QTest::newRow("stream, one endless line") << true << QByteArray("data: ") + QByteArray(128 * 1024 - 6, 'x');
    // Endless events: each line is fine, the answer never ends.
    QTest::newRow("stream, endless events") << true << ChatServer::sseEvent(QString(128 * 1024 - 64, u'x'));
    QTest::newRow("plain, endless body") << false << QByteArray(128 * 1024, ' ');
}

void TestLlmClientThread::endlessAnswersFail()
{
    QFETCH(bool, stream);
    QFETCH(QByteArray, piece);
    ScriptedReply endless = ChatServer::longBody(piece, 1024);
    if (stream)
        endless.contentType = "text/event-stream";
    server->setDefault(kPath, endless);
    LLMClientThread t;
    t.subtitles = rowsFrom(0, 1);
    t.llm_Stream = stream;
    Run run(t);
    t.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.ended(), 60000);
    QCOMPARE(run.error.size(), 1);
    QCOMPARE(server->requests().size(), 3);
    // Each attempt hung up long before the service's 128 MiB were through.
    QVERIFY2(server->bytesSent() < 3 * qint64(64) << 20, qPrintable(QString::number(server->bytesSent())));
    t.wait();
}

QTEST_GUILESS_MAIN(TestLlmClientThread)
#include "tst_llmclientthread.moc"
