/*
 * Checks a translation job from its pure text helpers up to whole runs against a real child
 * process. The helpers get table data or fixed strings. A run gets a program path, a model file
 * and rows, and is judged by the signals it has sent. The model file holds JSON that tells the
 * test server how long to load, what to answer and when to fail, so one string sets the behaviour
 * of a run. Where waiting matters, shortSeconds() shrinks the job's seconds so that a long wait
 * passes in moments.
 */
#include "json/orderedjson.h"
#include "support/processtree.h"
#include "support/chatserver.h"
#include "support/testsupport.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/httpclient.h"
#include "utils/web/llmwaits.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The row number is the position in texts, so one index serves for start_index, for the row to
// translate and for the expected place in the list. Blank texts stay in as rows.
QList<QVariantMap> rows(const QStringList &texts)
{
    QList<QVariantMap> out;
    for (int i = 0; i < texts.size(); ++i)
        out.append({{"row", i}, {"text", texts[i]}, {"translation", ""}});
    return out;
}

QString writeModel(const QTemporaryDir &dir, const QByteArray &json)
{
    const QString path = dir.filePath(QStringLiteral("model.gguf"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // These bytes may still sit in QFile's buffer. f is closed and flushed as it leaves scope,
    // before the caller can start a server on the path.
    f.write(json);
    return path;
}

}  // namespace

// Qt Test calls the private slots by name, so a test must be declared here to run, and a slot
// ending in _data fills the table for the slot named without it. There are no fields: what a test
// needs lives on its own stack.
class TestLlamaClientThread : public QObject {
    Q_OBJECT
private slots:
    void contextWindow_data();
    void contextWindow();
    void systemText();
    void answerCleaning_data();
    void answerCleaning();
    void translatesWithLocalServer();
    void startFailureSignalsError_data();
    void startFailureSignalsError();
    void stopWhenIdle();
    void keyStaysOffTheCommandLine();
    void endlessAnswerIsARequestFailure();
    void serverEndedMidRunFailsAtOnce();
    void loadingIsReportedUntilReady();
    void stopDuringTheLoadEndsTheRun();
};

namespace {
// A second of the job's waits lasts this long here.
LlmWaits shortSeconds(int second_ms)
{
    // With 20, a limit of 2 seconds runs out after about 40 ms. Times kept by the test server,
    // such as load_seconds, stay real.
    LlmWaits w;
    w.second_ms = second_ms;
    return w;
}
}  // namespace

// The window holds up to ten neighbours and leaves out the row itself. In the middle it takes five
// from each side: row 10 gives 5 to 9 and 11 to 15. At an end the other side makes up the loss, so
// row 19 of 20 gets 9 to 18, still ten.
void TestLlamaClientThread::contextWindow_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("first of 20") << 0 << 20 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("last of 20") << 19 << 20 << QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    QTest::newRow("middle of 20") << 10 << 20 << QList<int>{5, 6, 7, 8, 9, 11, 12, 13, 14, 15};
    QTest::newRow("second of 4") << 1 << 4 << QList<int>{0, 2, 3};
    QTest::newRow("only row") << 0 << 1 << QList<int>{};
}

void TestLlamaClientThread::contextWindow()
{
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(QList<int>, expected);
    QCOMPARE(llamaClientThread::context_positions(i, n), expected);
}

