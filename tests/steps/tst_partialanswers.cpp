// Answers that look whole but are not, through the translation and the proofreading step as the
// pages drive them, both modes, a film of 300 cues in batches of 100: the rows that came back
// right are kept, only the others are asked for again, and no run ends done with rows unanswered.
#include "server/steps/proofreadstep.h"
#include "server/steps/translationstep.h"
#include "support/chatserver.h"
#include "utils/settings/webapisettings.h"
#include "utils/web/llmwaits.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <QSignalSpy>
#include <QTest>

using testsupport::ChatServer;
using testsupport::RowAnswer;
using testsupport::RowCase;

Q_DECLARE_METATYPE(QList<testsupport::RowCase>)

namespace {

const QString kPath = QStringLiteral("/chat/completions");
constexpr int kRows = 300;
constexpr int kBatch = 100;

QString sourceOf(int row)
{
    return QStringLiteral("Line %1: we should leave before the storm reaches the harbour.").arg(row);
}

// The case of request `n`: the plan's, its last one for every later request.
std::function<RowCase(int)> following(const QList<RowCase> &plan)
{
    return [plan](int n) { return plan.at(std::min<qsizetype>(n, plan.size() - 1)); };
}

struct Ending {
    bool ended = false;
    StepController::End how = StepController::End::Done;
    QString message;
    void watch(StepController &step, QObject *context)
    {
        QObject::connect(&step, &StepController::ended, context, [this](StepController::End end, const QString &text) {
            ended = true;
            how = end;
            message = text;
        });
    }
};

}  // namespace

class TestPartialAnswers : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<ChatServer>();
        server->serveAsModelApi();
    }
    void cleanup()
    {
        webapi_settings::setReader({});
        server.reset();
    }

    void translation_data();
    void translation();
    void proofreading_data();
    void proofreading();

private:
    std::unique_ptr<ChatServer> server;
};

