/*
 * Runs the subtitle table's translation from the start call to the saved working copy, with a
 * local HTTP server or a local model program giving scripted answers. A test loads cues, sets the
 * panel's controls, queues its answers and calls on_start_translate, which returns while the run
 * is still going. It then waits for busy() to fall and compares cells, sent requests, notices and
 * saved bytes. Answers, spies and settings must be in place before the start, because the run uses
 * them as soon as the event loop turns. The server is the one member the tests share, and it is
 * replaced around each of them.
 */
#include "bus/signalbus.h"
#include "bus/subtitlesbus.h"
#include "subtitletablefixture.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/promptanswer.h"
#include "support/savewait.h"
#include "support/testsupport.h"
#include "utils/messages/dialogrunner.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/webapisettings.h"
#include "utils/web/httpclient.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"
#include "server/steps/translationstep.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QSignalSpy>

#include <functional>

using tablefixture::Table;
using testsupport::ChatServer;
using testsupport::ModelApiServer;
using testsupport::ScriptedReply;

namespace {

// Answers are queued under this path. It is also what a run appends to the configured base
// address, as the refusal text in keyOnlyOverHttps shows.
const QString kPath = QStringLiteral("/chat/completions");


// The row number is part of the text, so a translation written to the wrong row fails its
// comparison: row 7 must hold "译文7".
QString translationOf(int row) { return QStringLiteral("译文%1").arg(row); }
// The target the runs choose: the stand-in's translations are Chinese.
constexpr int kChinese = 1;
// The other target some runs choose, its stand-in translations in English.
constexpr int kEnglish = 2;
QString englishOf(int row) { return QStringLiteral("The English translation of line %1, in plain words.").arg(row); }

// The answer rows for `rows` of the grid, source texts as loaded by srtText.
QString answerText(const QList<int> &rows, const QList<int> &emptyTranslations = {},
                   const std::function<QString(int)> &translated = translationOf)
{
    // Row numbers are grid rows counted from 0. A row in emptyTranslations is still answered, but
    // with an empty string, which differs from leaving it out: answerText({0, 1, 2, 3}, {2})
    // yields four objects, the third without a translation, while answerText({0, 1}) yields two.
    ojson::Value list = ojson::Value::array();
    for (const int r : rows)
        list.append(ojson::Value::object({{"row", r},
                                          {"text", QStringLiteral("This is the English source text of line %1").arg(r)},
                                          {"translation", emptyTranslations.contains(r) ? QString() : translated(r)}}));
    // The rows travel as text inside the chat answer, under the key "result", so a run has to
    // parse this string after it has unpacked the reply around it.
    return QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
}

ScriptedReply plain(const QList<int> &rows) { return ChatServer::chatAnswer(answerText(rows)); }
ScriptedReply plainInEnglish(const QList<int> &rows) { return ChatServer::chatAnswer(answerText(rows, {}, englishOf)); }

// The answer streamed a row at a time; `delayMs` between pieces.
ScriptedReply streamed(const QList<int> &rows, const QList<int> &emptyTranslations = {}, int delayMs = 0)
{
    return ChatServer::streamedAnswer(answerText(rows, emptyTranslations), 40, delayMs);
}

// The word in the error body matters: failureAfterTheBusySpell expects it again at the end of the
// message shown to the user.
ScriptedReply failing()
{
    ScriptedReply r;
    r.status = 500;
    r.body = R"({"error": "busy"})";
    return r;
}

// Half open: range(100, 120) gives the 20 rows 100 to 119, and the list is empty when from is not
// below to.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i)
        out.append(i);
    return out;
}

}  // namespace

