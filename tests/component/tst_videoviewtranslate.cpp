// The video workbench's translation step and proofreading against a chat-completions server on
// a free loopback port: set-up and settings, what is sent, how answers reach the table and the
// working file, and the ends of a job.
#include "bus/signalbus.h"
#include "bus/videosbus.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/panels/translationpanel.h"
#include "component/videoviewfixture.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/promptanswer.h"
#include "support/screenshot.h"
#include "utils/messages/dialogrunner.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"
#include "widgets/inputbox.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/pivot.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace videoviewfixture;
using testsupport::AnsweringPromptBox;
using testsupport::ChatServer;
using testsupport::ModelApiServer;
using testsupport::ScriptedReply;
using testsupport::formPart;

namespace {

// Each answer in these tests is queued or set as a default under this path, so one constant keeps
// the expectation and the client's request address together.
const QString kPath = QStringLiteral("/chat/completions");
// Compared with the cell's brush colour as a whole, so the alpha of 60 counts too: the same green
// painted opaque would not match.
const QColor kTint(40, 167, 69, 60);

QString source(int r) { return QStringLiteral("line %1").arg(r); }
// A new translation reads 译文 plus the row, an old one from loadedPage() 旧 plus the row, so a cell
// shows whether a job wrote it or left it alone.
QString translationOf(int r) { return QStringLiteral("译文%1").arg(r); }
// Rows of the language table.
constexpr int kChinese = 1;
// Row 0 of the same table stands for no language at all; retranslationChecksBeforeClearing() uses
// it to get a start refused.
constexpr int kEnglish = 2;


// The model's answer for `rows`; `texts` replaces the source text echoed for a row.
QString answerText(const QList<int> &rows, const QMap<int, QString> &texts = {})
{
    ojson::Value list = ojson::Value::array();
    for (const int r : rows)
        list.append(ojson::Value::object(
            {{"row", r}, {"text", texts.value(r, source(r))}, {"translation", translationOf(r)}}));
    return QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
}

// The delay matters to tests that watch or stop a job halfway: they pass 60 or 150 ms, while the
// others take the answer as fast as it comes.
ScriptedReply streamed(const QString &text, int delayMs = 0) { return ChatServer::streamedAnswer(text, 30, delayMs); }

// Proofreading answers name only the rows to change, with the new text and no translation. An
// empty list is a valid answer and means that nothing in the batch needs correcting.
ScriptedReply corrections(const QList<QPair<int, QString>> &rows)
{
    ojson::Value list = ojson::Value::array();
    for (const auto &[row, text] : rows)
        list.append(ojson::Value::object({{"row", row}, {"text", text}}));
    return ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false)));
}

}  // namespace

// Every test works on a session, a server and a prompt box that init() makes anew. It opens a page
// over a draft, queues answers, presses the page's own widgets found by object name, waits until
// the page is idle and then compares four things: the table, the requests the server saw, the
// notices shown and the files or settings written. The glossaries, the model list and the stored
// settings are global, so init() has to put them back each time.
class TestVideoViewTranslate : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first init(); the fake player has to be in place before any page is
    // made, since runSelectsRowsWithoutSeekingTheVideo() reads the seeks it was asked for.
    void initTestCase()
    {
        useFakePlayer();
        registerResources();
    }
    // Qt Test calls init() and cleanup() around each test function and around each data row of it,
    // so the rows of one table share nothing through the members.
    void init();
    void cleanup();

    void setUpRestoresWithoutStoring();
    void glossaryIsRememberedById();
    void promptDialogStoresOnlyAChange();

    void workingFileBytes();
    // Qt Test pairs a slot with the one of the same name plus "_data", runs that first to fill the
    // table and does not count it as a test. Renaming one without the other cuts the link.
    void skipSendsExactlyTheUntranslatedRows_data();
    void skipSendsExactlyTheUntranslatedRows();
    void streamedRowsMustMatchWhatWasSent();
    void runSelectsRowsWithoutSeekingTheVideo();
    void retranslationChecksBeforeClearing_data();
    void retranslationChecksBeforeClearing();
    void fullTextIsTakenAtTheStart();
    void stopEndsOnlyTheRunningClient();
    void clearTranslations();
    void noticesShowOutsideTextAsWritten();

    void proofreadingBatchesAndTints();
    void proofreadingSendsNoGlossaryPlaceholder();
    void proofreadingStopKeepsEarlierBatches();

    void eachStepShowsItsOwnPage();