void TestPartialAnswers::translation_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<QList<RowCase>>("plan");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("rows");      // rows translated
    QTest::addColumn<int>("requests");  // paid requests of the run
    QTest::addColumn<int>("sent");      // rows they carried
    QTest::addColumn<QString>("says");  // in the run's failure
    const RowCase whole{};
    for (const bool stream : {false, true}) {
        const char *mode = stream ? "stream" : "plain";
        const auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", mode, name) << stream; };
        row("whole") << QList<RowCase>{whole} << true << kRows << 3 << 300 << QString();
        // Each batch: 55 rows and the output limit, then the 45 others in one request.
        row("output limit at 55 rows") << QList<RowCase>{{RowAnswer::CutAt, 55}} << true << kRows << 6 << 435 << QString();
        // Not one row fits: halved down to one row, then said.
        row("output limit below one row") << QList<RowCase>{{RowAnswer::CutAt, 0}} << false << 0 << 7 << 197
                                          << QString::fromUtf8("第 1 批翻译失败，停止处理。\n回答超出了服务的输出长度上限");
        // Each batch: 99 rows, then the missing one alone.
        row("a row missing") << QList<RowCase>{{RowAnswer::MissingRow, 3}} << true << kRows << 6 << 303 << QString();
        row("row numbers as strings") << QList<RowCase>{{RowAnswer::StringRows}} << true << kRows << 3 << 300 << QString();
        // Every batch numbered afresh from 1: read by place, the echoes matching.
        row("batches numbered from 1") << QList<RowCase>{{RowAnswer::Renumbered}} << true << kRows << 3 << 300 << QString();
        // Rows 101-200 come back as their source, asked again once: said, the rows named.
        row("second batch unchanged") << QList<RowCase>{whole, {RowAnswer::Unchanged}} << false << kBatch << 3 << 300
                                      << QString::fromUtf8("第 101-200 条（共 100 条）译文与原文相同");
        row("second batch in English") << QList<RowCase>{whole, {RowAnswer::WrongLanguage}} << false << kBatch << 3 << 300
                                       << QString::fromUtf8("第 101-200 条（共 100 条）译文不是目标语言（中文(简体)）");
        row("unchanged once") << QList<RowCase>{whole, {RowAnswer::Unchanged}, whole} << true << kRows << 4 << 400 << QString();
        // Neither the source's language nor the target's.
        row("second batch in French") << QList<RowCase>{whole, {RowAnswer::ThirdLanguage}} << false << kBatch << 3 << 300
                                      << QString::fromUtf8("第 101-200 条（共 100 条）译文不是目标语言（中文(简体)）");
        row("French once") << QList<RowCase>{whole, {RowAnswer::ThirdLanguage}, whole} << true << kRows << 4 << 400 << QString();
        // Each row is judged on its own, in both modes: in every answer from the second on, the
        // first three rows are translated and the rest kept (or French); those are asked again
        // once, alone, and then said by their numbers while the run goes on to its end.
        const QString keptRows = QString::fromUtf8("第 107-200、207-300 条（共 188 条）");
        row("second batch on unchanged past 3 rows") << QList<RowCase>{whole, {RowAnswer::Unchanged, 3}} << false
                                                     << kBatch + 12 << 5 << 494
                                                     << keptRows + QString::fromUtf8("译文与原文相同");
        row("second batch on in French past 3 rows") << QList<RowCase>{whole, {RowAnswer::ThirdLanguage, 3}} << false
                                                     << kBatch + 12 << 5 << 494
                                                     << keptRows + QString::fromUtf8("译文不是目标语言（中文(简体)）");
        // Only the 97 rows left in English are asked for again.
        row("in English past 3 rows once") << QList<RowCase>{whole, {RowAnswer::WrongLanguage, 3}, whole} << true << kRows
                                           << 4 << 397 << QString();
        // Drafts (in reasoning and in prose) give way to the final rows; content in parts and rows
        // written as a tool call's arguments read as plain content does.
        row("drafted") << QList<RowCase>{{RowAnswer::Drafted}} << true << kRows << 3 << 300 << QString();
        row("content in parts") << QList<RowCase>{{RowAnswer::Parts}} << true << kRows << 3 << 300 << QString();
        row("rows in a tool call") << QList<RowCase>{{RowAnswer::ToolCall}} << true << kRows << 3 << 300 << QString();
        // A refusal is said in the model's words after one request.
        row("refused") << QList<RowCase>{{RowAnswer::Refusal}} << false << 0 << 1 << 100
                       << QString::fromUtf8("模型拒绝处理这一批字幕，请检查提示词和字幕内容后再试。\n服务返回：") + ChatServer::refusalWords();
        // Short lines, names, numbers and mixed text are a translation.
        row("short lines and names") << QList<RowCase>{{RowAnswer::ShortLines}} << true << kRows << 3 << 300 << QString();
        // The answer's end is its choice's finish_reason, whether "[DONE]" comes or not.
        row("no [DONE] on a held connection") << QList<RowCase>{{RowAnswer::HeldOpen}} << true << kRows << 3 << 300 << QString();
        // A gateway that answers 504 after 0.7 s, against a budget of 3 s: the budget covers the
        // attempts as well as the waits, so after 0.7 + 1 + 0.7 s a third attempt would pass it.
        row("504 after a delay") << QList<RowCase>{{RowAnswer::GatewayTimeout, 700}} << false << 0 << 2 << 200
                                 << QString::fromUtf8("第 1 批翻译连续失败 2 次，停止处理。\n服务等待回答超时 (HTTP 504)，请稍后再试，或减小分批数量。本批已等待 2 秒。");
        row("status 200, error body") << QList<RowCase>{{RowAnswer::ErrorBody}} << false << 0 << 1 << 100
                                      << QString::fromUtf8("服务拒绝了 APIKey，请在设置页面检查 127.0.0.1 的 APIKey。");
        row("status 200, code and msg") << QList<RowCase>{{RowAnswer::CodeMsgBody}, whole} << true << kRows << 4 << 400 << QString();
        if (stream)
            row("error event without an error member")
                << QList<RowCase>{{RowAnswer::CodeMsgEvent}} << false << 0 << 1 << 100
                << QString::fromUtf8("服务拒绝了 APIKey (HTTP 401)，请在设置页面检查 127.0.0.1 的 APIKey。\n服务返回：invalid key");
    }
}