void TestLlamaClientThread::systemText()
{
    // Row 2 is the one to translate, so "b" must not appear in its own context. The padded " a "
    // comes out trimmed and the blank row gives no bullet.
    const auto items = rows({QStringLiteral(" a "), QStringLiteral("   "), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(llamaClientThread::row_system_text(QStringLiteral("P"), items, 2), QStringLiteral("P\n # 上下文参考\n- a\n- c"));
    QCOMPARE(llamaClientThread::row_system_text(QStringLiteral("P"), rows({QStringLiteral("x")}), 0),
             QStringLiteral("P\n # 上下文参考\n"));
}

void TestLlamaClientThread::answerCleaning_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("curly quotes") << QString::fromUtf8("  “你好”  ") << QString::fromUtf8("你好");
    QTest::newRow("label any case") << QString::fromUtf8("TRANSLATION:  hello") << QStringLiteral("hello");
    QTest::newRow("full-width colon") << QString::fromUtf8("译文：你好") << QString::fromUtf8("你好");
    // Quote marks are cut before the label. The text starts with the label, so only the closing
    // mark stands at an end and goes; cutting the label then bares the opening mark, which stays.
    // The other order would give hi without marks.
    QTest::newRow("label then quote kept") << QString::fromUtf8("翻译: \"hi\"") << QStringLiteral("\"hi");
    QTest::newRow("one mark per end") << QStringLiteral("''x''") << QStringLiteral("'x'");
    QTest::newRow("only marks") << QStringLiteral("\"\"") << QString();
}

void TestLlamaClientThread::answerCleaning()
{
    QFETCH(QString, content);
    QFETCH(QString, cleaned);
    QCOMPARE(llamaClientThread::clean_answer(content), cleaned);
}

void TestLlamaClientThread::translatesWithLocalServer()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("requests.jsonl"));
    // fail_first makes the first request fail, so the retry is exercised. The answers carry curly
    // quotes and a label, so the bare texts expected below also show that the cleaning is applied.
    const QByteArray model = R"({"record": ")" + record.toUtf8() + R"(", "load_seconds": 1, "fail_first": 1,
        "answers": {"hello": "\u201c\u4f60\u597d\u201d", "bye": "Translation: \u518d\u89c1"}})";
    llamaClientThread job;
    job.server_path = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    job.model_path = writeModel(dir, model);
    job.system_prompt = QStringLiteral("SYS");
    // Two of the four rows are asked: row 0 lies before start_index and row 2 is blank. Row 0
    // still serves as context for "hello".
    job.items_to_translate = rows({QStringLiteral("skip me"), QStringLiteral(" hello "), QStringLiteral(""),
                                   QStringLiteral("bye")});
    job.start_index = 1;
    // The spies must exist before start(), or early signals would be missed. They record through
    // direct connections, so no event loop has to run here, and the counts are read once wait()
    // has seen the job end.
    QSignalSpy row(&job, &llamaClientThread::row_text_bus);
    QSignalSpy all(&job, &llamaClientThread::finished_all);
    QSignalSpy error(&job, &llamaClientThread::error_occurred);
    job.start();
    QVERIFY(job.wait(30000));
    QCOMPARE(error.size(), 0);
    QCOMPARE(all.size(), 1);
    QCOMPARE(row.size(), 2);
    QCOMPARE(row.at(0).at(0).toMap().value("translation").toString(), QString::fromUtf8("你好"));
    QCOMPARE(row.at(1).at(0).toMap().value("translation").toString(), QString::fromUtf8("再见"));
    QCOMPARE(job.items_to_translate.at(0).value("translation").toString(), QString());
    // The port was chosen for this run, not the fixed 8080.
    QVERIFY(job.port != 8080 && job.port > 0);

    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    // The lines are "hello" refused, "hello" again, then "bye", so index 1 is the retry that got
    // an answer.
    QCOMPARE(lines.size(), 3);  // the first request failed with 500 and was retried
    const auto first = ojson::loads(lines.at(1));
    QCOMPARE(first->value("model").toString(), QStringLiteral("model"));
    QCOMPARE(first->value("messages").at(0).value("content").toString(),
             QStringLiteral("SYS\n # 上下文参考\n- skip me\n- bye"));
    QCOMPARE(first->value("messages").at(1).value("content").toString(), QStringLiteral("hello"));
    // Compared as raw bytes, since parsing would hide the order of the keys and the way 0.1 is
    // written.
    QVERIFY(lines.at(1).endsWith(QByteArray(R"(, "temperature": 0.1, "max_tokens": 256, "stream": false})")));
}

void TestLlamaClientThread::startFailureSignalsError_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("second_ms");  // the length of a second of the wait
    // With real seconds the limit of 2 leaves time to notice a failed start or an early exit
    // first, so each gets its own message and not the timeout's.
    QTest::newRow("missing program") << QStringLiteral("/nonexistent/llama-server") << QByteArray("{}")
                                     << QStringLiteral("llama-server 启动失败") << 1000;
    QTest::newRow("child exits at once") << QStringLiteral("vesk_llamaserver") << QByteArray(R"({"exit_code": 3})")
                                         << QStringLiteral("llama-server 启动失败，进程已提前退出，退出码: 3") << 1000;
    // Here the 2 seconds last 40 ms against a load of 60 real seconds, so the limit runs out
    // first. The message still counts in the job's seconds.
    QTest::newRow("still loading past the limit") << QStringLiteral("vesk_llamaserver") << QByteArray(R"({"load_seconds": 60})")
                                                  << QStringLiteral("❌ llama-server 在 2 秒内未能响应 HTTP 请求！") << 20;
}