// Qt Test finds the slots by name: a slot ending in _data supplies the rows with which the slot of
// the same name without that ending is run, once per row.
class TestSubtitleTableTranslate : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Removing the stored prompt keeps the one saved by
    // promptSent out of other tests, and lets promptSent find the configured default in the editor
    // first.
    void init()
    {
        server = std::make_unique<ModelApiServer>();
        RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::trans_prompt));
    }
    // The tables are locals of the test functions, so they are already destroyed when the server
    // goes.
    void cleanup()
    {
        server.reset();
    }

    // With "跳过已翻译" only the untranslated rows travel, and only they are written.
    void skipTranslatedRowsSentExactly_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::newRow("plain") << false;
        QTest::newRow("streamed") << true;
    }
    void skipTranslatedRowsSentExactly()
    {
        QFETCH(bool, stream);
        Table t;
        // Rows 2 and 7 are loaded without a translation. The skip box is left as the panel sets
        // it, which is on.
        t.loadWorkingCopy(tablefixture::srtText(10, {2, 7}));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CheckBox_5->setChecked(stream);
        t.setCell(5, 3, QStringLiteral("   "));  // white space counts as translated
        server->enqueue(kPath, stream ? streamed({2, 7}) : plain({2, 7}));
        // The spy exists before the start, so a status signal sent at any point of the run is
        // counted.
        QSignalSpy done(&subtitlesBus, &SubtitlesSignalBus::up_home_dbdata);
        t.table->on_start_translate();
        // The start only sets the run going. Its results arrive through the event loop, which the
        // waiting macro below keeps turning.
        QVERIFY(t.table->busy());
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);

        const auto requests = server->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].headers.value("authorization"), QByteArray("Bearer sk-test-key"));
        // The rows keep their grid numbers in the request; they are not renumbered 0 and 1. That
        // is how an answer finds its way back to the right cells.
        QCOMPARE(ChatServer::sentRows(requests[0]).rows, (QList<int>{2, 7}));
        QCOMPARE(ChatServer::sentRows(requests[0]).texts.at(1), QStringLiteral("This is the English source text of line 7"));
        // Rows 2 and 7 get new text, row 5 keeps its three spaces, and the other rows keep the
        // translation they were loaded with.
        for (int r = 0; r < 10; ++r) {
            const QString expected = r == 2 || r == 7 ? translationOf(r)
                                     : r == 5         ? QStringLiteral("   ")
                                                      : QStringLiteral("这是第%1行的中文翻译内容").arg(r);
            QCOMPARE(t.cell(r, 3), expected);
        }
        QVERIFY(t.takeToasts().contains(QStringLiteral("所有字幕翻译完毕！")));
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first(), (QVariantList{QStringLiteral("vid-1"), QStringLiteral("status"), 1}));
        QCOMPARE(t.table->record().value("status").toInt(), 1);
        QVERIFY(t.table->translated_before());
        // The file is written after the run has ended, hence the wait. In the working copy the
        // translation stands above its source line, with CR LF between them.
        QTRY_VERIFY(t.workingBytes().contains(translationOf(7).toUtf8() + "\r\nThis is the English source text of line 7"));
        QCOMPARE(t.table->rows()[7].translation, std::optional<QString>(translationOf(7)));
    }

    void batchProgressTexts()
    {
        Table t;
        t.load(tablefixture::srtText(120, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        // 120 rows in batches of 50 make three requests of 50, 50 and 20 rows, so three answers
        // are queued in that order.
        t.table->translation_panel()->CompactSpinBox_5->setValue(50);
        server->enqueue(kPath, plain(range(0, 50)));
        server->enqueue(kPath, plain(range(50, 100)));
        server->enqueue(kPath, plain(range(100, 120)));
        QSignalSpy taskbar(&signalBus, &MainSignalBus::taskbarProgress);
        const testsupport::SaveMark saves(*t.table->findChild<SubtitleSaveStep *>());
        t.table->on_start_translate();
        QStringList overlay;
        // The label is read at the moment of the signal, because the next batch overwrites it.
        connect(t.table->translation_panel()->step(), &TranslationStep::batch_translated, this,
                [&] { overlay.append(t.overlay()->BodyLabel->text()); });
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        // Rows done over rows in the run: 50/120 is 41.7%, 100/120 is 83.3%, and the short last
        // batch brings 120/120.
        QCOMPARE(overlay, (QStringList{"正在翻译:41.7%", "正在翻译:83.3%", "正在翻译:100.0%"}));
        QCOMPARE(taskbar.size(), 1);  // only the idle state's clearing
        QCOMPARE(taskbar.first().first().toInt(), 100);
        QCOMPARE(server->requests().size(), 3);
        QCOMPARE(ChatServer::sentRows(server->requests()[2]).rows, range(100, 120));
        // The batch size chosen in the panel has been stored as a setting by the run.
        QCOMPARE(RegWindowSettings.getValue(QString::fromLatin1(settingkeys::trans_batch_size)).toInt(), 50);
        QCOMPARE(t.cell(119, 3), translationOf(119));
        // The completion's own save follows its notice, once its write is on disk (a batch's
        // save may land between them on a slow machine).
        QVERIFY(saves.landed());
        QStringList shown;
        for (const kit::InfoBar *bar : t.window.findChildren<kit::InfoBar *>())
            shown.append(bar->content());
        // Batches may have shown the save notice before, so the last one counts and must come
        // after the completion notice. A missing text gives -1, which is why done is checked on
        // its own: without that, any save notice would count as later. The comparison relies on
        // the bars being listed in the order they were added.
        const qsizetype done = shown.lastIndexOf(QStringLiteral("所有字幕翻译完毕！"));
        QVERIFY2(done >= 0 && shown.lastIndexOf(QStringLiteral("更新已保存")) > done, qPrintable(shown.join(u'|')));
        QVERIFY(t.workingBytes().contains(translationOf(119).toUtf8()));
    }

    void streamProgress()
    {
        Table t;
        t.load(tablefixture::srtText(24, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        server->enqueue(kPath, streamed(range(0, 24)));
        // Drops the notice of the load, so that the exact comparison at the end sees the run's own
        // notices.
        t.takeToasts();
        QSignalSpy taskbar(&signalBus, &MainSignalBus::taskbarProgress);
        // Connected before the start: a row the step reports first must not go unseen.
        QMap<int, QString> overlay;
        int lastRow = -1;
        // The row number is taken from row_translated and used when row_progress follows for the
        // same row; the map then holds the label as it stood after each row.
        connect(t.table->translation_panel()->step(), &TranslationStep::row_translated, this, [&](int row) { lastRow = row; });
        connect(t.table->translation_panel()->step(), &TranslationStep::row_progress, this,
                [&] { overlay.insert(lastRow, t.overlay()->BodyLabel->text()); });
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QList<int> percents;
        for (const QList<QVariant> &args : std::as_const(taskbar))
            percents.append(args.first().toInt());
        // One value for each of the 24 rows, and one more when the page turns idle.
        QCOMPARE(percents.size(), 25);
        // Index 8 is the ninth row: 9/24 is 37.5%, cut to 37. The overlay is built from the cut
        // number too, so it reads 37.0% and not 37.5%.
        QCOMPARE(percents.at(8), 37);
        QCOMPARE(percents.at(23), 100);
        QCOMPARE(percents.last(), 100);
        QCOMPARE(overlay.value(8), QStringLiteral("正在翻译:37.0%"));
        QCOMPARE(overlay.value(23), QStringLiteral("正在翻译:100.0%"));
        // Rows one by one save silently; the run's end wrote the last of them.
        QTRY_VERIFY(t.workingBytes().contains(translationOf(23).toUtf8()));
        // Exactly one notice: the saves after single rows show none, unlike the save after a plain
        // run in batchProgressTexts.
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("所有字幕翻译完毕！")});
    }

    void failureAfterTheBusySpell_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::addColumn<QString>("message");
        // A failing service is waited out for the batch's two minutes of back-off, then given up.
        const QString text = QStringLiteral("第 1 批翻译连续失败 8 次，停止处理。%1")
                                 .arg(QStringLiteral("\n服务出错 (HTTP 500)，请稍后再试。本批已等待 120 秒。\n服务返回：busy"));
        QTest::newRow("plain") << false << text;
        QTest::newRow("streamed") << true << text;
    }
    void failureAfterTheBusySpell()
    {
        QFETCH(bool, stream);
        QFETCH(QString, message);
        Table t;
        t.load(tablefixture::srtText(4, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CheckBox_5->setChecked(stream);
        // A default answer serves each request, however many the run makes, while a queued one
        // would be used up by the first.
        server->setDefault(kPath, failing());
        QSignalSpy done(&subtitlesBus, &SubtitlesSignalBus::up_home_dbdata);
        t.table->on_start_translate();
        // The limit is 20 seconds of real time although the message counts 120 seconds of
        // back-off, so this passes only while those waits are shortened for the tests.
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QCOMPARE(server->requests().size(), 8);
        QCOMPARE(t.sink.title, QStringLiteral("翻译异常"));
        QCOMPARE(t.sink.content, message);
        // No status is sent and the record is not marked as translated, so a failed run leaves no
        // trace of a completed one.
        QCOMPARE(done.size(), 0);
        QVERIFY(!t.table->translated_before());
        // The panel must be ready for another run: start button back, stop button hidden but
        // already reset to its normal text and enabled. isHidden() is used because the window is
        // not shown in this test.
        QVERIFY(t.table->translation_panel()->PushButton_17->isHidden() && !t.table->translation_panel()->PrimaryPushButton_2->isHidden());
        QCOMPARE(t.table->translation_panel()->PushButton_17->text(), QStringLiteral("停止翻译"));
        QVERIFY(t.table->translation_panel()->PushButton_17->isEnabled());
        QVERIFY(t.overlay()->isHidden());
    }

    // Rows missing from an answer never end a run as complete.
    void missingRowsAreNoCompletion_data()
    {
        QTest::addColumn<QList<int>>("answered");
        QTest::addColumn<QList<int>>("empty");
        QTest::addColumn<QString>("message");
        const QString shortText = QStringLiteral("第 1 批翻译连续失败 3 次，停止处理。\n回答缺少部分字幕的译文。\n详情：%1");
        // The rows that came are kept and the others asked for alone, until three answers bring none.
        QTest::newRow("short stream, three times") << QList<int>{0, 1} << QList<int>{}
                                                   << shortText.arg(QStringLiteral("没有收到第 3-4 条（共 2 条）的结果"));
        // Streamed rows are checked like a plain answer: a row without translation is asked again.
        QTest::newRow("a row without translation") << QList<int>{0, 1, 2, 3} << QList<int>{2}
                                                   << shortText.arg(QStringLiteral("第 2 项 translation 为空或格式不正确"));
    }
    void missingRowsAreNoCompletion()
    {
        QFETCH(QList<int>, answered);
        QFETCH(QList<int>, empty);
        QFETCH(QString, message);
        Table t;
        t.load(tablefixture::srtText(4, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        // The same rows come back for each request, so after the first answer nothing new arrives
        // and the failures add up to three.
        server->setDefault(kPath, streamed(answered, empty));
        QSignalSpy done(&subtitlesBus, &SubtitlesSignalBus::up_home_dbdata);
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QCOMPARE(t.sink.content, message);
        QCOMPARE(t.sink.title, QStringLiteral("翻译异常"));
        QVERIFY(!t.takeToasts().contains(QStringLiteral("所有字幕翻译完毕！")));
        QCOMPARE(done.size(), 0);
        QVERIFY(!t.table->translated_before());
        // What did arrive stays, saved.
        QCOMPARE(t.cell(1, 3), translationOf(1));
        QTRY_VERIFY(t.workingBytes().contains(translationOf(1).toUtf8()));
    }

    // The prompt editor's text, the glossary and the full text reach the system message.
    void promptSent()
    {
        Table t;
        t.load(tablefixture::srtText(2, {}, false));
        testsupport::AnsweringPromptBox runner;
        // The blanks around the text are there to be trimmed: the panel and the stored setting
        // must both hold it without them.
        runner.text = QStringLiteral("  译成[目标语言]，口语化  ");
        {
            // The runner answers the prompt dialog inside this block alone. The confirmation of
            // the second run further down reaches the table's own sink again.
            const ScopedDialogRunner scope(runner);
            t.table->translation_panel()->on_saveprompt();
        }
        QCOMPARE(runner.shownPrompt, appglobal.llmconfig.value("trans_prompt").toString());
        QCOMPARE(t.table->translation_panel()->prompt(), QStringLiteral("译成[目标语言]，口语化"));
        QCOMPARE(RegWindowSettings.getValueDecode(QString::fromLatin1(settingkeys::trans_prompt)).toString(),
                 QStringLiteral("译成[目标语言]，口语化"));
        // The glossary list is global, so it is put back for the other tests. That happens before
        // the run starts, which also shows that the chosen glossary's content no longer depends on
        // the list by then.
        const QVariantList glossaries = appglobal.shuyukulist;
        appglobal.shuyukulist = {QVariantMap{{"id", 0}, {"title", "无"}, {"content", ""}},
                                 QVariantMap{{"id", 3}, {"title", "行"}, {"content", "line=行"}}};
        t.table->translation_panel()->offer_glossaries(0);
        // An index into the offered entries, not a glossary id: position 1 is the entry with id 3.
        t.table->translation_panel()->ComboBox_12->setCurrentIndex(1);
        appglobal.shuyukulist = glossaries;
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kEnglish);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        server->enqueue(kPath, plainInEnglish({0, 1}));
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        const QString system = ChatServer::sentRows(server->requests().at(0)).system;
        // The placeholder for the target language has become 英语, since kEnglish is chosen. The
        // comparison includes the template's line breaks and indentation, so changing the layout
        // of the system message breaks it.
        QVERIFY(system.startsWith(QStringLiteral("\n        # 角色设定\n        译成英语，口语化\n        \n"
                                                 "        # 术语表\n        line=行\n")));
        // The full text is the source lines joined without a separator.
        QVERIFY(system.endsWith(QStringLiteral("\n\n# 全文参考\nThis is the English source text of line 0"
                                               "This is the English source text of line 1")));
        QCOMPARE(server->requests().at(0).body.count("deepseek-chat"), 1);

        // Without the full-text box and without a glossary.
        t.table->translation_panel()->CheckBox_6->setChecked(false);
        t.table->translation_panel()->ComboBox_12->setCurrentIndex(0);
        // The first run has translated both rows. With skipping still on, nothing would be left to
        // send and the second request would never be made.
        t.table->translation_panel()->CheckBox_4->setChecked(false);
        server->enqueue(kPath, plainInEnglish({0, 1}));
        t.table->on_start_translate();  // trans_state is set: the confirmation clears first
        QCOMPARE(t.sink.content, QStringLiteral("重新翻译将清空现有的译文，确定要继续吗？"));
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        const QString second = ChatServer::sentRows(server->requests().at(1)).system;
        // Without a glossary the heading stays with a blank line under it, and the placeholder is
        // still replaced.
        QVERIFY(second.contains(QStringLiteral("        # 术语表\n        \n")));
        QVERIFY(!second.contains(QStringLiteral("全文参考")));
        QVERIFY(!second.contains(QStringLiteral("[shuyubiao]")));
        // Both rows travel again because the accepted confirmation emptied their translations.
        QCOMPARE(ChatServer::sentRows(server->requests().at(1)).rows, (QList<int>{0, 1}));
    }

    // After a row's removal and an edit, "带全文" sends the page's full text: the rows as they
    // are, joined.
    void fullTextSentAfterEdits()
    {
        Table t;
        t.load(tablefixture::srtText(3, {}, false));
        t.grid().removeRow(0);
        t.grid().item(1, 2)->setText(QStringLiteral("edited"));
        const QString joined = QStringLiteral("This is the English source text of line 1edited");
        QCOMPARE(t.table->full_text(), joined);
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kEnglish);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        server->enqueue(kPath, plainInEnglish({0, 1}));
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QVERIFY(ChatServer::sentRows(server->requests().at(0)).system.endsWith(QStringLiteral("\n\n# 全文参考\n") + joined));
    }

    // Each start here is refused for a different reason and must leave the translations, the idle
    // state and the server untouched. The setup carries over from step to step, so the order
    // matters: each step removes the previous obstacle to reach the next check.
    void startChecks()
    {
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(3));
        t.takeToasts();
        t.table->on_start_translate();  // no target language
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("请选择翻译的目标语言")});
        QVERIFY(!t.table->busy());

        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->on_start_translate();  // every row translated and skipping
        QCOMPARE(t.sink.content, QStringLiteral("所有内容都已翻译完成，如需重新翻译，请取消 \"跳过已翻译\" 的勾选。"));

        t.table->translation_panel()->CheckBox_4->setChecked(false);
        // The sink answers the confirmation: 0 declines it, 1 accepts.
        t.sink.answer = 0;
        t.table->on_start_translate();  // declined: translations kept
        QCOMPARE(t.sink.content, QStringLiteral("重新翻译将清空现有的译文，确定要继续吗？"));
        QCOMPARE(t.cell(0, 3), QString::fromUtf8("这是第0行的中文翻译内容"));

        // The answer is now yes, so a confirmation asked before the key check would empty the
        // cells, and the unchanged row below would show it.
        t.sink.answer = 1;
        RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::deepseekapi));
        t.table->on_start_translate();  // no key: refused before the confirmation clears anything
        QCOMPARE(t.sink.content, QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        QCOMPARE(t.cell(0, 3), QString::fromUtf8("这是第0行的中文翻译内容"));
        QVERIFY(!t.table->busy() && !t.table->translation_panel()->step()->online_worker());

        // The key is still missing at this point, yet the notice is about the empty grid: that
        // check comes before the one for the key.
        t.table->_clear_tables();
        t.table->on_start_translate();
        QCOMPARE(t.takeToasts().last(), QStringLiteral("当前表格中没有字幕数据"));
        QVERIFY(server->requests().isEmpty());
    }

    // A stop reaches only the running worker; the editor turns idle on that worker's end, and
    // the next run is not ended by the old request.
    void stopThenRunAgain()
    {
        Table t;
        t.load(tablefixture::srtText(6, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CompactSpinBox_5->setValue(10);
        // The pause between the pieces keeps the answer coming long enough for the click below to
        // fall inside the run. All 6 rows fit in one batch of 10, so there is a single request to
        // stop.
        server->enqueue(kPath, streamed(range(0, 6), {}, 150));
        const testsupport::SaveMark arrivedSaved(*t.table->findChild<SubtitleSaveStep *>());
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.cell(0, 3).isEmpty(), 20000);
        QTest::mouseClick(t.table->translation_panel()->PushButton_17, Qt::LeftButton);
        QCOMPARE(t.table->translation_panel()->PushButton_17->text(), QStringLiteral("正在停止"));
        QVERIFY(!t.table->translation_panel()->PushButton_17->isEnabled());
        // Turning idle here would allow a new run while the old worker could still deliver rows.
        QVERIFY(t.table->busy());  // busy until the worker reports
        QVERIFY(!t.table->translation_panel()->step()->local_worker());
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        // busy() falls on the worker's report, which can come shortly before its thread has
        // finished, so the thread's end is awaited separately.
        QVERIFY(t.table->translation_panel()->step()->online_worker()->wait(5000));
        QVERIFY(t.takeToasts().contains(QStringLiteral("已停止翻译")));
        QCOMPARE(t.table->translation_panel()->PushButton_17->text(), QStringLiteral("停止翻译"));
        QVERIFY(t.table->translation_panel()->PushButton_17->isEnabled());
        // The last row is the one sure to be missing; how many of the earlier rows arrived depends
        // on timing.
        QVERIFY(t.cell(5, 3).isEmpty());
        QVERIFY(arrivedSaved.landed());
        QVERIFY(t.workingBytes().contains(translationOf(0).toUtf8()));

        // A stop asked for while nothing runs is not kept for the next run.
        t.table->translation_panel()->on_stop_translate();
        t.table->translation_panel()->step()->stop();
        // Covers all six rows because the number left over from the stopped run is not fixed.
        server->enqueue(kPath, streamed(range(0, 6)));
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QVERIFY(t.takeToasts().contains(QStringLiteral("所有字幕翻译完毕！")));
        QCOMPARE(t.cell(5, 3), translationOf(5));
    }

    // The local model translates the rows collected for the run and nothing in between.
    void localRunKeepsSkippedRows()
    {
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(6, {1, 4}));
        const QString record = t.dir.filePath(QStringLiteral("requests.jsonl"));
        const QString model = testsupport::writeFixture(
            t.dir.path(), QStringLiteral("model.gguf"),
            R"({"record": ")" + record.toUtf8()
                + R"(", "answers": {"This is the English source text of line 1": "\u8bd1\u4e00",
                   "This is the English source text of line 4": "\u8bd1\u56db"}})");
        const QString program = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
        // The reader captures copies of the paths, so it does not depend on this function's
        // locals. Other keys get an invalid QVariant, meaning not set.
        webapi_settings::setReader([program, model](const QString &key) {
            if (key == QLatin1String("llama_server_path"))
                return QVariant(program);
            if (key == QLatin1String("llama_model_path"))
                return QVariant(model);
            return QVariant();
        });
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        // Entry 1 switches the run from the online service to the local model.
        t.table->translation_panel()->ComboBox_10->setCurrentIndex(1);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        t.table->on_start_translate();
        QVERIFY(t.table->translation_panel()->step()->local_worker());
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 30000);
        QVERIFY(t.takeToasts().contains(QStringLiteral("所有字幕翻译完毕！")));
        QCOMPARE(t.cell(1, 3), QString::fromUtf8("译一"));
        QCOMPARE(t.cell(4, 3), QString::fromUtf8("译四"));
        for (const int r : {0, 2, 3, 5})
            QCOMPARE(t.cell(r, 3), QStringLiteral("这是第%1行的中文翻译内容").arg(r));
        QFile f(record);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // One line per request and one request per row, so two lines for rows 1 and 4. Trimming
        // removes the final line break, which would otherwise count as a third, empty entry.
        QCOMPARE(f.readAll().trimmed().split('\n').size(), 2);
        QVERIFY(t.table->translation_panel()->streaming());  // rows one by one: saves stay quiet until the box is toggled
        QVERIFY(!t.table->translation_panel()->step()->online_worker());
    }

    // With both workers made, a stop of a local run must not be answered by the idle online one.
    void stopReachesOnlyTheRunningWorker()
    {
        Table t;
        t.load(tablefixture::srtText(3, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        // This online run is there to create the online worker, which then sits idle while the
        // local one is stopped.
        server->enqueue(kPath, plain({0, 1, 2}));
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        QVERIFY(t.table->translation_panel()->step()->online_worker()->wait(5000));

        // The one second spent loading the model leaves time for the stop to arrive while the
        // local run is still under way.
        const QString model = testsupport::writeFixture(t.dir.path(), QStringLiteral("model.gguf"), R"({"load_seconds": 1})");
        const QString program = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
        webapi_settings::setReader([program, model](const QString &key) {
            return key == QLatin1String("llama_server_path") ? QVariant(program)
                   : key == QLatin1String("llama_model_path") ? QVariant(model)
                                                              : QVariant();
        });
        // Emptying one cell gives the second run a row to translate; with everything translated
        // and skipping on, it would be refused.
        t.setCell(1, 3, QString());
        t.table->translation_panel()->ComboBox_10->setCurrentIndex(1);
        t.table->on_start_translate();
        QVERIFY(t.table->busy());
        t.takeToasts();
        t.table->translation_panel()->on_stop_translate();
        // Gives a stop wrongly passed to the idle online worker the chance to be answered. The
        // page must still be busy afterwards.
        QCoreApplication::processEvents();
        QVERIFY(t.table->busy());
        QVERIFY(!t.table->translation_panel()->PushButton_17->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 30000);
        // Exactly one notice: two would mean that both workers had reported the stop.
        QCOMPARE(t.takeToasts(), QStringList{QStringLiteral("已停止翻译")});
        QVERIFY(t.cell(1, 3).isEmpty());
        QCOMPARE(t.cell(2, 3), translationOf(2));
    }

    // Opening another record ends the run: its late results must not land in the new rows.
    void resetDuringRunDropsItsResults()
    {
        Table t;
        t.load(tablefixture::srtText(6, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        server->enqueue(kPath, streamed(range(0, 6), {}, 100));
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.cell(0, 3).isEmpty(), 20000);
        t.table->_clear_fuction();
        // Idle at once, unlike after a stop, where the page stays busy until the worker reports.
        QVERIFY(!t.table->busy());
        // The new file has the same six row numbers, so a late result of the old run would find a
        // cell to land in and be seen.
        t.load(tablefixture::srtText(6, {}, false), QStringLiteral("next.srt"));
        // The old worker is allowed to finish first, and processEvents then delivers whatever it
        // has queued. Checking the cells earlier could miss a result still on its way.
        QVERIFY(t.table->translation_panel()->step()->online_worker()->wait(20000));
        QCoreApplication::processEvents();
        for (int r = 0; r < 6; ++r)
            QCOMPARE(t.cell(r, 3), QString());
        QVERIFY(!t.takeToasts().contains(QStringLiteral("已停止翻译")));
    }

    // The key travels only over https, or to this machine; any other address fails the run
    // before a request is made.
    void keyOnlyOverHttps_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("https") << "https://api.deepseek.com" << true;
        QTest::newRow("loopback http") << "http://127.0.0.1:8080" << true;
        QTest::newRow("remote http") << "http://api.deepseek.com" << false;
        QTest::newRow("other scheme") << "ftp://api.deepseek.com" << false;
        QTest::newRow("no host") << "https:///chat" << false;
    }
    void keyOnlyOverHttps()
    {
        QFETCH(QString, base);
        QFETCH(bool, trusted);
        QCOMPARE(isTrustedServiceUrl(base + QStringLiteral("/chat/completions")), trusted);
        // Accepted addresses end here, so no run is started against them and the test never
        // contacts the real service.
        if (trusted)
            return;
        webapi_settings::setReader([base](const QString &key) {
            return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
        });
        Table t;
        t.load(tablefixture::srtText(2, {}, false));
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(kChinese);
        t.table->translation_panel()->CheckBox_5->setChecked(false);
        t.table->on_start_translate();
        QTRY_VERIFY_WITH_TIMEOUT(!t.table->busy(), 20000);
        // The text says that the batch failed, without a number of attempts: a refused address is
        // not tried again, unlike the HTTP 500 in failureAfterTheBusySpell.
        QCOMPARE(t.sink.content, QStringLiteral("第 1 批翻译失败，停止处理。\n服务地址必须是 https。\n详情：") + base
                                     + QStringLiteral("/chat/completions"));
        QVERIFY(server->requests().isEmpty());
    }

private:
    // Made in init and released in cleanup, so answers left in the queue and recorded requests do
    // not pass from one test to the next.
    std::unique_ptr<ModelApiServer> server;
};

// Supplies main() with the application object the widgets need. The .moc include has to follow the
// class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code from there.
QTEST_MAIN(TestSubtitleTableTranslate)
#include "tst_subtitletabletranslate.moc"
