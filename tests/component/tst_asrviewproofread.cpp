// Proofreading in the transcription view: what is sent, against a chat-completions server on a
// free loopback port, and how the answers reach the grid and the file.
#include "component/asrviewfixture.h"
#include "server/steps/proofreadrequest.h"
#include "server/steps/subtitlesavestep.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/promptanswer.h"
#include "support/savewait.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/messages/dialogrunner.h"
#include "utils/settings/regsettings.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;
using testsupport::AnsweringPromptBox;
using testsupport::ChatServer;
using testsupport::ModelApiServer;
using testsupport::ScriptedReply;
using testsupport::formPart;

namespace {

const QString kPath = QStringLiteral("/chat/completions");
// The background of a corrected cell. The comparison includes the alpha of 60, so the view has to
// use exactly this colour.
const QColor kTint(40, 167, 69, 60);

// The corrections travel as JSON text inside the chat answer, as {"result": [{"row": 3, "text":
// "..."}]}. An empty list is still a well-formed answer and means that nothing needed correcting.
ScriptedReply corrections(const QList<QPair<int, QString>> &rows)
{
    QJsonArray list;
    for (const auto &[row, text] : rows)
        list.append(QJsonObject{{"row", row}, {"text", text}});
    return ChatServer::chatAnswer(QString::fromUtf8(QJsonDocument(QJsonObject{{"result", list}}).toJson()));
}

// The parts of one request that the tests compare, decoded by sent().
struct SentBatch {
    QString system;
    QString model;
    QJsonArray rows;
};

SentBatch sent(const testsupport::RecordedRequest &request)
{
    // The body is decoded twice: the rows are JSON text inside the second message's content, which
    // is a plain string to the outer document. Missing parts come out as empty values, so a
    // malformed request fails in the comparisons.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonArray messages = body.value("messages").toArray();
    return {messages.at(0).toObject().value("content").toString(), body.value("model").toString(),
            QJsonDocument::fromJson(messages.at(1).toObject().value("content").toString().toUtf8()).array()};
}

// The texts count from 0 like the rows, so row 3 reads 第3句。 The closing 。 is deliberate test data:
// it is cut from what is sent but stays in the grid.
QStringList rowTexts(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("第%1句。").arg(i);
    return texts;
}

}  // namespace

// The first four tests call the functions of proofreadrequest directly, without a view. The others
// click the panel's buttons: the prompt box is answered by m_prompt, the batches go to m_server,
// and the scripted answers come back into the grid and the file. Replies are set up before the
// click, since the first request may leave at once.
class TestAsrViewProofread : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void instructionsLineByLine();
    void glossaryOrNone_data();
    void glossaryOrNone();
    void requestRowsLoseEdgePunctuation();
    void answerRowsMustBeSentByTheirBatch_data();
    void answerRowsMustBeSentByTheirBatch();

    void keyAndRowsAreChecked();
    void threeBatchesTintCorrectedRows();
    void answersForRowsNotSentAreSkipped();
    void failureEndsTheRun();
    void stopKeepsEarlierCorrections();

private:
    std::unique_ptr<AsrView> loadedView(int rows)
    {
        auto view = makeView(m_s->main, draftRecord(m_s->tmp.filePath(QStringLiteral("d"))));
        writeFile(view->transcription_file(), srtOf(rowTexts(rows)));
        view->add_iteminfo(view->record());
        // On failure the QTRY macros leave with a bare return, which does not compile in a
        // function returning a pointer. The lambda gives them a void function, so a failed wait is
        // recorded and the code below still runs.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), rows, 3000); }();
        // Toasts from loading are dropped, so the tests see just those of the proofreading.
        m_s->main.clearToasts();
        return view;
    }
    void waitIdle(AsrView &view) { QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), 30000); }

    std::unique_ptr<Session> m_s;
    std::unique_ptr<ModelApiServer> m_server;
    AnsweringPromptBox m_prompt;
    std::unique_ptr<ScopedDialogRunner> m_promptScope;
};