void TestLlamaClientThread::startFailureSignalsError()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, model);
    QFETCH(QString, message);
    QFETCH(int, second_ms);
    QTemporaryDir dir;
    llamaClientThread job;
    job.server_path = program.startsWith(QLatin1Char('/')) ? program : testsupport::binDir() + QLatin1Char('/') + program;
    job.model_path = writeModel(dir, model);
    job.ready_timeout = 2;
    job.items_to_translate = rows({QStringLiteral("hello")});
    // Declared before waits, so it is destroyed after it. waits needs a name too: a temporary
    // would be gone at the semicolon, before the job starts.
    LlmWaits quick = shortSeconds(second_ms);
    const ScopedLlmWaits waits(quick);
    QSignalSpy error(&job, &llamaClientThread::error_occurred);
    QSignalSpy all(&job, &llamaClientThread::finished_all);
    job.start();
    QVERIFY(job.wait(30000));
    QCOMPARE(all.size(), 0);
    QCOMPARE(error.size(), 1);
    QVERIFY2(error.at(0).at(0).toString().startsWith(message), qPrintable(error.at(0).at(0).toString()));
}

void TestLlamaClientThread::stopWhenIdle()
{
    // The job was never started, so stop() has to send finished_stop itself, and before it
    // returns, as no event loop runs between the call and the check.
    llamaClientThread job;
    QSignalSpy stopped(&job, &llamaClientThread::finished_stop);
    job.stop();
    QCOMPARE(stopped.size(), 1);
}

void TestLlamaClientThread::keyStaysOffTheCommandLine()
{
    QTemporaryDir dir;
    llamaClientThread job;
    job.server_path = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    job.model_path = writeModel(dir, R"({"load_seconds": 2})");
    job.items_to_translate = rows({QStringLiteral("hello")});
    QSignalSpy all(&job, &llamaClientThread::finished_all);
    job.start();
    const qint64 server = testsupport::waitForChild(QCoreApplication::applicationPid(), 10000);
    QVERIFY(server > 0);
    // Every local user can read a command line; only the owner can read the environment.
    const QList<QByteArray> args = testsupport::procEntries(server, "cmdline");
    const int portAt = int(args.indexOf("--port"));
    QVERIFY(portAt > 0 && portAt + 1 < args.size());
    QVERIFY2(!args.contains("--api-key"), args.join(' ').constData());
    QByteArray key;
    for (const QByteArray &entry : testsupport::procEntries(server, "environ")) {
        if (entry.startsWith("LLAMA_API_KEY="))
            key = entry.mid(int(qstrlen("LLAMA_API_KEY=")));
    }
    QVERIFY(key.size() >= 32);
    for (const QByteArray &arg : args)
        QVERIFY(!arg.contains(key));
    // The server took the key: a request without it is refused (once the server listens).
    HttpRequest req = HttpClient::jsonPost(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(args.at(portAt + 1))
                                               + QStringLiteral("/chat/completions"),
                                           R"({"messages": [{}, {"content": "x"}]})");
    req.connectTimeout = req.totalTimeout = 5;
    HttpClient client;
    HttpResponse refused;
    // The macro repeats the request until a reply comes, and refused keeps the last one. ok speaks
    // of the exchange and not of the status: the 401 checked next arrives with ok true.
    QTRY_VERIFY_WITH_TIMEOUT((refused = client.perform(req)).ok, 10000);
    QCOMPARE(refused.status, 401);
    QVERIFY(job.wait(30000));
    QCOMPARE(all.size(), 1);
}

void TestLlamaClientThread::endlessAnswerIsARequestFailure()
{
    testsupport::ChatServer server;
    server.enqueue(QStringLiteral("/chat/completions"), testsupport::ChatServer::longBody(QByteArray(64 * 1024, ' '), 1024));
    llamaClientThread job;
    job.server_url = server.baseUrl();
    const llamaClientThread::Answer answer = job.translate_one(QStringLiteral("SYS"), QStringLiteral("hello"));
    QCOMPARE(answer.kind, llamaClientThread::Answer::RequestFailure);
    // The client hung up long before the 64 MiB were through.
    QVERIFY2(server.bytesSent() < qint64(48) << 20, qPrintable(QString::number(server.bytesSent())));
}