private:
    std::unique_ptr<VideoView> loadedPage(int rows, const QList<int> &translated = {}, const QVariantMap &extra = {})
    {
        const QVariantMap record = withFields(videoRecord(m_s->tmp.filePath(QStringLiteral("draft"))), extra);
        auto page = openDraftOfRows(*m_s, record, rows, source, [&translated](int r) {
            return translated.contains(r) ? QStringLiteral("旧%1").arg(r) : QString();
        });
        // Notices raised while loading would otherwise count in the tests that look for a toast or
        // count them.
        m_s->main.clearToasts();
        return page;
    }
    // Keeps the event loop turning while it polls, which the job needs: its answers and its end
    // reach the page as events. A job still busy after 20 seconds fails the test.
    static void waitIdle(const VideoView &page) { QTRY_VERIFY_WITH_TIMEOUT(!page.page_busy(), 20000); }
    // Chinese by default: the stand-in's translations are Chinese.
    static void chooseTarget(VideoView &page, int index = kChinese)
    {
        formPart<kit::ComboBox>(page, QStringLiteral("ComboBox_9"))->setCurrentIndex(index);
    }

    std::unique_ptr<ModelApiServer> m_server;
    std::unique_ptr<Session> m_s;
    AnsweringPromptBox m_prompt;
    // Refers to m_prompt, which tests go on changing after init(), so it must be gone before the
    // box is. Declared after it, it is also destroyed first.
    std::unique_ptr<ScopedDialogRunner> m_promptScope;
};

void TestVideoViewTranslate::init()
{
    m_s = gpuSession();
    // A new server for each test starts with no queued answers and an empty request list, so
    // requests().at(0) is the first request of this test.
    m_server = std::make_unique<ModelApiServer>();
    // Assigning a new box puts confirm, text, glossary and the run count back to their defaults;
    // the object itself stays the same for the runner made on the next line.
    m_prompt = AnsweringPromptBox();
    m_promptScope = std::make_unique<ScopedDialogRunner>(m_prompt);
    // Two vendors with lists of different length show whether the model box is refilled on a
    // change of vendor. The position in the first list is what llm_model stores: 0 is
    // deepseek-chat, 1 is deepseek-reasoner. The two prompts serve as defaults while no prompt is
    // stored.
    appglobal.llmconfig = {
        {"models", QVariantList{QVariantMap{{"name", "DeepSeek"}, {"models", QStringList{"deepseek-chat", "deepseek-reasoner"}}},
                                QVariantMap{{"name", "本地离线模型"}, {"models", QStringList{"翻译模型"}}}}},
        {"trans_prompt", QStringLiteral("翻译成[目标语言]。")},
        {"correct_prompt", QStringLiteral("默认校对提示词")}};
    // The ids 7 and 9 differ on purpose from the positions 1 and 2, so a choice stored by id
    // cannot be mistaken for one stored by position. The first entry, 无, has no id and no content:
    // it means no glossary.
    appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}},
                             QVariantMap{{"id", 7}, {"title", "影视"}, {"content", "甲方=Party A"}},
                             QVariantMap{{"id", 9}, {"title", "科技"}, {"content", "算力=Computing Power"}}};
    // These settings outlive a test. Left in place, a prompt or a batch size stored by one test
    // would take the place of the defaults above in the next.
    for (const char *key : {"trans_prompt", "correct_prompt", "llm_model", "trans_batch_size"})
        RegWindowSettings.removeValue(QString::fromLatin1(key));
}

void TestVideoViewTranslate::cleanup()
{
    // The page is a local of the test function and is destroyed before this runs, also when a
    // check has ended the test early, so nothing still uses the session when it goes.
    m_promptScope.reset();
    m_s.reset();
    m_server.reset();
}

