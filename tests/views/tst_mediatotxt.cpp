// The media-to-text page: a text transcription through the stand-in engine, the transcript kept
// when a new run brings nothing, proofreading chunk by chunk through the chat test server,
// saving (and a save that fails), the unsaved-changes question and reopening.
#include "views/subtitlepagefixture.h"

#include "bus/subtitlesbus.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "server/steps/proofreadstep.h"
#include "support/screenshot.h"
#include "utils/records/draftfiles.h"
#include "utils/web/llmclientthread.h"
#include "views/subtitles/mediatotxt.h"
#include "views/subtitles/mediatxtview.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/combobox.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"

#include <QSignalSpy>

using namespace pagefixture;
using asrviewfixture::readFile;
using asrviewfixture::writeFile;
using testsupport::ChatServer;
using testsupport::formPart;

namespace {

// Limit for runs of the speech engine. Proofreading talks to the local chat server and gets 20
// seconds instead.
constexpr int kJobMs = 120000;

// Builds the JSON a chat model would reply for one corrected row, for example {"result": [{"row":
// 1, "text": "..."}]}. The text is a JSON value and not a string, so that a test can also send a
// wrong type, as answer(3, 123) does.
QString answer(int row, const ojson::Value &text)
{
    ojson::Value list = ojson::Value::array();
    list.append(ojson::Value::object({{"row", row}, {"text", text}}));
    return QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
}

// A well-formed reply with an empty list, which means the chunk stays as it is. It is not a
// failure.
QString noCorrections() { return QStringLiteral("{\"result\": []}"); }

}  // namespace