// A server that ends while it translates (killed, out of memory): the run fails at once with a
// Chinese text that says the local model stopped, without a second attempt at a dead server.
void TestLlamaClientThread::serverEndedMidRunFailsAtOnce()
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("requests.jsonl"));
    LlmWaits quick = shortSeconds(20);
    const ScopedLlmWaits waits(quick);
    llamaClientThread job;
    job.server_path = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    // The first request is answered and the server ends at the second, so one row signal is
    // expected and "three" gets no answer.
    job.model_path = writeModel(dir, R"({"crash_at": 2, "record": ")" + record.toUtf8() + R"("})");
    job.items_to_translate = rows({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    QSignalSpy row(&job, &llamaClientThread::row_text_bus);
    QSignalSpy all(&job, &llamaClientThread::finished_all);
    QSignalSpy error(&job, &llamaClientThread::error_occurred);
    job.start();
    QVERIFY(job.wait(30000));
    QCOMPARE(row.size(), 1);
    QCOMPARE(all.size(), 0);
    QCOMPARE(error.size(), 1);
    QCOMPARE(error.at(0).at(0).toString(), llamaClientThread::server_stopped_text(false, 137));
    QVERIFY(error.at(0).at(0).toString().startsWith(QStringLiteral("本地模型已停止运行（退出码 137）")));
    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // One line is the answered request, the other the one at which the server ended.
    QCOMPARE(f.readAll().trimmed().split('\n').size(), 2);
}

// While the server loads its model the job says so once a second with the seconds waited, and
// then translates: a load longer than a minute is no failure.
void TestLlamaClientThread::loadingIsReportedUntilReady()
{
    QTemporaryDir dir;
    LlmWaits quick = shortSeconds(20);
    const ScopedLlmWaits waits(quick);  // the load of 1.5 s lasts 75 of these seconds
    llamaClientThread job;
    job.server_path = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    job.model_path = writeModel(dir, R"({"load_seconds": 1.5})");
    job.items_to_translate = rows({QStringLiteral("hello")});
    QSignalSpy loading(&job, &llamaClientThread::load_notice);
    QSignalSpy all(&job, &llamaClientThread::finished_all);
    job.start();
    QVERIFY(job.wait(30000));
    QCOMPARE(all.size(), 1);
    QVERIFY(loading.size() > 0);
    QCOMPARE(loading.at(0).at(0).toString(), QStringLiteral("本地模型正在加载，已等待 1 秒…"));
    int before = 0;
    for (const QList<QVariant> &args : std::as_const(loading)) {
        static const QRegularExpression seconds(QStringLiteral("已等待 (\\d+) 秒"));
        // A notice without a number captures nothing, so toInt() gives 0 and the next check fails.
        // Numbers may be skipped, but must not repeat or fall back.
        const int waited = seconds.match(args.at(0).toString()).captured(1).toInt();
        QVERIFY(waited > before);
        before = waited;
    }
    // The load lasts 75 short seconds, so asking for more than 60 leaves room for a late last
    // notice and still proves that the minute was passed.
    QVERIFY2(before > 60, qPrintable(QString::number(before)));
}

void TestLlamaClientThread::stopDuringTheLoadEndsTheRun()
{
    QTemporaryDir dir;
    LlmWaits quick = shortSeconds(20);
    const ScopedLlmWaits waits(quick);
    llamaClientThread job;
    job.server_path = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    job.model_path = writeModel(dir, R"({"load_seconds": 600})");
    job.items_to_translate = rows({QStringLiteral("hello")});
    QSignalSpy loading(&job, &llamaClientThread::load_notice);
    QSignalSpy stopped(&job, &llamaClientThread::finished_stop);
    QSignalSpy error(&job, &llamaClientThread::error_occurred);
    job.start();
    // Waiting for the first notice makes sure that stop() lands during the load and not before the
    // run is under way.
    QTRY_VERIFY_WITH_TIMEOUT(loading.size() > 0, 10000);
    job.stop();
    QVERIFY(job.wait(10000));
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(error.size(), 0);
}

// The main made here has a QCoreApplication and no GUI. The moc file has to be included after it
// because Q_OBJECT stands in a class defined in a .cpp.
QTEST_GUILESS_MAIN(TestLlamaClientThread)
#include "tst_llamaclientthread.moc"