void TestVideoViewTranslate::setUpRestoresWithoutStoring()
{
    // Stored before the page is made, as the page reads it during set-up: position 1 has to come
    // back as deepseek-reasoner below.
    RegWindowSettings.setValue(QStringLiteral("llm_model"), 1);
    // The spy has to exist before the page, or a record update sent while the boxes are being
    // filled and restored would go unseen.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto page = loadedPage(3, {}, {{"selectid3", 2}});
    // Filling a box and setting its index emits the same change signal as a choice by the user. No
    // update for either field shows that restoring is kept apart from choosing.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid3")).size(), 0);
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid2")).size(), 0);
    auto *target = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_9"));
    QCOMPARE(target->count(), language_data.langTitleList.size());
    QCOMPARE(target->currentIndex(), 2);
    auto *vendors = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_10"));
    QCOMPARE(vendors->count(), 2);
    QCOMPARE(vendors->currentText(), QStringLiteral("DeepSeek"));
    auto *models = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_11"));
    QCOMPARE(models->currentText(), QStringLiteral("deepseek-reasoner"));
    QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_12"))->currentText(), QStringLiteral("无"));
    QCOMPARE(formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_14"))->currentText(), QStringLiteral("译文在上"));
    QVERIFY(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->isHidden());
    // init() removed the stored prompt, so the panel falls back to the one in llmconfig, its
    // language placeholder still unfilled.
    QCOMPARE(page->findChild<TranslationPanel *>()->prompt(), QStringLiteral("翻译成[目标语言]。"));
    // The proofreading prompt offered is the default one (the dialog dismissed, nothing runs).
    m_prompt.confirm = false;
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_7"))->click();
    QCOMPARE(m_prompt.shownPrompt, QStringLiteral("默认校对提示词"));
    QVERIFY(!page->page_busy());
    m_prompt.confirm = true;

    // The local vendor offers its own model; the online one's choice is stored.
    vendors->setCurrentIndex(1);
    // Changing the vendor replaces the list of models: from two entries to the single one of the
    // local vendor.
    QCOMPARE(models->count(), 1);
    vendors->setCurrentIndex(0);
    target->setCurrentIndex(0);
    models->setCurrentIndex(0);
    // Each update carries the record's id, the field and the value. The target went from 2 to 0 in
    // one step, so exactly one update is due, and the changes of vendor and model add none to this
    // field.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid3")),
             (QList<QVariantList>{{QStringLiteral("vid-1"), QStringLiteral("selectid3"), 0}}));
    QCOMPARE(settingInt(settingkeys::llm_model), 0);

    // The positions compared below mean something only once this step is the current page and its
    // widgets are laid out.
    page->_set_pivot_item(QStringLiteral("video_trans"));
    // The card's rows, top to bottom: glossary with "下一步", the choices, the layout and tools
    // with the clear button, the options with the run buttons.
    auto *next = formPart<kit::PushButton>(*page, QStringLiteral("TransparentPushButton_2"));
    QVERIFY(page->findChild<TranslationPanel *>()->isAncestorOf(next));
    QVERIFY(!formPart<QFrame>(*page, QStringLiteral("frame_next"))->isVisibleTo(page.get()));
    // Takes the centre of a widget in the page's coordinates, so widgets with different parents
    // can be compared and a button and a box of different heights still count as one row.
    const auto rowOf = [&page](const char *name) {
        QWidget *w = formPart<QWidget>(*page, QString::fromLatin1(name));
        return w->mapTo(page.get(), w->rect().center()).y();
    };
    QCOMPARE(rowOf("TransparentPushButton_2"), rowOf("ComboBox_12"));
    QVERIFY(rowOf("ComboBox_12") < rowOf("ComboBox_9"));
    QVERIFY(rowOf("ComboBox_9") < rowOf("ComboBox_14"));
    QCOMPARE(rowOf("PushButton_16"), rowOf("ComboBox_14"));
    QVERIFY(formPart<QFrame>(*page, QStringLiteral("frame_5"))->isAncestorOf(formPart<QWidget>(*page, QStringLiteral("PushButton_16"))));
    QVERIFY(rowOf("ComboBox_14") < rowOf("CheckBox_4"));
    QCOMPARE(rowOf("CheckBox_4"), rowOf("PrimaryPushButton_2"));
    // The four-step workbench too goes on to the export.
    next->click();
    QCOMPARE(formPart<QStackedWidget>(*page, QStringLiteral("stackedWidget"))->currentIndex(),
             VideoView::page_index(QStringLiteral("video_out")));
}

// A glossary deleted or added in the library moves the others; the record names its choice by id.
void TestVideoViewTranslate::glossaryIsRememberedById()
{
    // An older record holds the glossary's position.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // A value above zero is read as a position: entry 2 of the list is 科技.
    auto page = loadedPage(2, {}, {{"selectid2", 2}});
    auto *glossary = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_12"));
    QCOMPARE(glossary->currentText(), QStringLiteral("科技"));
    QCOMPARE(page->findChild<TranslationPanel *>()->glossary(), QStringLiteral("算力=Computing Power"));
    // A choice is stored by the glossary's id, negated: never read as a position.
    glossary->setCurrentIndex(1);
    QCOMPARE(page->findChild<TranslationPanel *>()->glossary(), QStringLiteral("甲方=Party A"));
    glossary->setCurrentIndex(2);
    glossary->setCurrentIndex(0);
    // Choosing positions 1, 2 and 0 stores -7, -9 and 0. The sign tells an id from the older
    // positions, and 0 means 无 in both readings.
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid2")),
             (QList<QVariantList>{{QStringLiteral("vid-1"), QStringLiteral("selectid2"), qint64(-7)},
                                  {QStringLiteral("vid-1"), QStringLiteral("selectid2"), qint64(-9)},
                                  {QStringLiteral("vid-1"), QStringLiteral("selectid2"), qint64(0)}}));
    // The page goes before its draft folder is deleted, so it no longer works on files that are
    // being removed.
    page.reset();

    // The first glossary is gone: the stored id still finds its own entry.
    appglobal.shuyukulist.removeAt(1);
    m_s->tmp.remove();
    // With 影视 gone, 科技 has moved from position 2 to 1. The stored -9 is looked up as id 9 and
    // still finds it.
    auto reopened = loadedPage(2, {}, {{"selectid2", -9}});
    QCOMPARE(formPart<kit::ComboBox>(*reopened, QStringLiteral("ComboBox_12"))->currentText(), QStringLiteral("科技"));
    reopened.reset();
    m_s->tmp.remove();
    // The list now has positions 0 and 1 only, so the old-style 2 lies past its end and the box
    // falls back to 无 instead of picking a neighbour.
    auto beyond = loadedPage(2, {}, {{"selectid2", 2}});
    QCOMPARE(formPart<kit::ComboBox>(*beyond, QStringLiteral("ComboBox_12"))->currentText(), QStringLiteral("无"));
    beyond.reset();
    m_s->tmp.remove();
    // Now 科技 is removed too. Id 9 matches no entry, so the choice falls back to 无 and the panel
    // hands out an empty glossary.
    appglobal.shuyukulist.removeAt(1);
    auto gone = loadedPage(2, {}, {{"selectid2", -9}});
    QCOMPARE(formPart<kit::ComboBox>(*gone, QStringLiteral("ComboBox_12"))->currentText(), QStringLiteral("无"));
    QCOMPARE(gone->findChild<TranslationPanel *>()->glossary(), QString());
}