void TestPartialAnswers::translation()
{
    QFETCH(bool, stream);
    QFETCH(QList<RowCase>, plan);
    QFETCH(bool, done);
    QFETCH(int, rows);
    QFETCH(int, requests);
    QFETCH(int, sent);
    QFETCH(QString, says);
    server->answerRows(kPath, following(plan));
    // The batch's budget, short enough for the slow gateway's case to spend it; each of its
    // attempts counts as long as the gateway holds it, however long the machine takes.
    LlmWaits waits = llmWaits();
    waits.wait_budget = 3;
    waits.attempt_seconds = plan.first().n / 1000.0;
    std::optional<ScopedLlmWaits> shortBudget;
    if (plan.first().answer == RowAnswer::GatewayTimeout)
        shortBudget.emplace(waits);

    TranslationStep step;
    // What the grid shows in each row's translation cell: a later answer replaces an earlier one.
    QHash<int, QString> shown;
    connect(&step, &TranslationStep::row_translated, this, [&](int row, const QString &text) { shown[row] = text; });
    connect(&step, &TranslationStep::batch_translated, this, [&](int, const QList<TranslationJob::Answer> &answers) {
        for (const TranslationJob::Answer &a : answers)
            shown[a.row] = a.translation;
    });
    Ending end;
    end.watch(step, this);

    TranslationStep::Run run;
    for (int r = 0; r < kRows; ++r)
        run.rows.append({r, sourceOf(r)});
    run.grid_rows = kRows;
    run.system_prompt = QStringLiteral("翻译。");
    run.api_key = QStringLiteral("sk-test-key-0042");
    run.model = QStringLiteral("chat-model");
    run.stream = stream;
    run.batch_size = kBatch;
    run.target_language = QStringLiteral("zh-cn");
    run.target_title = QString::fromUtf8("中文(简体)");
    QVERIFY(step.start(run));
    QTRY_VERIFY_WITH_TIMEOUT(end.ended, 60000);

    QVERIFY2((end.how == StepController::End::Done) == done, qPrintable(end.message));
    const bool shortLines = plan.first().answer == RowAnswer::ShortLines;
    int translated = 0;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        translated += it.value() == (shortLines ? ChatServer::shortTranslationOf(it.key()) : ChatServer::translationOf(it.key()));
    QCOMPARE(translated, rows);
    QCOMPARE(server->requests().size(), requests);
    if (!says.isEmpty())
        QVERIFY2(end.message.contains(says), qPrintable(end.message));
    // A repeat asks only for rows not yet answered.
    int carried = 0;
    for (const auto &request : server->requests())
        carried += int(ChatServer::requestRows(request.body).size());
    QCOMPARE(carried, sent);
}

void TestPartialAnswers::proofreading_data()
{
    QTest::addColumn<QList<RowCase>>("plan");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("rows");      // corrections (the stand-in corrects every second row)
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("says");
    // The pages proofread in plain mode (the client's streamed reading of corrections is tested
    // with the client).
    {
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(name); };
        row("whole") << QList<RowCase>{RowCase{}} << true << kRows / 2 << 3 << QString();
        // An output limit of 30 rows: each answer goes through 29 of them (row 28 its last
        // correction), the rest in requests of 29 rows: 100 = 29 + 29 + 29 + 13.
        row("output limit at 30 rows") << QList<RowCase>{{RowAnswer::CutAt, 30}} << true << kRows / 2 << 12 << QString();
        row("output limit below one row") << QList<RowCase>{{RowAnswer::CutAt, 0}} << false << 0 << 7
                                          << QString::fromUtf8("第 1 批校对失败，停止处理。\n回答超出了服务的输出长度上限");
        row("row numbers as strings") << QList<RowCase>{{RowAnswer::StringRows}} << true << kRows / 2 << 3 << QString();
        row("drafted") << QList<RowCase>{{RowAnswer::Drafted}} << true << kRows / 2 << 3 << QString();
        row("content in parts") << QList<RowCase>{{RowAnswer::Parts}} << true << kRows / 2 << 3 << QString();
        row("rows in a tool call") << QList<RowCase>{{RowAnswer::ToolCall}} << true << kRows / 2 << 3 << QString();
    }
}

void TestPartialAnswers::proofreading()
{
    QFETCH(QList<RowCase>, plan);
    QFETCH(bool, done);
    QFETCH(int, rows);
    QFETCH(int, requests);
    QFETCH(QString, says);
    server->answerRows(kPath, following(plan));

    ProofreadStep step;
    QSet<int> corrected;
    connect(&step, &ProofreadStep::batch_answered, this, [&](int index, const QVariantList &result) {
        for (const ProofreadStep::Correction &c : step.corrections(index, result)) {
            QCOMPARE(c.text, sourceOf(c.row) + QString::fromUtf8("（校）"));
            corrected.insert(c.row);
        }
    });
    Ending end;
    end.watch(step, this);

    ProofreadStep::Run run;
    for (int r = 0; r < kRows; ++r)
        run.rows.append(ojson::Value::object({{"row", r}, {"text", sourceOf(r)}}));
    run.batch_size = kBatch;
    run.api_key = QStringLiteral("sk-test-key-0042");
    run.model = QStringLiteral("chat-model");
    run.system_prompt = QStringLiteral("校对。");
    QVERIFY(step.start(run));
    QTRY_VERIFY_WITH_TIMEOUT(end.ended, 60000);

    QVERIFY2((end.how == StepController::End::Done) == done, qPrintable(end.message));
    QCOMPARE(corrected.size(), rows);
    QCOMPARE(server->requests().size(), requests);
    if (!says.isEmpty())
        QVERIFY2(end.message.startsWith(says), qPrintable(end.message));
}

QTEST_GUILESS_MAIN(TestPartialAnswers)
#include "tst_partialanswers.moc"