// The tests go through two kinds of job on the same editor: transcription by the speech engine and
// proofreading by a scripted chat server. They keep comparing three states of the text, namely
// what the editor shows, what saved_text holds and what is on disk, since the question on leaving
// and the recovery after a failure depend on how these differ. Page, session and chat service are
// made anew in each test.
class TestMediaToTxt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { jobs.setUp(); }
    void cleanupTestCase() { jobs.tearDown(); }
    // Runs after every test and data row, even a failed one, so that engine settings made through
    // the environment do not reach the next job.
    void cleanup()
    {
        qunsetenv("VESK_ENGINE_FAIL");
        qunsetenv("VESK_ENGINE_SLOW_MS");
    }

    void transcribesSpeechIntoTheEditor()
    {
        PageSession s;
        const Draft draft = speechDraft(s);
        auto page = open<MediaToTxt>(s.main, draft);
        MediaTxtView &view = *page->_MediaTxtView;
        // The visible hint of the empty view marks the point where the page has loaded and found
        // no transcript.
        QTRY_VERIFY_WITH_TIMEOUT(view.empty_view()->desc->isVisible(), 2000);
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        view.transcription_panel()->PrimaryPushButton->click();
        QVERIFY(view.job_running());
        QCOMPARE(view.transcription_panel()->step().asr().run_title, QStringLiteral("转写文本"));
        QVERIFY(!view.transcription_panel()->PushButton_5->isHidden());
        // Busy: the back button is refused.
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        page->on_backhome();
        QCOMPARE(home.size(), 0);
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING).last(), QStringLiteral("线程正在运行，请停止后再返回。"));

        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        // A job that fails also ends the wait above, so the text of the message box is printed
        // here to show why no transcript came.
        QVERIFY2(view.text_editor()->isVisible(), qPrintable(s.sink.content));
        const QString heard = view.text_editor()->toPlainText().toLower();
        // Either word is enough, in any case, so the check does not hang on the exact wording of
        // the recognition.
        QVERIFY2(heard.contains(QStringLiteral("hello")) || heard.contains(QStringLiteral("test")), qPrintable(heard));
        // A fresh transcript counts as saved at once, so leaving the page right after a run has
        // nothing to ask about.
        QCOMPARE(view.saved_text(), view.text_editor()->toPlainText());
        QVERIFY(QFileInfo::exists(view.transcript_file()));
        // Once the run has succeeded the transcript is at its final path and nothing is left at
        // the target path.
        QVERIFY(!QFileInfo::exists(view.transcript_target()));
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first(), (QVariantList{draft.vid, "status", 1}));
        // This switch tells a text run from a subtitle run: it is false here and true on the
        // alignment page.
        QCOMPARE(view.transcription_panel()->step().asr().payload.value("srt_state").toBool(), false);
        QCOMPARE(view.transcription_panel()->step().asr().payload.value("language").toString(), QStringLiteral("English"));

        s.main.clearToasts();
        testsupport::saveThemedScreenshots(*page, QStringLiteral("mediatotxt"));

        // Reopened, the draft shows the transcript as it was left.
        const QString text = view.text_editor()->toPlainText();
        // Closed first, so the second page can take the transcript only from the draft. The
        // reference view must not be used after this; text is a copy.
        page.reset();
        const auto again = open<MediaToTxt>(s.main, draft);
        QTRY_VERIFY_WITH_TIMEOUT(again->_MediaTxtView->text_editor()->isVisible(), 2000);
        QCOMPARE(again->_MediaTxtView->text_editor()->toPlainText(), text);
    }

    // A new run that fails or is stopped leaves the earlier transcript, on screen and on disk.
    void failedRunKeepsTheEarlierTranscript()
    {
        PageSession s;
        const Draft draft = speechDraft(s);
        const QString file = QDir(draft.draftdir).filePath(draftfiles::txt_subtitle);
        const auto page = openPage(s, draft, "earlier transcript\r\n");
        MediaTxtView &view = *page->_MediaTxtView;
        QVERIFY(view.text_editor()->isVisible());
        // Makes editor and file differ. The checks after the crash can then tell whether the
        // unsaved edit came back or merely the older text from disk.
        view.text_editor()->setPlainText(QStringLiteral("earlier transcript, edited"));
        qputenv("VESK_ENGINE_FAIL", "crash");
        view.transcription_panel()->PrimaryPushButton->click();
        QCOMPARE(s.sink.content, QStringLiteral("已有转写的内容，是否清空？"));
        // The editor is only hidden during the run, while the file keeps its old bytes, even
        // though the question about clearing was confirmed.
        QVERIFY(view.text_editor()->isHidden());
        QCOMPARE(readFile(file), QByteArray("earlier transcript\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        QCOMPARE(s.sink.title, QStringLiteral("任务失败"));
        QVERIFY(view.text_editor()->isVisible());
        QCOMPARE(view.text_editor()->toPlainText(), QStringLiteral("earlier transcript, edited"));
        QCOMPARE(readFile(file), QByteArray("earlier transcript\r\n"));
        QVERIFY(!QFileInfo::exists(view.transcript_target()));

        // Cancelling the question changes nothing and starts nothing.
        s.sink.answer = 0;
        // With the answer set to 0 the question is declined.
        view.transcription_panel()->PrimaryPushButton->click();
        QVERIFY(!view.job_running());
        QCOMPARE(view.text_editor()->toPlainText(), QStringLiteral("earlier transcript, edited"));
    }

    // Three chunks: the first corrected, the second without corrections, the third answered with a
    // text that cannot be used. Every chunk is in the result, with the line breaks between them.
    void proofreadsChunkByChunk()
    {
        PageSession s;
        ChatService chat;
        // Each paragraph ends up as one chunk, as the three requests below confirm. Filling each
        // with a single letter makes a misplaced or lost chunk easy to see.
        const QString a(1001, QLatin1Char('a')), b(1001, QLatin1Char('b')), c(996, QLatin1Char('c'));
        const QString corrected(1001, QLatin1Char('A'));
        // The replies are handed out in the order they are queued, so this order has to match
        // chunks 1, 2 and 3.
        chat.server.enqueue(QStringLiteral("/chat/completions"), ChatServer::chatAnswer(answer(1, corrected)));
        chat.server.enqueue(QStringLiteral("/chat/completions"), ChatServer::chatAnswer(noCorrections()));
        chat.server.enqueue(QStringLiteral("/chat/completions"), ChatServer::chatAnswer(answer(3, 123)));
        const Draft draft = speechDraft(s);
        // The leading spaces and the final line break are there to be trimmed. The blank line
        // after the first paragraph and the single break after the second must survive.
        const auto page = openPage(
            s, draft, (QStringLiteral("  ") + a + QStringLiteral("\r\n\r\n") + b + QStringLiteral("\r\n") + c + QStringLiteral("\r\n")).toUtf8());
        MediaTxtView &view = *page->_MediaTxtView;
        QVERIFY(view.text_editor()->isVisible());
        QStringList progress;
        // The label is read at the moment a chunk is reported, so the overlay has to be up to date
        // by the time this slot runs.
        connect(&view.proofread_panel()->step(), &ProofreadStep::batch_answered, this,
                [&] { progress << view.progress_overlay()->BodyLabel->text(); });
        s.dialogs.typed = QStringLiteral("去掉口语词");
        view.proofread_panel()->PushButton_7->click();
        QCOMPARE(s.dialogs.textConfig.value("title").toString(), QStringLiteral("字幕校对提示词"));
        QVERIFY(!s.dialogs.textConfig.contains("shuyutitlelist"));
        QVERIFY(view.job_running());
        // PushButton_6 is visible only while proofreading runs; it is hidden again at the end of
        // the test.
        QVERIFY(!view.proofread_panel()->PushButton_6->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), 20000);

        const QList<ojson::Value> sent = chat.userMessages();
        QCOMPARE(sent.size(), 3);
        // Rows count from 1 over the whole text, and the reply has to name the same row as its
        // request.
        QCOMPARE(sent[0].value("row").toInt(), 1);
        QCOMPARE(sent[0].value("text").toString(), a);  // trimmed, one item a request
        QCOMPARE(sent[2].value("text").toString(), c);
        QVERIFY(chat.systemPrompt(0).contains(QStringLiteral("去掉口语词")));
        // The percentage is cut to a whole number before it is shown: two of three chunks are
        // 66.67 percent and appear as 66.0. The chunk with the unusable answer counts as well, so
        // the last value is still 100.
        QCOMPARE(progress, (QStringList{"文本校对进度:33.0%", "文本校对进度:66.0%", "文本校对进度:100.0%"}));
        // The third reply carries the number 123 where a string belongs. That costs one error
        // toast and does not stop the run or discard the first correction.
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::ERROR), QStringList{QStringLiteral("文本校对失败")});

        // Only the first chunk changes. The second had no corrections and the third keeps its
        // original text, because its answer could not be used.
        const QString expected = corrected + QStringLiteral("\n\n") + b + QStringLiteral("\n") + c;
        QCOMPARE(view.text_editor()->toPlainText(), expected);
        // The editor works with "\n" and the file with "\r\n". The inner QString is a copy, since
        // replace changes the string it is called on and expected is needed again below.
        QCOMPARE(readFile(view.transcript_file()), QString(expected).replace("\n", "\r\n").toUtf8());
        QVERIFY(s.main.toasts().contains(QStringLiteral("内容已保存")));
        QCOMPARE(view.saved_text(), expected);
        QVERIFY(view.proofread_panel()->PushButton_6->isHidden());
        // The typed prompt is remembered in the settings, so it outlives this page.
        QCOMPARE(RegWindowSettings.getValueDecode(QString::fromLatin1(settingkeys::correct_prompt)).toString(),
                 QStringLiteral("去掉口语词"));
        testsupport::saveThemedScreenshots(*page, QStringLiteral("mediatotxt-proofread"));
    }

    void failedProofreadingLeavesTheText()
    {
        PageSession s;
        ChatService chat;
        testsupport::ScriptedReply busy;
        busy.status = 500;
        busy.body = R"({"error": "busy"})";
        // Set as the default reply and not queued, because the same batch is asked again after
        // each error and a single queued reply would be used up by the first request.
        chat.server.setDefault(QStringLiteral("/chat/completions"), busy);
        const Draft draft = speechDraft(s);
        const QString file = QDir(draft.draftdir).filePath(draftfiles::txt_subtitle);
        const auto page = openPage(s, draft, QStringLiteral("今天天气很好").toUtf8());
        MediaTxtView &view = *page->_MediaTxtView;
        QVERIFY(view.text_editor()->isVisible());
        s.dialogs.typed = QStringLiteral("修正标点");
        view.proofread_panel()->PushButton_7->click();
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), 20000);
        // The failing service is waited out for the batch's whole back-off first.
        QCOMPARE(chat.server.requests().size(), 8);
        QCOMPARE(s.sink.title, QStringLiteral("校对失败"));
        QCOMPARE(view.text_editor()->toPlainText(), QStringLiteral("今天天气很好"));
        QCOMPARE(readFile(file), QStringLiteral("今天天气很好").toUtf8());
    }

    // A transcript that cannot be written is reported, counts as unsaved, and keeps the page open.
    void saveFailureIsShown()
    {
        PageSession s;
        const Draft draft = speechDraft(s);
        const auto page = openPage(s, draft);
        MediaTxtView &view = *page->_MediaTxtView;
        // A directory at that path cannot be opened for writing, which makes the save fail without
        // changing any permissions.
        QVERIFY(QDir().mkpath(view.transcript_file()));  // a folder where the file belongs
        view.text_editor()->setPlainText(QStringLiteral("新的文稿"));
        formPart<kit::PushButton>(view, "PushButton_11")->click();
        QCOMPARE(s.sink.title, QStringLiteral("保存失败"));
        QVERIFY(s.sink.content.startsWith(QStringLiteral("内容保存失败")));
        QVERIFY(!s.main.toasts().contains(QStringLiteral("内容已保存")));
        // The saved text must stay empty after the failure. If it took over the new text, the page
        // would count as saved and going back would lose it.
        QCOMPARE(view.saved_text(), QString());

        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        page->on_backhome();  // "保存" is confirmed, and fails again
        QCOMPARE(home.size(), 0);
        QCOMPARE(view.text_editor()->toPlainText(), QStringLiteral("新的文稿"));
    }

    // An answer of 1 saves and 0 discards. The saved case also shows the conversion of line
    // breaks: the editor's "\n" becomes "\r\n" in the file.
    void backAsksToSaveUnsavedText_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::newRow("保存") << 1 << QByteArray("改过的文稿\r\n第二行");
        QTest::newRow("不保存") << 0 << QByteArray("旧文稿");
    }
    void backAsksToSaveUnsavedText()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, fileAfter);
        PageSession s;
        const Draft draft = speechDraft(s);
        const QString file = QDir(draft.draftdir).filePath(draftfiles::txt_subtitle);
        auto page = openPage(s, draft, "旧文稿");
        QVERIFY(page->_MediaTxtView->text_editor()->isVisible());
        page->_MediaTxtView->text_editor()->setPlainText(QStringLiteral("改过的文稿\n第二行"));
        s.sink.answer = answer;
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        page->on_backhome();
        QCOMPARE(s.sink.content, QStringLiteral("内容还未保存，是否保存？"));
        QCOMPARE(s.sink.yes, QStringLiteral("保存"));
        QCOMPARE(s.sink.cancel, QStringLiteral("不保存"));
        // Both answers leave the page; only the content of the file differs.
        QCOMPARE(home.size(), 1);
        QCOMPARE(readFile(file), fileAfter);

        page.reset();
        // Opened without a transcript argument, so openPage leaves the file alone and the page
        // shows what the first one left behind.
        const auto again = openPage(s, draft);
        QTRY_VERIFY_WITH_TIMEOUT(again->_MediaTxtView->text_editor()->isVisible(), 2000);
        // The editor returns "\n", so the expected file bytes are converted back before comparing.
        QCOMPARE(again->_MediaTxtView->text_editor()->toPlainText().toUtf8(), QByteArray(fileAfter).replace("\r\n", "\n"));
    }

    void editorActions()
    {
        PageSession s;
        const auto page = openPage(s, speechDraft(s));
        MediaTxtView &view = *page->_MediaTxtView;
        // With an empty editor both saving and copying only give a notice, and saving must not
        // create an empty file.
        formPart<kit::PushButton>(view, "PushButton_11")->click();
        formPart<kit::PushButton>(view, "PushButton_10")->click();
        QCOMPARE(s.main.toasts(), (QStringList{"没有可保存的内容", "没有可复制的内容"}));
        QVERIFY(!QFileInfo::exists(view.transcript_file()));
        view.text_editor()->setPlainText(QStringLiteral("一段文字"));
        // Clears the editor at once; the sink's run count of 0 confirms that no question was
        // asked.
        formPart<kit::PushButton>(view, "PushButton_9")->click();
        QCOMPARE(view.text_editor()->toPlainText(), QString());
        QCOMPARE(s.sink.runs, 0);
    }