void TestAsrViewProofread::init()
{
    m_s = std::make_unique<Session>();
    m_server = std::make_unique<ModelApiServer>();
    // A new box clears the answers and counts left by the previous test. This comes before the
    // scope below, which is handed this object.
    m_prompt = AnsweringPromptBox();
    m_promptScope = std::make_unique<ScopedDialogRunner>(m_prompt);
    // One provider with two models: the prompt box is expected to offer 2, and index 0 is
    // deepseek-chat.
    appglobal.llmconfig = {
        {"models", QVariantList{QVariantMap{{"name", "DeepSeek"}, {"models", QStringList{"deepseek-chat", "deepseek-reasoner"}}}}},
        {"correct_prompt", QStringLiteral("默认校对提示词")}};
    appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}},
                             QVariantMap{{"title", "影视"}, {"content", "甲方=Party A"}}};
    // A confirmed run stores its prompt in the settings, where it outlasts the test. Removing it
    // makes the next box show the default prompt again.
    RegWindowSettings.removeValue(QStringLiteral("correct_prompt"));
}

void TestAsrViewProofread::cleanup()
{
    // The dialog runner is withdrawn first. The server goes last, so it is still there while the
    // Session is taken down.
    m_promptScope.reset();
    m_s.reset();
    m_server.reset();
}

void TestAsrViewProofread::instructionsLineByLine()
{
    const QStringList lines = proofreadrequest::system_prompt(QStringLiteral("去掉口语词"), QStringLiteral("甲=A")).split('\n');
    // The prompt is compared by line number, so its line breaks and indentation are part of what
    // is checked. Adding a line to the template shifts the numbers below it.
    QCOMPARE(lines.size(), 39);
    const QString indent(12, QLatin1Char(' '));
    QCOMPARE(lines[0], QString());
    QCOMPARE(lines[1], indent + QStringLiteral("# 角色设定"));
    QCOMPARE(lines[3], indent);
    QCOMPARE(lines[5], indent + QStringLiteral("甲=A"));
    QCOMPARE(lines[8], indent + QStringLiteral("去掉口语词"));
    QCOMPARE(lines[9], QString());
    QCOMPARE(lines[22], indent + QStringLiteral("  {"));
    QCOMPARE(lines[23], indent + QStringLiteral("    \"row\": 0,"));
    QCOMPARE(lines[24], indent + QStringLiteral("    \"text\": \"原文，保持不变\","));
    QCOMPARE(lines[30], indent + QStringLiteral("]"));
    QCOMPARE(lines[37], indent + QStringLiteral("5、无需纠正的item丢弃，不用返回。"));
    // The text ends with a line break and 8 spaces, which split() returns as a last line of its
    // own.
    QCOMPARE(lines[38], QString(8, QLatin1Char(' ')));
}

void TestAsrViewProofread::glossaryOrNone_data()
{
    QTest::addColumn<QString>("glossary");
    QTest::newRow("a glossary") << "甲方=Party A";
    QTest::newRow("none") << "";
}

// Without a glossary the placeholder is not sent as if it were one.
void TestAsrViewProofread::glossaryOrNone()
{
    QFETCH(QString, glossary);
    const QString prompt = proofreadrequest::system_prompt(QStringLiteral("P"), glossary);
    QVERIFY(!prompt.contains(QStringLiteral("[shuyubiao]")));
    QVERIFY(!prompt.contains(QStringLiteral("[prompt]")));
    // With an empty glossary the line remains and holds just its 12 spaces, so the lines after it
    // keep their places.
    QCOMPARE(prompt.split('\n')[5], QString(12, QLatin1Char(' ')) + glossary);
}

void TestAsrViewProofread::requestRowsLoseEdgePunctuation()
{
    // Five texts give three rows. Row 2 is empty and row 4 is nothing but 。, so both drop out. Row
    // 1 keeps its comma because a space stood in front of it, and row 3 loses its outer spaces but
    // not the comma in the middle.
    const ojson::Value rows = proofreadrequest::request_rows(
        {QStringLiteral("，开头和结尾。"), QStringLiteral(" ，空格在前"), QString(), QStringLiteral("  中间，留着  "),
         QStringLiteral("。")},
        appglobal.clear_rstrip);
    // Rows with nothing left to correct are not sent; the others keep their numbers.
    QCOMPARE(QString::fromUtf8(ojson::dumps(rows, false)),
             QStringLiteral("[{\"row\": 0, \"text\": \"开头和结尾\"}, {\"row\": 1, \"text\": \"，空格在前\"}, "
                            "{\"row\": 3, \"text\": \"中间，留着\"}]"));
}