void TestVideoViewTranslate::promptDialogStoresOnlyAChange()
{
    auto page = loadedPage(1);
    auto *button = formPart<kit::PushButton>(*page, QStringLiteral("PushButton_15"));
    // First case: the dialog is confirmed with the text it was offered. Storing it would pin
    // today's default, and a later change of the default would no longer reach the user.
    m_prompt.text = QStringLiteral("翻译成[目标语言]。");
    button->click();
    QCOMPARE(m_prompt.shownPrompt, QStringLiteral("翻译成[目标语言]。"));
    QVERIFY(!storedText(settingkeys::trans_prompt));
    m_prompt.confirm = false;
    button->click();
    QVERIFY(!storedText(settingkeys::trans_prompt));
    m_prompt.confirm = true;
    // The surrounding blanks are part of the check: panel and setting must both hold the trimmed
    // text.
    m_prompt.text = QStringLiteral("  口语化地翻译成[目标语言]  ");
    button->click();
    QCOMPARE(page->findChild<TranslationPanel *>()->prompt(), QStringLiteral("口语化地翻译成[目标语言]"));
    QCOMPARE(storedText(settingkeys::trans_prompt), std::optional<QString>(QStringLiteral("口语化地翻译成[目标语言]")));
}

// The working file after a job, byte for byte: translation over source, CR LF, no final break;
// a row with one text gives a one-line block, a row with none an empty line.
void TestVideoViewTranslate::workingFileBytes()
{
    auto page = loadedPage(4);
    // Column 0 is the source, 1 the translation, 2 the start time. The two typed times show how
    // the file writes them: "00:01:02.5" becomes "00:01:02,5" without padding, and "00:01:03"
    // gains ",000". The end times stay as they were, even where they now lie before the start.
    page->table()->item(0, 2)->setText(QStringLiteral("00:01:02.5"));
    page->table()->item(1, 2)->setText(QStringLiteral("00:01:03"));
    page->table()->item(2, 0)->setText(QString());
    page->table()->item(3, 0)->setText(QString());
    chooseTarget(*page);
    // Unticked, the answer comes as one whole batch, which is the form queued below; ticked, the
    // client asks for a stream.
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_5"))->setChecked(false);
    // Rows without a source are not sent; the client wants every translation filled: rows 1 and 3
    // are blanked afterwards, row 2 gets a translation by hand.
    m_server->enqueue(kPath, ChatServer::chatAnswer(answerText({0, 1})));
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    // Checked with no event loop in between: the click itself must set the busy state, or a second
    // click could start another job.
    QVERIFY(page->page_busy());
    QVERIFY(!formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->isHidden());
    QVERIFY(!formPart(*page, QStringLiteral("frame_8"))->isEnabled());
    waitIdle(*page);
    QCOMPARE(page->subtitle_file(), std::optional<QString>(page->working_file(VideoView::Source::Trans)));
    QVERIFY(page->source_flag(VideoView::Source::Trans));
    page->table()->item(1, 1)->setText(QString());
    page->table()->item(2, 1)->setText(QStringLiteral("译文2"));
    page->table()->item(3, 1)->setText(QString());
    waitSaved(*page);
    // Blocks are numbered from 1 while rows count from 0. Row 0 has both texts, row 1 only its
    // source, row 2 only its translation, and row 3 neither, so the file ends right after the line
    // break of its time line.
    QCOMPARE(QString::fromUtf8(readFile(page->working_file(VideoView::Source::Trans))),
             QStringLiteral("1\r\n00:01:02,5 --> 00:00:01,900\r\n译文0\r\nline 0\r\n\r\n"
                            "2\r\n00:01:03,000 --> 00:00:02,900\r\nline 1\r\n\r\n"
                            "3\r\n00:00:03,000 --> 00:00:03,900\r\n译文2\r\n\r\n"
                            "4\r\n00:00:04,000 --> 00:00:04,900\r\n"));
    QCOMPARE(page->rows()[0].translation, std::optional<QString>(translationOf(0)));
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("更新已保存")));
    QCOMPARE(ChatServer::sentRows(m_server->requests().at(0)).model, QStringLiteral("deepseek-chat"));
}

void TestVideoViewTranslate::skipSendsExactlyTheUntranslatedRows_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("whole batch") << false;
    QTest::newRow("streamed") << true;
}