private:
    // The page of a speech draft, its data loaded: the editor showing `transcript` when one is given.
    std::unique_ptr<MediaToTxt> openPage(PageSession &s, const Draft &draft, const QByteArray &transcript = {})
    {
        // Null and empty are different here. The default argument is null and writes nothing,
        // while an empty but non-null array would create an empty transcript file. The write comes
        // before the page is opened, because the page reads the file while loading.
        if (!transcript.isNull())
            writeFile(QDir(draft.draftdir).filePath(draftfiles::txt_subtitle), transcript);
        auto page = open<MediaToTxt>(s.main, draft);
        // Without a transcript the editor never becomes visible, so there is only a fixed wait.
        // With one, a timeout gives just a warning: QVERIFY returns without a value and cannot be
        // used in a function that returns the page, so callers check the visibility themselves.
        if (transcript.isNull())
            QTest::qWait(400);
        else if (!QTest::qWaitFor([&page] { return page->_MediaTxtView->text_editor()->isVisible(); }, 2000))
            qWarning("the transcript did not come");
        return page;
    }
    Draft speechDraft(const PageSession &s) const { return jobs.draft(s, QStringLiteral("media_to_txt"), QStringLiteral("音视频转文本")); }

    SpeechJobs jobs;
};

// Supplies main(). The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be
// included after it, or its meta-object would be missing at link time.
QTEST_MAIN(TestMediaToTxt)
#include "tst_mediatotxt.moc"