void TestAsrViewProofread::answerRowsMustBeSentByTheirBatch_data()
{
    // The column is a QVariant because a model may answer with any JSON type for the row number.
    QTest::addColumn<QVariant>("row");
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("matched");  // -1: none
    // With 50 rows to a batch, batch 1 covers rows 50 to 99. That accepts 52 and refuses 3, which
    // belongs to batch 0. Batch 2 ends at row 119, so 120 is outside.
    QTest::newRow("in its batch") << QVariant(52) << 1 << 52;
    QTest::newRow("whole float") << QVariant(52.0) << 1 << 52;
    QTest::newRow("sent by another batch") << QVariant(3) << 1 << -1;
    QTest::newRow("past the rows") << QVariant(120) << 2 << -1;
    QTest::newRow("fraction") << QVariant(52.5) << 1 << -1;
    // A QVariant would readily convert this text to 52, and true to 1, which is a row of batch 0.
    // Both are refused for their type, before their value could match.
    QTest::newRow("text") << QVariant(QStringLiteral("52")) << 1 << -1;
    QTest::newRow("negative") << QVariant(-1) << 0 << -1;
    QTest::newRow("true") << QVariant(true) << 0 << -1;
    QTest::newRow("missing") << QVariant() << 0 << -1;
}

void TestAsrViewProofread::answerRowsMustBeSentByTheirBatch()
{
    QFETCH(QVariant, row);
    QFETCH(int, batch);
    QFETCH(int, matched);
    // None of the 120 texts becomes empty, so a position in the sent rows equals the row number
    // and the batches hold 50, 50 and 20.
    const ojson::Value rows = proofreadrequest::request_rows(rowTexts(120), appglobal.clear_rstrip);
    QCOMPARE(proofreadrequest::sent_row(row, rows, batch, 50).value_or(-1), matched);
}

void TestAsrViewProofread::keyAndRowsAreChecked()
{
    const auto empty = makeView(m_s->main, draftRecord(m_s->tmp.filePath(QStringLiteral("e"))));
    RegWindowSettings.removeValue(QStringLiteral("deepseekapi"));
    // The key is checked before the rows: this view lacks both and reports the key. Once a key is
    // set, the same click reports the missing rows. Neither case opens the prompt box.
    empty->proofread_panel()->PushButton_7->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
    QCOMPARE(m_prompt.runs, 0);
    RegWindowSettings.setValueDecode(QStringLiteral("deepseekapi"), QStringLiteral("sk-test-key"));
    empty->proofread_panel()->PushButton_7->click();
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("还没有任何内容")});
    QCOMPARE(m_prompt.runs, 0);

    const auto view = loadedView(3);
    // Declining the box must leave no trace: no job, no request and no stored prompt.
    m_prompt.confirm = false;
    view->proofread_panel()->PushButton_7->click();
    QCOMPARE(m_prompt.runs, 1);
    QCOMPARE(m_prompt.title, QStringLiteral("字幕校对提示词"));
    QCOMPARE(m_prompt.shownPrompt, QStringLiteral("默认校对提示词"));
    QCOMPARE(m_prompt.models, 2);
    QVERIFY(!view->job_running());
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(!RegWindowSettings.getValueDecode(QStringLiteral("correct_prompt")).isValid());
}

