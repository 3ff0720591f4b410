// The script alignment page: a typed script aligned to speech through the stand-in engine, the
// earlier result kept when a new alignment fails, and the start's questions and script dialog.
#include "views/subtitlepagefixture.h"

#include "bus/subtitlesbus.h"
#include "component/tables/subtablewidget.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/screenshot.h"
#include "utils/records/draftfiles.h"
#include "views/subtitles/mediaalignview.h"
#include "views/subtitles/mediatoalign.h"
#include "widgets/emptyview.h"

#include "kit/combobox.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace pagefixture;
using asrviewfixture::gridTexts;
using asrviewfixture::readFile;
using asrviewfixture::srtOf;
using asrviewfixture::writeFile;
using testsupport::formPart;

namespace {

// Upper limit for one engine run. The QTRY macros poll and go on as soon as the condition holds,
// so the two minutes are spent in full only when a job hangs.
constexpr int kJobMs = 120000;

}  // namespace

// Each test builds its own PageSession, opens the page on a fresh draft and presses the panel's
// start button. The fixture's dialogs and sink answer in place of a user, and the outcome is read
// from the grid, the files in the draft folder, the toasts and the section bus. Only the speech
// jobs are shared between tests, so anything else that is global, such as the environment or the
// backend setting, has to be put back.
class TestMediaToAlign : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { jobs.setUp(); }
    void cleanupTestCase() { jobs.tearDown(); }
    // Qt Test calls this after each test function and each data row, also when a check has failed
    // and returned early. The variable belongs to the whole process, so without this a forced
    // crash would carry over into the next alignment.
    void cleanup() { qunsetenv("VESK_ENGINE_FAIL"); }

    // A script the recognition shares nothing with changes nothing; the recognised text in capitals
    // (runs of the same length) replaces every character.
    void alignsATypedScript()
    {
        PageSession s;
        const Draft draft = speechDraft(s);
        auto page = open<MediaToAlign>(s.main, draft);
        MediaAlignView &view = *page->_MediaAlignView;
        QTest::qWait(400);
        QCOMPARE(view.script_button()->text(), QStringLiteral("添加文稿"));
        view.transcription_panel()->ComboBox_3->setCurrentIndex(1);
        view.transcription_panel()->CompactSpinBox->setValue(50);
        // Both spies exist before the click because a QSignalSpy records only what is emitted
        // after it was made.
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        QSignalSpy counts(&subtitlesBus, &SectionSignalBus::upsrtcount);
        // The surrounding blanks and the line break are trimmed before the script is stored: the
        // file checked below holds the single byte "0".
        s.dialogs.typed = QStringLiteral("  0\n");
        view.transcription_panel()->PrimaryPushButton->click();
        QCOMPARE(s.dialogs.textConfig.value("content").toString(), QString());  // no script yet
        QVERIFY(view.job_running());
        QCOMPARE(readFile(view.script_file()), QByteArray("0"));
        QCOMPARE(view.script_button()->text(), QStringLiteral("编辑文稿"));
        // The payload is what the page hands to the engine. The script travels as a file path, not
        // as text, and the 50 set in the spin box has to arrive as duanmaxcount.
        const QVariantMap payload = view.transcription_panel()->step().asr().payload;
        QCOMPARE(payload.value("align_state").toBool(), true);
        QCOMPARE(payload.value("align_text_file").toString(), view.script_file());
        QCOMPARE(payload.value("duanmaxcount").toInt(), 50);
        QCOMPARE(payload.value("srt_state").toBool(), true);
        QCOMPARE(view.transcription_panel()->step().asr().run_title, QStringLiteral("对齐文稿"));
        QVERIFY(!formPart<QFrame>(view, "frame_3")->isEnabled());  // the script button with it
        QCOMPARE(view.transcription_panel()->PushButton_5->text(), QStringLiteral("停止匹配"));
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        // The end of the job and the appearance of the table are awaited separately, because the
        // card may still be hidden at the moment job_running turns false.
        QTRY_VERIFY_WITH_TIMEOUT(!formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden(), 5000);
        const QStringList recognised = gridTexts(view);
        QVERIFY(!recognised.isEmpty());
        // Guards the second half of the test. If the recognition held no lower-case letter, its
        // upper-case copy would be identical and the later comparison would pass without the
        // script having replaced anything.
        QVERIFY2(recognised.join(QString()).contains(QRegularExpression(QStringLiteral("[a-z]"))), qPrintable(recognised.join('|')));
        QCOMPARE(stored.last(), (QVariantList{draft.vid, "status", 1}));
        QCOMPARE(counts.last(), (QVariantList{draft.vid, int(recognised.size())}));

        // The rows become one script without row borders, and the grid must still come back with
        // the old borders. Rows "ab" and "cd" give the script "AB CD" and the expected grid
        // "AB|CD".
        s.dialogs.typed = recognised.join(QLatin1Char(' ')).toUpper();
        view.transcription_panel()->PrimaryPushButton->click();
        QCOMPARE(s.sink.content, QStringLiteral("是否清空已对齐的字幕，重新匹配对齐。"));
        // The dialog opens with the script of the previous run, so a second start edits it instead
        // of beginning from nothing.
        QCOMPARE(s.dialogs.textConfig.value("content").toString(), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts(view).join(QLatin1Char('|')), recognised.join(QLatin1Char('|')).toUpper(), 5000);
        QVERIFY(QFileInfo::exists(view.transcription_file()));

        s.main.clearToasts();
        // The selection of the first row comes through the event loop. Waiting for it, with the
        // toasts cleared, keeps the screenshots the same from run to run.
        QTRY_COMPARE_WITH_TIMEOUT(view.subtitle_table()->currentRow(), 0, 2000);
        testsupport::saveThemedScreenshots(*page, QStringLiteral("mediatoalign"));

        // Reopened: the script and the aligned rows as they were left.
        const QStringList rows = gridTexts(view);
        // The first page is destroyed before the second opens, so the second can show only what
        // was stored with the draft. The reference view is invalid from here on; rows and
        // recognised are copies and stay usable.
        page.reset();
        const auto again = open<MediaToAlign>(s.main, draft);
        QTRY_COMPARE_WITH_TIMEOUT(gridTexts(*again->_MediaAlignView), rows, 3000);
        QCOMPARE(again->_MediaAlignView->script(), recognised.join(QLatin1Char(' ')).toUpper());
    }

    // A new alignment that fails leaves the earlier result on screen and on disk.
    void failedAlignmentKeepsTheEarlierResult()
    {
        PageSession s;
        const Draft draft = speechDraft(s);
        const QString result = QDir(draft.draftdir).filePath(draftfiles::asr_subtitle);
        const QByteArray earlier = srtOf({QStringLiteral("earlier aligned line")});
        // Written before the page opens, since the page picks up the earlier result while loading.
        // The wait for one row below confirms that it did.
        writeFile(result, earlier);
        const auto page = open<MediaToAlign>(s.main, draft);
        MediaAlignView &view = *page->_MediaAlignView;
        QTRY_COMPARE_WITH_TIMEOUT(view.subtitle_table()->rowCount(), 1, 3000);
        qputenv("VESK_ENGINE_FAIL", "crash");
        s.dialogs.typed = QStringLiteral("hello world");
        view.transcription_panel()->PrimaryPushButton->click();
        QCOMPARE(s.sink.content, QStringLiteral("是否清空已对齐的字幕，重新匹配对齐。"));
        QVERIFY(view.job_running());
        // Confirming the question to clear has not touched the file: the earlier result stays on
        // disk while the new job is still running.
        QCOMPARE(readFile(result), earlier);
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        // Leaving is refused during a job, which shows as no opentohome signal.
        page->on_backhome();
        QCOMPARE(home.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        QCOMPARE(s.sink.title, QStringLiteral("任务失败"));
        QCOMPARE(gridTexts(view), QStringList{QStringLiteral("earlier aligned line")});
        QVERIFY(!formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden());
        QCOMPARE(readFile(result), earlier);
        // The run's target is a different path from the result file, and a failed run must leave
        // nothing there.
        QVERIFY(!QFileInfo::exists(view.transcription_target()));
        // Edits still go into the result file.
        view.subtitle_table()->item(0, 2)->setText(QStringLiteral("edited line"));
        // Polled because the write may follow the edit of the cell with a delay.
        QTRY_VERIFY(readFile(result).contains("edited line"));
    }

    // The result file and the grid rows each lead to their own question, and with neither the
    // start goes straight to the script. When both exist the file's wording is used, as
    // failedAlignmentKeepsTheEarlierResult shows.
    void startQuestions_data()
    {
        QTest::addColumn<bool>("resultFile");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("question");
        QTest::newRow("result file, empty grid") << true << false << "是否清空已对齐的字幕，重新匹配对齐。";
        QTest::newRow("rows, no file") << false << true << "是否清空表格的字幕，重新匹配对齐。";
        QTest::newRow("neither") << false << false << "";
    }
    // Confirming the question and then cancelling the script leaves everything as it was.
    void startQuestions()
    {
        QFETCH(bool, resultFile);
        QFETCH(bool, rows);
        QFETCH(QString, question);
        PageSession s;
        appglobal.backend = QStringLiteral("cuda");  // no CPU question here
        const Draft draft = speechDraft(s);
        const QString result = QDir(draft.draftdir).filePath(draftfiles::asr_subtitle);
        const auto page = open<MediaToAlign>(s.main, draft);
        MediaAlignView &view = *page->_MediaAlignView;
        QTest::qWait(400);
        // Rows and file are both added after the page has loaded. That is how the grid can have a
        // row without a file, and the file can exist while the grid stays empty.
        if (rows)
            view.subtitle_table()->add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"), QStringLiteral("row"));
        if (resultFile)
            writeFile(result, srtOf({QStringLiteral("kept")}));
        view.transcription_panel()->PrimaryPushButton->click();
        // Put back before the first check, because a failing QCOMPARE returns at once and would
        // leave "cuda" set for the tests that follow.
        appglobal.backend = QStringLiteral("cpu");
        QCOMPARE(s.sink.runs, question.isEmpty() ? 0 : 1);
        QCOMPARE(s.sink.content, question);
        // The script dialog is reached in all three cases. No text was typed for it, so it ends as
        // cancelled, no job starts and no script file is written.
        QCOMPARE(s.dialogs.opened, QStringList{QStringLiteral("InputBox")});
        QVERIFY(!view.job_running());
        QCOMPARE(QFileInfo::exists(result), resultFile);
        QCOMPARE(view.subtitle_table()->rowCount(), rows ? 1 : 0);
        QVERIFY(!QFileInfo::exists(view.script_file()));
    }

    void startWithoutLanguageIsRefused()
    {
        PageSession s;
        // Built by hand with nothing but the audio path, unlike speechDraft, so the draft carries
        // no language. The refusal must come before the script dialog opens.
        const Draft draft = storeDraft(s.tmp.path(), QStringLiteral("media_to_align"), QStringLiteral("文稿匹配字幕"),
                                       {{"audio_path", jobs.speech}});
        const auto page = open<MediaToAlign>(s.main, draft);
        QTest::qWait(400);
        page->_MediaAlignView->transcription_panel()->PrimaryPushButton->click();
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING).last(), QStringLiteral("请选择视频的语种"));
        QVERIFY(s.dialogs.opened.isEmpty());
        QVERIFY(!page->_MediaAlignView->job_running());
    }

private:
    Draft speechDraft(const PageSession &s) const { return jobs.draft(s, QStringLiteral("media_to_align"), QStringLiteral("文稿匹配字幕")); }

    // Set up once in initTestCase and used by the tests through speechDraft, so no draft can be
    // made before that.
    SpeechJobs jobs;
};

QTEST_MAIN(TestMediaToAlign)
#include "tst_mediatoalign.moc"