// Skipping sends one request with exactly the rows without a translation; the progress counts
// the rows sent, not the table's.
void TestVideoViewTranslate::skipSendsExactlyTheUntranslatedRows()
{
    QFETCH(bool, stream);
    // The two untranslated rows, 2 and 7, lie apart with translated ones before, between and after
    // them, so sending a range from the first to the last would be noticed.
    auto page = loadedPage(10, {0, 1, 3, 4, 5, 6, 8, 9});
    chooseTarget(*page);
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_5"))->setChecked(stream);
    m_server->enqueue(kPath, stream ? streamed(answerText({2, 7})) : ChatServer::chatAnswer(answerText({2, 7})));
    QSignalSpy progress(&signalBus, &MainSignalBus::taskbarProgress);
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    waitIdle(*page);

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    // The rows travel under their table numbers, not renumbered to 0 and 1; that is how an answer
    // finds its way back to the right row.
    QCOMPARE(ChatServer::sentRows(requests[0]).rows, (QList<int>{2, 7}));
    QCOMPARE(ChatServer::sentRows(requests[0]).texts, (QStringList{source(2), source(7)}));
    for (int r = 0; r < 10; ++r)
        QCOMPARE(cell(*page, r, 1), r == 2 || r == 7 ? translationOf(r) : QStringLiteral("旧%1").arg(r));
    // The file is written some time after the job has ended, so this polls instead of reading
    // once.
    QTRY_VERIFY(readFile(page->working_file(VideoView::Source::Trans)).contains(translationOf(7).toUtf8() + "\r\n" + source(7).toUtf8()));
    QList<int> percents;
    for (const QList<QVariant> &args : progress)
        percents << args.first().toInt();
    // Streamed, the first of two rows gives 50 and the second 100, and the end of the job reports
    // 100 once more. A whole batch reports only its end. Counted against the table's ten rows, the
    // first step would be 10.
    QCOMPARE(percents, stream ? (QList<int>{50, 100, 100}) : (QList<int>{100}));
}

// A streamed row is taken only for a row this job sent and with the text it was sent with.
void TestVideoViewTranslate::streamedRowsMustMatchWhatWasSent()
{
    auto page = loadedPage(4, {0});
    chooseTarget(*page);
    // Every attempt gets the same answer: the row with another text never counts.
    m_server->setDefault(kPath, streamed(answerText({1, 2, 3, 0}, {{2, QStringLiteral("line 3")}})));
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    waitIdle(*page);
    QCOMPARE(cell(*page, 0, 1), QStringLiteral("旧0"));
    QCOMPARE(cell(*page, 1, 1), translationOf(1));
    QCOMPARE(cell(*page, 2, 1), QString());
    QCOMPARE(cell(*page, 3, 1), translationOf(3));
    // The job ends as failed because row 2 never got a valid translation, yet the good rows 1 and
    // 3 keep theirs.
    QCOMPARE(m_s->sink.title, QStringLiteral("翻译异常"));
    QVERIFY2(m_s->sink.content.contains(QStringLiteral("回答缺少部分字幕的译文")), qPrintable(m_s->sink.content));
}

// The rows a run selects as they arrive do not seek the paused video: each seek left the window
// unpainted until the next input event. (The player is a fake: the repaint itself is not seen here,
// only that no seek is asked for while the progress text and the rows move on.)
void TestVideoViewTranslate::runSelectsRowsWithoutSeekingTheVideo()
{
    auto page = loadedPage(8);
    chooseTarget(*page);
    // At 60 ms a piece, the timer below, which looks every 10 ms, gets to see the states in
    // between and not just the result.
    m_server->enqueue(kPath, streamed(answerText({0, 1, 2, 3, 4, 5, 6, 7}), 60));
    const testsupport::FakeMediaPlayer &video = player(*page);
    // Loading the page may already have asked for seeks, so only the growth from here on is
    // counted.
    const qsizetype seeks = video.requested.size();
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    QVERIFY(page->page_busy());
    QStringList shown;
    QList<int> translated;
    qsizetype seeks_in_run = 0;
    QTimer look;
    QEventLoop loop;
    // Each look at a busy page notes the seeks so far, the progress text and the number of
    // translated rows, the last two only when they differ from the look before. Seeks are read
    // only while the page is busy, so one asked for after the end does not count.
    connect(&look, &QTimer::timeout, &loop, [&] {
        if (!page->page_busy())
            return loop.quit();
        seeks_in_run = video.requested.size() - seeks;
        const QString text = loadtext(*page)->BodyLabel->text();
        if (shown.isEmpty() || shown.last() != text)
            shown << text;
        int rows = 0;
        for (int r = 0; r < 8; ++r)
            rows += cell(*page, r, 1).isEmpty() ? 0 : 1;
        if (translated.isEmpty() || translated.last() != rows)
            translated << rows;
    });
    look.start(10);
    // Ends the loop if the job hangs; the check for an idle page right after it then fails instead
    // of the test waiting forever.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(!page->page_busy());
    // Three different texts and three different row counts prove that the looks fell inside a
    // moving run. Without them, zero seeks could simply mean that nothing was observed.
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(u'|')));
    QVERIFY(translated.size() >= 3);
    QCOMPARE(seeks_in_run, 0);
    QCOMPARE(cell(*page, 7, 1), translationOf(7));
}

void TestVideoViewTranslate::retranslationChecksBeforeClearing_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QString>("shown");
    // Without a target the refusal is a warning toast and no message box, so the text expected in
    // the sink is empty; without a key it is the box that speaks.
    QTest::newRow("no target") << 0 << true << QString();
    QTest::newRow("no key") << kEnglish << false << QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey");
}