void TestAsrViewProofread::threeBatchesTintCorrectedRows()
{
    const auto view = loadedView(120);
    // Queued replies are used in order, one for each batch. The third corrects nothing, so the
    // progress text stays where the second batch put it: 100 of 120 rows, 83.3%.
    m_server->enqueue(kPath, corrections({{3, QStringLiteral("改过的第三句")}}));
    m_server->enqueue(kPath, corrections({{60, QStringLiteral("改过的第六十句")}}));
    m_server->enqueue(kPath, corrections({}));
    m_prompt.model = 0;
    view->proofread_panel()->PushButton_7->click();
    // These checks follow the click directly, before the test waits for the run, so they see the
    // busy state: the proofreading's stop button is shown, and both transcription buttons are
    // hidden.
    QVERIFY(view->job_running());
    QVERIFY(!view->proofread_panel()->PushButton_6->isHidden());
    QVERIFY(view->transcription_panel()->PushButton_5->isHidden());
    QVERIFY(view->transcription_panel()->PrimaryPushButton->isHidden());
    QVERIFY(!formPart<QFrame>(*view, "frame_2")->isEnabled());
    QVERIFY(!view->progress_overlay()->isHidden());
    testsupport::saveScreenshot(*view, QStringLiteral("asrview-proofread"));
    waitIdle(*view);

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    const QList<int> sizes{50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        const SentBatch batch = sent(requests[i]);
        QCOMPARE(batch.rows.size(), sizes[i]);
        // Row numbers count through the whole list and do not restart in a batch: the first ones
        // are 0, 50 and 100.
        QCOMPARE(batch.rows.first().toObject().value("row").toInt(), 50 * i);
        QCOMPARE(batch.model, QStringLiteral("deepseek-chat"));
        QVERIFY(batch.system.contains(QStringLiteral("默认校对提示词")));
        QVERIFY(!batch.system.contains(QStringLiteral("[shuyubiao]")));
        QCOMPARE(requests[i].headers.value("authorization"), QByteArray("Bearer sk-test-key"));
    }
    // The grid holds 第3句。 and the request 第3句, without the closing mark.
    QCOMPARE(sent(requests[0]).rows.at(3).toObject().value("text").toString(), QStringLiteral("第3句"));

    QCOMPARE(cell(*view, 3), QStringLiteral("改过的第三句"));
    QCOMPARE(view->subtitle_table()->item(3, 2)->background().color(), kTint);
    QCOMPARE(cell(*view, 60), QStringLiteral("改过的第六十句"));
    // Row 4 was sent too but came back without a correction, so it stays untinted.
    QCOMPARE(view->subtitle_table()->item(4, 2)->background().style(), Qt::NoBrush);
    // rows() has to follow the cell, not just the text on screen.
    QCOMPARE(view->rows()[60].text, QStringLiteral("改过的第六十句"));
    // The batches' saves are coalesced; the last lands within the interval.
    QTRY_VERIFY(QString::fromUtf8(readFile(view->transcription_file())).contains(QStringLiteral("改过的第六十句\r\n")));
    QVERIFY(QString::fromUtf8(readFile(view->transcription_file())).contains(QStringLiteral("改过的第三句\r\n")));
    // The empty third batch left the text of the second.
    QCOMPARE(view->progress_overlay()->BodyLabel->text(), QStringLiteral("字幕校对进度:83.3%"));
    QVERIFY(view->progress_overlay()->isHidden());
    // The batches' saves are coalesced; the save after the last batch follows the end's notice.
    QTRY_VERIFY(!view->save_step()->pending() && !view->save_step()->running());
    // The end's notice appears once, and the toast of the last save comes after it. The wait above
    // is what makes that order certain.
    const QStringList shown = m_s->main.toasts();
    QCOMPARE(shown.count(QStringLiteral("校对完毕！")), 1);
    QCOMPARE(shown.last(), QStringLiteral("更新已保存"));
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::ERROR).isEmpty());
    QVERIFY(view->proofread_complete());
    QVERIFY(view->proofread_panel()->PushButton_6->isHidden());
    QVERIFY(formPart<QFrame>(*view, "frame_2")->isEnabled());
    QVERIFY(!view->transcription_panel()->PrimaryPushButton->isHidden());
    // The prompt is stored at every confirmation, also unchanged.
    QCOMPARE(RegWindowSettings.getValueDecode(QStringLiteral("correct_prompt")).toString(), QStringLiteral("默认校对提示词"));
}

void TestAsrViewProofread::answersForRowsNotSentAreSkipped()
{
    const auto view = loadedView(120);
    // An empty default answer serves the three batches, so the run ends without touching a row.
    m_server->setDefault(kPath, corrections({}));
    view->proofread_panel()->PushButton_7->click();
    waitIdle(*view);
    // The run's own save is written and reported before the batch below.
    QTRY_VERIFY(!view->save_step()->pending() && !view->save_step()->running());
    m_s->main.clearToasts();
    // The batch is handed in directly, with index 1 for rows 50 to 99. Row 3 belongs to batch 0
    // and row 200 does not exist, so just 55 is applied, and it becomes the current row.
    view->_on_row_batch(1, {QVariantMap{{"row", 3}, {"text", QStringLiteral("别的批次")}},
                            QVariantMap{{"row", 200}, {"text", QStringLiteral("没有这行")}},
                            QVariantMap{{"row", 55}, {"text", QStringLiteral("本批次的")}}});
    QCOMPARE(cell(*view, 3), QStringLiteral("第3句。"));
    QCOMPARE(cell(*view, 55), QStringLiteral("本批次的"));
    QCOMPARE(view->subtitle_table()->currentRow(), 55);
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    // The write's thread may still be ending after its report.
    QTRY_VERIFY(!view->save_step()->pending() && !view->save_step()->running());
    // An answer without corrections changes and saves nothing.
    view->_on_row_batch(0, {});
    // Checked at once and without a retry, because a save that was wrongly requested would show as
    // pending here and might be over later.
    QVERIFY(!view->save_step()->pending() && !view->save_step()->running());
    QCOMPARE(m_s->main.toasts().size(), 1);
}