// A start that is refused leaves every translation where it was.
void TestVideoViewTranslate::retranslationChecksBeforeClearing()
{
    QFETCH(int, target);
    QFETCH(bool, key);
    QFETCH(QString, shown);
    auto page = loadedPage(3, {0, 1, 2});
    page->up_subcachepath();  // the rows hold a translation
    waitSaved(*page);
    chooseTarget(*page, target);
    // With the box unticked, a job translates all the rows anew and clears the old translations
    // first. That makes the order visible: a check made after the clearing would leave empty
    // cells.
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_4"))->setChecked(false);
    if (!key)
        RegWindowSettings.setValueDecode(QStringLiteral("deepseekapi"), QString());
    // Emptied so that the "no target" row, which expects an empty text, really shows that this
    // click opened no message box.
    m_s->sink.content.clear();
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    QVERIFY(!page->page_busy());
    QCOMPARE(m_s->sink.content, shown);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cell(*page, r, 1), QStringLiteral("旧%1").arg(r));
        QCOMPARE(page->rows()[r].translation, std::optional<QString>(QStringLiteral("旧%1").arg(r)));
    }
    QCOMPARE(m_server->requests().size(), 0);
    if (target == 0)
        QVERIFY(m_s->main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("请选择翻译的目标语言")));
}

// "带全文" sends the source texts as the table holds them when the job starts.
void TestVideoViewTranslate::fullTextIsTakenAtTheStart()
{
    auto page = loadedPage(2);
    {
        // With the table's signals blocked, its listeners do not hear of this edit. The new text
        // can reach the request only if the job reads the table itself at the start.
        const QSignalBlocker quiet(page->table());
        page->table()->item(1, 0)->setText(QStringLiteral("edited[shuyubiao]"));
    }
    chooseTarget(*page, kEnglish);
    // The glossary and the language reach their placeholders in the user's prompt and in the
    // reference text as well.
    formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_12"))->setCurrentIndex(1);
    m_prompt.confirm = true;
    // Puts both placeholders into the user's prompt a second time, beside the one it already has
    // for the language, and goes through the dialog below so that the panel takes it over.
    m_prompt.text = page->findChild<TranslationPanel *>()->prompt() + QStringLiteral("参考[shuyubiao]，译成[目标语言]");
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_15"))->click();
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_5"))->setChecked(false);
    m_server->enqueue(kPath,
                      ChatServer::chatAnswer(answerText({0, 1}, {{1, QStringLiteral("edited[shuyubiao]")}})));
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    waitIdle(*page);
    const testsupport::SentRows request = ChatServer::sentRows(m_server->requests().at(0));
    QVERIFY2(request.system.endsWith(QStringLiteral("\n\n# 全文参考\nline 0edited甲方=Party A")),
             qPrintable(request.system));
    QVERIFY(request.system.contains(QStringLiteral("\"text\": \"原文\",")));
    QVERIFY(request.system.contains(QStringLiteral("翻译成英语。参考甲方=Party A，译成英语")));
    QVERIFY(!request.system.contains(QStringLiteral("[shuyubiao]")));
}

// With both clients made, a stop reaches only the running one, and the step stays busy until
// that one has ended.
void TestVideoViewTranslate::stopEndsOnlyTheRunningClient()
{
    auto page = loadedPage(3);
    chooseTarget(*page);
    auto *vendors = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_10"));
    // A local job without a model server fails at once, leaving its client made and idle.
    vendors->setCurrentIndex(1);
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    waitIdle(*page);
    // The local client outlives its failed job. With it still there, the stop further down has two
    // clients to choose from.
    QVERIFY(page->findChild<TranslationPanel *>()->step()->local_worker());
    QCOMPARE(m_s->sink.title, QStringLiteral("翻译异常"));
    QTRY_VERIFY(!page->findChild<TranslationPanel *>()->step()->local_worker()->isRunning());

    vendors->setCurrentIndex(0);
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_4"))->setChecked(true);
    m_server->enqueue(kPath, streamed(answerText({0, 1, 2}), 150));
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton_2"))->click();
    QVERIFY(page->page_busy());
    // Stopping only makes sense once the request has reached the server; before that, there might
    // be no running answer to interrupt.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), 5000);
    m_s->main.clearToasts();
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->click();
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->text(), QStringLiteral("正在停止"));
    QVERIFY(page->page_busy());
    waitIdle(*page);
    // The page can be idle before the thread has ended. Waiting for the thread, and then 100 ms
    // more for its last queued signals, gives a second stop notice the chance to show up before
    // they are counted.
    QVERIFY(page->findChild<TranslationPanel *>()->step()->online_worker()->wait(5000));
    QTest::qWait(100);
    QCOMPARE(m_s->main.toasts().count(QStringLiteral("已停止翻译")), 1);
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->text(), QStringLiteral("停止翻译"));
    QVERIFY(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_17"))->isHidden());
}

// The user splits a row and clears the translations: reopened, the draft shows the rows as the
// user left them, every translation empty.
void TestVideoViewTranslate::clearTranslations()
{
    auto page = loadedPage(2, {0, 1});
    page->up_subcachepath();
    waitSaved(*page);  // the save is written off the page's thread
    const QVariantMap split{
        {"row", 1},
        {"part1", QVariantMap{{"text", "line"}, {"translation", "旧"}, {"start_ms", 2000}, {"end_ms", 2400}}},
        {"part2", QVariantMap{{"text", " 1"}, {"translation", "1"}, {"start_ms", 2400}, {"end_ms", 2900}}}};
    page->table()->hover_widget->current_row = 1;
    // The split is announced by signal first and then applied to the table; after both, the page
    // must count three rows.
    emit page->table()->cut_srt_data(split);
    page->table()->_up_cut_data(split);
    QCOMPARE(page->rows().size(), 3);
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_16"))->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("确定要清空所有译文吗？"));
    QCOMPARE(cell(*page, 0, 1), QString());
    // A cleared row holds an empty text, which is not the same as holding none: the optional must
    // have a value.
    QCOMPARE(page->rows()[1].translation, std::optional<QString>(QString()));
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("已成功清空所有译文")));
    waitSaved(*page);

    page.reset();
    // Opened by hand from the same folder, not through loadedPage(), which would write a new draft
    // over the one whose content is being checked.
    const QVariantMap record = videoRecord(m_s->tmp.filePath(QStringLiteral("draft")));
    auto again = makePage(m_s->main, record);
    again->show();
    open(*again, record);
    QCOMPARE(again->table()->rowCount(), 3);
    QCOMPARE(texts(again->rows()), (QStringList{"line 0", "line", " 1"}));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(cell(*again, r, 1), QString());
    page = std::move(again);

    // With no rows left, clearing gives only the notice that there is nothing to clear.
    page->_clear_tables();
    m_s->main.clearToasts();
    page->findChild<TranslationPanel *>()->_clear_translate();
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("当前表格没有内容可清空")});
}

void TestVideoViewTranslate::noticesShowOutsideTextAsWritten()
{
    auto page = loadedPage(1);
    // Error texts can come from a server or a model. The exact comparison shows that the tags
    // arrive unchanged, neither removed nor escaped on the way.
    const QString text = QStringLiteral("<b>模型</b> <a href=\"x\">出错</a>");
    page->findChild<TranslationPanel *>()->_trans_error_occurred(text);
    QCOMPARE(m_s->sink.title, QStringLiteral("翻译异常"));
    QCOMPARE(m_s->sink.content, text);
    emit proofreadPanel(*page)->step().ended(StepController::End::Failed, text);
    QCOMPARE(m_s->sink.title, QStringLiteral("校对失败"));
    QCOMPARE(m_s->sink.content, text);
}

// 5 rows in batches of 2: three requests, the corrected rows tinted and saved.
void TestVideoViewTranslate::proofreadingBatchesAndTints()
{
    auto page = loadedPage(5);
    page->table()->item(0, 0)->setText(QStringLiteral("line 0，"));
    auto *batch = formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_5"));
    // A spin box raises a value below its minimum to that minimum, so the lower bound has to go
    // down before 2 can be set.
    batch->setMinimum(1);
    batch->setValue(2);
    // One answer per batch, in order: rows 0 and 1, rows 2 and 3, then row 4 alone. The empty one
    // in the middle must not end the job.
    m_server->enqueue(kPath, corrections({{1, QStringLiteral("Line one.")}}));
    m_server->enqueue(kPath, corrections({}));
    m_server->enqueue(kPath, corrections({{4, QStringLiteral("Line four.")}}));
    m_prompt.text = QStringLiteral("去掉口语词");
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_7"))->click();
    QCOMPARE(m_prompt.runs, 1);
    QVERIFY(page->page_busy());
    QVERIFY(!formPart(*page, QStringLiteral("frame"))->isEnabled());
    // The start button stands in the options row a run disables, the stop button outside it.
    QVERIFY(formPart(*page, QStringLiteral("frame"))->isAncestorOf(formPart(*page, QStringLiteral("PushButton_7"))));
    QVERIFY(!formPart<kit::PushButton>(*page, QStringLiteral("PushButton_6"))->isHidden());
    QVERIFY(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_6"))->isEnabled());
    waitIdle(*page);

    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(ChatServer::sentRows(requests[0]).rows, (QList<int>{0, 1}));
    QCOMPARE(ChatServer::sentRows(requests[0]).texts.first(), QStringLiteral("line 0"));
    QCOMPARE(ChatServer::sentRows(requests[2]).rows, (QList<int>{4}));
    QCOMPARE(ChatServer::sentRows(requests[0]).model, QStringLiteral("deepseek-chat"));
    QCOMPARE(cell(*page, 1, 0), QStringLiteral("Line one."));
    QCOMPARE(cell(*page, 4, 0), QStringLiteral("Line four."));
    QCOMPARE(page->table()->item(1, 0)->background().color(), kTint);
    QCOMPARE(page->table()->item(4, 0)->background().color(), kTint);
    // Row 2 was sent but not corrected, so it has no brush at all. The tint marks changes, not
    // rows that were looked at.
    QVERIFY(page->table()->item(2, 0)->background().style() == Qt::NoBrush);
    QCOMPARE(page->rows()[4].text, QStringLiteral("Line four."));
    QTRY_VERIFY(readFile(page->working_file(VideoView::Source::Asr)).contains("Line four."));
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("校对完毕！")));
    // Confirming the dialog also stores its prompt, and the job its batch size, as the values to
    // offer next time.
    QCOMPARE(storedText(settingkeys::correct_prompt), std::optional<QString>(QStringLiteral("去掉口语词")));
    QCOMPARE(settingInt(settingkeys::trans_batch_size), 2);
    QVERIFY(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_6"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("frame"))->isEnabled());
}