void TestAsrViewProofread::failureEndsTheRun()
{
    // 60 rows make a batch of 50, which succeeds, and one of 10, which meets the refusals.
    const auto view = loadedView(60);
    m_server->enqueue(kPath, corrections({{1, QStringLiteral("改一")}}));
    ScriptedReply refused;
    refused.status = 500;
    refused.body = R"({"error": "busy"})";
    // The default answers once the queued reply is used up, so each further attempt gets the 500.
    m_server->setDefault(kPath, refused);
    // Taken before the click, so that the save of the first batch falls after the mark.
    const testsupport::SaveMark firstBatchSaved(*view->save_step());
    view->proofread_panel()->PushButton_7->click();
    waitIdle(*view);
    // One request for the first batch and eight attempts at the second. The message counts batches
    // from 1, so index 1 appears there as 第 2 批.
    QCOMPARE(m_server->requests().size(), 9);
    QCOMPARE(m_s->sink.title, QStringLiteral("校对失败"));
    QCOMPARE(m_s->sink.content, QStringLiteral("第 2 批校对连续失败 8 次，停止处理。\n服务出错 (HTTP 500)，请稍后再试。"
                                               "本批已等待 120 秒。\n服务返回：busy"));
    QCOMPARE(cell(*view, 1), QStringLiteral("改一"));  // the first batch stays applied and saved
    QVERIFY(firstBatchSaved.landed());
    QVERIFY(readFile(view->transcription_file()).contains("改一"));
    QVERIFY(view->proofread_panel()->PushButton_6->isHidden());
    QVERIFY(!view->proofread_complete());

    // A second run must find the stop button shown, enabled and with its first text, not in the
    // state the failed run left.
    m_server->setDefault(kPath, corrections({}));
    view->proofread_panel()->PushButton_7->click();
    QVERIFY(!view->proofread_panel()->PushButton_6->isHidden());
    QVERIFY(view->proofread_panel()->PushButton_6->isEnabled());
    QCOMPARE(view->proofread_panel()->PushButton_6->text(), QStringLiteral("停止校对"));
    waitIdle(*view);
}

void TestAsrViewProofread::stopKeepsEarlierCorrections()
{
    const auto view = loadedView(120);
    m_server->enqueue(kPath, corrections({{2, QStringLiteral("改二")}}));
    ScriptedReply slow = corrections({{70, QStringLiteral("来得太晚")}});
    // The answer arrives in two pieces 1.5 seconds apart, so the second request is still open when
    // the stop is clicked.
    slow.chunks = {slow.body.left(10), slow.body.mid(10)};
    slow.chunkDelayMs = 1500;
    m_server->enqueue(kPath, slow);
    view->proofread_panel()->PushButton_7->click();
    // Seeing row 2 corrected shows that the first batch has been applied, so the stop concerns the
    // batches after it.
    QTRY_COMPARE_WITH_TIMEOUT(cell(*view, 2), QStringLiteral("改二"), 10000);
    view->proofread_panel()->PushButton_6->click();
    QCOMPARE(view->proofread_panel()->PushButton_6->text(), QStringLiteral("正在停止"));
    QVERIFY(!view->proofread_panel()->PushButton_6->isEnabled());
    // The click only asks for the stop. The job counts as running until the worker has ended, and
    // waitIdle() waits for that.
    QVERIFY(view->job_running());
    waitIdle(*view);
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("已停止校对"));
    QCOMPARE(cell(*view, 2), QStringLiteral("改二"));
    // The correction for row 70 belongs to the stopped batch and must not reach the grid, even
    // though the server had it ready.
    QCOMPARE(cell(*view, 70), QStringLiteral("第70句。"));
    QVERIFY(view->proofread_panel()->PushButton_6->isHidden());
    QCOMPARE(view->proofread_panel()->PushButton_6->text(), QStringLiteral("停止校对"));
    // Two of three batches were requested, so the stop also kept the third from being sent.
    QCOMPARE(m_server->requests().size(), 2);
}

QTEST_MAIN(TestAsrViewProofread)
#include "tst_asrviewproofread.moc"