void TestVideoViewTranslate::proofreadingSendsNoGlossaryPlaceholder()
{
    auto page = loadedPage(1);
    m_server->enqueue(kPath, corrections({}));
    m_server->enqueue(kPath, corrections({}));
    // Position 0 is 无 with empty content: the placeholder in the prompt must still be replaced,
    // here by nothing, and not be sent as written. The second run takes position 1 and must send
    // that glossary's content.
    m_prompt.glossary = 0;
    proofreadPanel(*page)->start();
    waitIdle(*page);
    m_prompt.glossary = 1;
    proofreadPanel(*page)->start();
    waitIdle(*page);
    const auto requests = m_server->requests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(!ChatServer::sentRows(requests[0]).system.contains(QStringLiteral("[shuyubiao]")));
    QVERIFY(ChatServer::sentRows(requests[1]).system.contains(QStringLiteral("甲方=Party A")));
}

void TestVideoViewTranslate::proofreadingStopKeepsEarlierBatches()
{
    auto page = loadedPage(4);
    auto *batch = formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_5"));
    batch->setMinimum(1);
    batch->setValue(2);
    m_server->enqueue(kPath, corrections({{0, QStringLiteral("Line zero.")}}));
    // The second answer comes slowly, piece by piece.
    ScriptedReply slow = corrections({{3, QStringLiteral("Line three.")}});
    // Cut into pieces of 8 bytes at 100 ms each, a body of 400 bytes would take about five
    // seconds, which leaves time to press stop while it is still arriving.
    for (qsizetype i = 0; i < slow.body.size(); i += 8)
        slow.chunks << slow.body.mid(i, 8);
    slow.chunkDelayMs = 100;
    m_server->enqueue(kPath, slow);
    proofreadPanel(*page)->start();
    // The first correction in the table shows that batch one is finished, so the stop below falls
    // into the second.
    QTRY_COMPARE_WITH_TIMEOUT(cell(*page, 0, 0), QStringLiteral("Line zero."), 10000);
    formPart<kit::PushButton>(*page, QStringLiteral("PushButton_6"))->click();
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_6"))->text(), QStringLiteral("正在停止"));
    QVERIFY(page->page_busy());
    waitIdle(*page);
    QTRY_VERIFY_WITH_TIMEOUT(!proofreadPanel(*page)->step().online_worker()->isRunning(), 10000);
    QTest::qWait(100);
    // Row 3 belongs to the batch that was cut off, so its correction must not arrive, not even
    // late; row 0 from the batch before stays and is saved.
    QCOMPARE(cell(*page, 3, 0), source(3));
    QCOMPARE(m_s->main.toasts().count(QStringLiteral("已停止校对")), 1);
    QVERIFY(!m_s->main.toasts().contains(QStringLiteral("校对完毕！")));
    QTRY_VERIFY(readFile(page->working_file(VideoView::Source::Asr)).contains("Line zero."));
}

// Each step of the pivot brings its own page into view, and the workbench looks different for
// each; the pictures are saved when VESK_SCREENSHOT_DIR names a folder.
void TestVideoViewTranslate::eachStepShowsItsOwnPage()
{
    auto page = loadedPage(6, {0, 1, 2});
    auto *steps = formPart<QStackedWidget>(*page, QStringLiteral("stackedWidget"));
    QList<QWidget *> shown;
    QList<QImage> pictures;
    for (const QString &key : {QStringLiteral("video_asr"), QStringLiteral("video_trans"), QStringLiteral("video_dub"),
                               QStringLiteral("video_out")}) {
        page->_set_pivot_item(key);
        QWidget *step = steps->currentWidget();
        // The list holds the pages of the steps before, so two steps that lead to the same page
        // are caught, and the message names the second one.
        QVERIFY2(!shown.contains(step), qPrintable(key));
        shown << step;
        QTRY_VERIFY(step->isVisible());
        const QImage picture = page->grab().toImage();
        // Images are compared by content. Different page widgets that look alike would pass the
        // check above but not this one.
        QVERIFY2(!pictures.contains(picture), qPrintable(key));
        pictures << picture;
        testsupport::saveThemedScreenshots(*page, QStringLiteral("videoview-") + key);
    }
}

// Supplies main() with the application object and runs the private slots. The moc file included
// after it is needed because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestVideoViewTranslate)
#include "tst_videoviewtranslate.moc"
