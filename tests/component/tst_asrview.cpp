// The transcription view's options, the start of a job and how it takes each outcome. The
// engine is not installed here, so every started job fails at once; the real runs are in
// tst_asrviewjob.cpp.
#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/asrviewfixture.h"
#include "component/tables/tablesearchbar.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/seamfakes.h"
#include "utils/media/utils_app.h"
#include "utils/records/payload.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;
using testsupport::formPart;
namespace payload = records::payload::keys;

namespace {

using Change = QList<QVariant>;  // vid, field, value

// QSignalSpy keeps each emission as a list of QVariant. The first two arguments are rebuilt as
// strings so they compare equal to literals such as "v7". The third stays a QVariant, so an
// expected int 1 is compared with the value that was actually sent.
QList<Change> changes(const QSignalSpy &spy)
{
    QList<Change> out;
    for (const QList<QVariant> &call : spy)
        out << Change{call.at(0).toString(), call.at(1).toString(), call.at(2)};
    return out;
}

// Lets the failing job of this program end and its outcome reach the view.
void finishJob(AsrView &view)
{
    // The wait blocks this thread until the worker ends, so the outcome can only be handled once
    // events run again. That is why the next check spins the event loop instead of reading the
    // state once. A failed QVERIFY in a helper leaves the helper, not the calling test.
    QVERIFY(view.transcription_panel()->step().asr().wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), 5000);
}

// A draft whose language (英语) is chosen already, so a start needs no choice that stores it.
QVariantMap englishRecord(const QString &draftdir, const QString &vid = QStringLiteral("vid-1"))
{
    QVariantMap record = draftRecord(draftdir, vid);
    // The value is an index into the language box, where payloadPerOption maps 3 to "English". It
    // is in the record before the view is built, so a spy that counts stored changes stays at
    // zero.
    record.insert(QStringLiteral("selectid2"), 3);
    return record;
}

// Starts a transcription from the start button whose worker is held before its run begins: what
// the test emits for the worker are the reports of this launched run.
void startHeld(AsrView &view)
{
    // The caller must have created a HeldRun for this view's step first; otherwise the click lets
    // the worker run and its own reports mix with the emitted ones. The language must be chosen
    // too, since the placeholder starts nothing.
    view.transcription_panel()->PrimaryPushButton->click();
    QVERIFY(view.job_running());
    QVERIFY(view.transcription_panel()->step().running());
}

}  // namespace

// Qt Test calls init and cleanup around every test function and every data row, so each row gets
// its own session, window, message sink and temporary folder. State that lives outside the
// session, such as appglobal.backend, has to be set and put back by hand.
class TestAsrView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void restoresOptionsWithoutStoring();
    void deviceFollowsTheBackend_data();
    void deviceFollowsTheBackend();
    void languageChoiceIsStored();
    void separationChoiceIsStored_data();
    void separationChoiceIsStored();
    void lineLengthShowsOnlyForCustomLength();

    void payloadPerOption_data();
    void payloadPerOption();
    void placeholderLanguageStartsNothing();
    void confirmationBeforeReplacing_data();
    void confirmationBeforeReplacing();
    void stopAsksWithTheStopText_data();
    void stopAsksWithTheStopText();

    void statusTextsAndProgress();
    void successReplacesTheListAndMarksTheDraft();
    void successWithoutResultFile();
    void failureAndStopGoBackToIdle_data();
    void failureAndStopGoBackToIdle();
    void rowEditsLockedWhileBusy();
    void deleteAndSearchKeys();
    void secondStartWhileBusyIsRefused();
    void recordWithoutDraftFolderHasNoFiles();

private:
    // Only builds a path inside the session's temporary folder; it creates nothing on disk.
    // Different names give drafts that do not share files within one test.
    QString draftDir(const QString &name) { return m_s->tmp.filePath(name); }
    // Held by pointer so that init can replace it and cleanup can destroy it at a fixed moment,
    // rather than when the test object itself ends.
    std::unique_ptr<Session> m_s;
};

void TestAsrView::init()
{
    // Comes first because the work folder set below lies inside this session's temporary folder.
    m_s = std::make_unique<Session>();
    // No CPU notice in these tests; the device list is set where it matters.
    appglobal.backend = QStringLiteral("cuda");
    utils_app.temppath = m_s->tmp.filePath(QStringLiteral("work"));
}

void TestAsrView::cleanup()
{
    // A test's local views are destroyed when its function returns, before cleanup runs, so the
    // main window they were built on is still there while they go. Cleanup also runs after a
    // failed check.
    m_s.reset();
    appglobal.backend = QStringLiteral("cpu");
}

void TestAsrView::restoresOptionsWithoutStoring()
{
    // The spy exists before the view is built, so a store signal sent while the saved options are
    // being put into the controls would be counted as well.
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    QVariantMap record = draftRecord(draftDir(QStringLiteral("d")));
    record.insert(QStringLiteral("selectid2"), 5);
    record.insert(QStringLiteral("selectid3"), 1);
    const auto view = makeView(m_s->main, record);
    // selectid2 is restored as the box's index, not as a language code: 5 selects 日语. selectid3 is
    // restored as the tick of the separation box.
    QCOMPARE(view->transcription_panel()->ComboBox_2->currentIndex(), 5);
    QCOMPARE(view->transcription_panel()->ComboBox_2->currentText(), QStringLiteral("日语"));
    QVERIFY(view->transcription_panel()->CheckBox_2->isChecked());
    QCOMPARE(stored.size(), 0);

    // A record without the columns opens on the placeholder, separation off.
    const auto plain = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("e"))));
    QCOMPARE(plain->transcription_panel()->ComboBox_2->currentIndex(), 0);
    QVERIFY(!plain->transcription_panel()->CheckBox_2->isChecked());
    QCOMPARE(stored.size(), 0);
}

void TestAsrView::deviceFollowsTheBackend_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cpu") << "cpu" << "cpu";
    QTest::newRow("cuda") << "cuda" << "cuda";
    // Only the exact lower-case "cpu" selects the CPU entry. "CPU" in capitals falls into the
    // other case and shows "cuda".
    QTest::newRow("anything else") << "CPU" << "cuda";
}

void TestAsrView::deviceFollowsTheBackend()
{
    QFETCH(QString, backend);
    QFETCH(QString, shown);
    // Set before the view is built, because the shown entry is checked straight after
    // construction. Cleanup puts the global back for the next row.
    appglobal.backend = backend;
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    QCOMPARE(view->transcription_panel()->ComboBox_gpu->currentText(), shown);
}

void TestAsrView::languageChoiceIsStored()
{
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    const QString notice = QStringLiteral("选择多语种时，会自动识别，若视频只有一种语种，请选择正确语种识别更准确。");
    {
        // The inner scope ends this view before the second one is made. The toasts belong to the
        // main window, which outlives both views, so they add up across them.
        const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d")), QStringLiteral("v7")));
        view->transcription_panel()->ComboBox_2->setCurrentIndex(1);
        view->transcription_panel()->ComboBox_2->setCurrentIndex(3);
        view->transcription_panel()->ComboBox_2->setCurrentIndex(1);
        view->transcription_panel()->ComboBox_2->setCurrentIndex(0);
        // The choices 1, 3, 1, 0 give four stores in that order. Going back to the placeholder is
        // stored too, as 0, and choosing 1 a second time is stored again although its notice is
        // not repeated.
        QCOMPARE(changes(stored), (QList<Change>{{"v7", "selectid2", 1}, {"v7", "selectid2", 3}, {"v7", "selectid2", 1},
                                                 {"v7", "selectid2", 0}}));
        QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING), QStringList{notice});
    }
    // Each new view tells it once more.
    const auto next = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("e"))));
    next->transcription_panel()->ComboBox_2->setCurrentIndex(1);
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING), (QStringList{notice, notice}));
}

void TestAsrView::separationChoiceIsStored_data()
{
    QTest::addColumn<bool>("tracksExist");
    QTest::newRow("no separated tracks yet") << false;
    QTest::newRow("tracks already made") << true;
}

void TestAsrView::separationChoiceIsStored()
{
    QFETCH(bool, tracksExist);
    const QString dir = draftDir(QStringLiteral("d"));
    const QVariantMap record = draftRecord(dir, QStringLiteral("v3"));
    // The file holds just the four bytes "RIFF", so it is no playable audio: its presence alone is
    // enough to suppress the notice.
    if (tracksExist)
        writeFile(dir + QStringLiteral("/audio_sep_back.wav"), "RIFF");
    const auto view = makeView(m_s->main, record);
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    // The notice comes before the record is told.
    QStringList seen;
    // Each time a change is told, this notes how many warnings are on the window at that moment. A
    // first entry of "1" means the notice was already up when the record was told; "0" means there
    // was none. The view as context object ends the connection along with the view.
    connect(&subtitlesBus, &SectionSignalBus::up_home_dbdata, view.get(),
            [&] { seen << QString::number(m_s->main.toasts(kit::InfoBarIcon::WARNING).size()); });
    view->transcription_panel()->CheckBox_2->setChecked(true);
    view->transcription_panel()->CheckBox_2->setChecked(false);
    QCOMPARE(changes(stored), (QList<Change>{{"v3", "selectid3", 1}, {"v3", "selectid3", 0}}));
    const QStringList notices = m_s->main.toasts(kit::InfoBarIcon::WARNING);
    // One notice for two toggles: switching separation off stores 0 but warns of nothing.
    QCOMPARE(notices, tracksExist ? QStringList() : QStringList{QStringLiteral("开启人声分离功能，可能增加耗时。")});
    QCOMPARE(seen.first(), tracksExist ? QStringLiteral("0") : QStringLiteral("1"));
}

void TestAsrView::lineLengthShowsOnlyForCustomLength()
{
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    view->transcription_panel()->ComboBox_3->setCurrentIndex(1);
    // isHidden reads the widget's own hidden flag. isVisible would be false here in either case,
    // because the view is not shown on a screen.
    QVERIFY(!view->transcription_panel()->CompactSpinBox->isHidden());
    view->transcription_panel()->ComboBox_3->setCurrentIndex(2);
    QVERIFY(view->transcription_panel()->CompactSpinBox->isHidden());
    view->transcription_panel()->ComboBox_3->setCurrentIndex(1);
    view->transcription_panel()->ComboBox_3->setCurrentIndex(0);
    QVERIFY(view->transcription_panel()->CompactSpinBox->isHidden());
    // Switching the break mode back and forth leaves the length at its starting value of 50.
    QCOMPARE(view->transcription_panel()->CompactSpinBox->value(), 50);
}

// Break mode 0 gives a duanmaxcount of 0, mode 1 gives the spin box value and mode 2 gives 900.
// Device 0 is "cuda" and device 1 is "cpu". Language 1, several languages, is handed on as an
// empty name.
void TestAsrView::payloadPerOption_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("breaking");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("separation");
    QTest::addColumn<QString>("languageName");
    QTest::addColumn<int>("duanmaxcount");
    QTest::addColumn<QString>("backend");
    QTest::newRow("several languages, smart breaking") << 1 << 0 << 0 << false << "" << 0 << "cuda";
    QTest::newRow("English, custom length 35") << 3 << 1 << 0 << true << "English" << 35 << "cuda";
    QTest::newRow("Chinese, no breaking, on the CPU") << 2 << 2 << 1 << false << "Chinese" << 900 << "cpu";
    QTest::newRow("Japanese") << 5 << 0 << 1 << true << "Japanese" << 0 << "cpu";
}

void TestAsrView::payloadPerOption()
{
    QFETCH(int, language);
    QFETCH(int, breaking);
    QFETCH(int, device);
    QFETCH(bool, separation);
    QFETCH(QString, languageName);
    QFETCH(int, duanmaxcount);
    QFETCH(QString, backend);
    const QVariantMap record = draftRecord(draftDir(QStringLiteral("d")));
    const auto view = makeView(m_s->main, record);
    view->transcription_panel()->ComboBox_2->setCurrentIndex(language);
    view->transcription_panel()->ComboBox_3->setCurrentIndex(breaking);
    // Set to 35 in every row, though only the custom-length row may carry it. The other rows
    // expect 0 or 900, which shows that a leftover length does not leak into their payload.
    view->transcription_panel()->CompactSpinBox->setValue(35);
    view->transcription_panel()->ComboBox_gpu->setCurrentIndex(device);
    view->transcription_panel()->CheckBox_2->setChecked(separation);
    view->_on_tiquzimu();
    QVERIFY(view->job_running());
    const QVariantMap expected{{payload::audio_file, record.value(QStringLiteral("audio_path"))},
                               {payload::out_srt_path, view->transcription_target()},
                               {payload::select_backend, backend},
                               {payload::language, languageName},
                               {payload::audio_sep, separation},
                               {payload::duanmaxcount, duanmaxcount},
                               {payload::srt_state, true}};
    // The whole map is compared, so an extra key or a value of another kind fails the row just as
    // a wrong value does.
    QCOMPARE(view->transcription_panel()->step().asr().payload, expected);
    QVERIFY(view->transcription_target().startsWith(record.value(QStringLiteral("draftdir")).toString()));
    QCOMPARE(m_s->sink.runs, 0);  // nothing to replace: no question
    // The worker must have ended and its outcome been taken before the view that owns the step is
    // destroyed at the end of the function.
    finishJob(*view);
}

void TestAsrView::placeholderLanguageStartsNothing()
{
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    view->show();
    view->_on_tiquzimu();
    // A start on the placeholder opens the language menu for the user besides warning, and it is
    // refused before any question is asked or any worker is started.
    QVERIFY(view->transcription_panel()->ComboBox_2->popupMenu()->isVisible());
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING), QStringList{QStringLiteral("请选择视频的语种")});
    QVERIFY(!view->job_running());
    QVERIFY(!view->transcription_panel()->step().asr().isRunning());
    QCOMPARE(m_s->sink.runs, 0);
}

void TestAsrView::confirmationBeforeReplacing_data()
{
    QTest::addColumn<bool>("uploaded");  // rows in the grid from an uploaded subtitle
    QTest::addColumn<bool>("transcribed");
    QTest::addColumn<QString>("question");
    QTest::newRow("nothing yet") << false << false << "";
    QTest::newRow("uploaded rows") << true << false << "是否清空表格的字幕，重新转写。";
    QTest::newRow("result file, empty grid") << false << true << "是否清空已转写的字幕，重新转写。";
    // With both a result file and rows, the question about the transcribed subtitle wins. The
    // question about the table is asked only when there is no result file.
    QTest::newRow("result file and rows") << true << true << "是否清空已转写的字幕，重新转写。";
}

// A confirmed start keeps the list and both files until a new result is in: here the job
// fails, and everything is as it was.
void TestAsrView::confirmationBeforeReplacing()
{
    QFETCH(bool, uploaded);
    QFETCH(bool, transcribed);
    QFETCH(QString, question);
    const QString dir = draftDir(QStringLiteral("d"));
    const auto view = makeView(m_s->main, draftRecord(dir));
    const QByteArray result = srtOf({QStringLiteral("旧的转写")});
    // Written after the view was built and not loaded into it, so "result file, empty grid" has a
    // file on disk but no rows. The question therefore has to depend on the file and not on the
    // grid.
    if (transcribed)
        writeFile(view->transcription_file(), result);
    if (uploaded) {
        writeFile(view->upload_file(), srtOf({QStringLiteral("上传一"), QStringLiteral("上传二")}));
        view->_up_filestatus();
        // The rows arrive some time after the call returns, so the count is polled. Starting
        // earlier would test an empty grid.
        QTRY_COMPARE(view->subtitle_table()->rowCount(), 2);
    }
    view->transcription_panel()->ComboBox_2->setCurrentIndex(3);

    // Answer 0 declines and 1 accepts. In the "nothing yet" row no question is asked, so this
    // value goes unused and the first call already starts the job. In the other rows the first
    // call must change nothing, and the second call, with answer 1, starts it.
    m_s->sink.answer = 0;
    view->_on_tiquzimu();
    QCOMPARE(m_s->sink.runs, question.isEmpty() ? 0 : 1);
    if (!question.isEmpty()) {
        QCOMPARE(m_s->sink.content, question);
        QCOMPARE(m_s->sink.title, QStringLiteral("提示"));
        QCOMPARE(m_s->sink.yes, QStringLiteral("确定"));
        QVERIFY(!view->job_running());
        QVERIFY(!view->transcription_panel()->step().asr().isRunning());
        QCOMPARE(view->subtitle_table()->rowCount(), uploaded ? 2 : 0);
        m_s->sink.answer = 1;
        view->_on_tiquzimu();
    }
    QVERIFY(view->job_running());
    // During the run the table card is only hidden behind the busy view. Its rows are kept, which
    // is what lets a failed job show them again below.
    QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    QVERIFY(!view->empty_view()->isHidden());
    finishJob(*view);

    // The sink holds the last message it was shown, so the failure message has replaced the
    // question by now.
    QCOMPARE(m_s->sink.title, QStringLiteral("任务失败"));
    QCOMPARE(view->subtitle_table()->rowCount(), uploaded ? 2 : 0);
    // The card returns only if there are rows to show. A result file with an empty grid leaves it
    // hidden.
    QCOMPARE(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden(), !uploaded);
    QCOMPARE(QFileInfo::exists(view->transcription_file()), transcribed);
    if (transcribed)
        QCOMPARE(readFile(view->transcription_file()), result);
    QCOMPARE(QFileInfo::exists(view->upload_file()), uploaded);
    QCOMPARE(view->has_upload(), uploaded);
    // The new run writes to its own target and not over the kept result, so a failed run must
    // leave neither a changed result nor a target file.
    QVERIFY(!QFileInfo::exists(view->transcription_target()));
}

void TestAsrView::stopAsksWithTheStopText_data()
{
    QTest::addColumn<QString>("stopText");
    QTest::newRow("transcription") << "";
    QTest::newRow("a page's own text") << "停止匹配";
}

void TestAsrView::stopAsksWithTheStopText()
{
    QFETCH(QString, stopText);
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    if (!stopText.isEmpty()) {
        // The busy title and run title are passed back as they are, so only the stop text changes.
        view->transcription_panel()->set_texts(view->transcription_panel()->busy_title(), stopText,
                                             view->transcription_panel()->step().run_title);
    }
    // Puts the view into its busy state without starting a worker, so the question can be answered
    // with no run in the background.
    view->_set_start_view();
    m_s->sink.answer = 0;
    view->transcription_panel()->confirm_stop();
    // The button's text is set into the question: "停止匹配" gives "确定要停止匹配吗？".
    QCOMPARE(m_s->sink.content, QStringLiteral("确定要") + (stopText.isEmpty() ? QStringLiteral("停止转写") : stopText) +
                                  QStringLiteral("吗？"));
    // Declined: the job goes on as it was.
    QVERIFY(view->job_running());
    QVERIFY(view->transcription_panel()->PushButton_5->isEnabled());
    QCOMPARE(view->transcription_panel()->PushButton_5->text(), view->transcription_panel()->stop_text());

    // Confirmed after the job had ended meanwhile: nothing is left "stopping".
    view->_set_stop_view();
    // Taken once the view is idle again, so the check after the late confirmation compares with
    // the real idle state and not with a fixed text.
    const QString idleText = view->transcription_panel()->PushButton_5->text();
    m_s->sink.answer = 1;
    view->transcription_panel()->confirm_stop();
    QVERIFY(view->transcription_panel()->PushButton_5->isEnabled());
    QCOMPARE(view->transcription_panel()->PushButton_5->text(), idleText);
}

void TestAsrView::statusTextsAndProgress()
{
    const auto view = makeView(m_s->main, englishRecord(draftDir(QStringLiteral("d"))));
    // Made before the start, so the worker is already held when the button is clicked. It is
    // declared after the view, so C++ destroys it first, while the step it was given still exists.
    const HeldRun held(view->transcription_panel()->step());
    startHeld(*view);
    QCOMPARE(view->empty_view()->title->text(), QStringLiteral("正在转写字幕··"));
    QVERIFY(!view->empty_view()->loading->isHidden());
    emit view->transcription_panel()->step().asr().run_ing_message(QStringLiteral("正在加载转写模型"));
    QCOMPARE(view->empty_view()->title->text(), QStringLiteral("正在加载转写模型"));
    // An empty message is ignored; the last status text stays instead of leaving a blank title.
    emit view->transcription_panel()->step().asr().run_ing_message(QString());
    QCOMPARE(view->empty_view()->title->text(), QStringLiteral("正在加载转写模型"));
    // The first progress value swaps the endless spinner for the ring, so the two are not shown
    // together.
    emit view->transcription_panel()->step().asr().run_progress(37);
    QVERIFY(view->empty_view()->loading->isHidden());
    QVERIFY(!view->empty_view()->ProgressRing->isHidden());
    QCOMPARE(view->empty_view()->ProgressRing->value(), 37);
    emit view->transcription_panel()->step().asr().run_stop(QStringLiteral("任务已停止"));
    QVERIFY(view->empty_view()->ProgressRing->isHidden());
    // The ring is reset as well as hidden; otherwise the next run would open on the 37 of this
    // one.
    QCOMPARE(view->empty_view()->ProgressRing->value(), 0);
    QVERIFY(view->empty_view()->title->isHidden());
    QVERIFY(!view->empty_view()->desc->isHidden());
}

void TestAsrView::successReplacesTheListAndMarksTheDraft()
{
    const auto view = makeView(m_s->main, englishRecord(draftDir(QStringLiteral("d")), QStringLiteral("v9")));
    writeFile(view->transcription_file(), srtOf({QStringLiteral("旧")}));
    load(*view, view->transcription_file());
    // Both spies start after the old list is loaded, so the signals of that load are not counted
    // with those of the new result.
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    QSignalSpy counted(view.get(), &AsrView::upsrt_count);
    const HeldRun held(view->transcription_panel()->step());
    startHeld(*view);
    const QStringList texts{QStringLiteral("新一"), QStringLiteral("新二"), QStringLiteral("新三")};
    writeFile(view->transcription_target(), srtOf(texts));
    // The engine hands on the cues it wrote; the page shows them and does not read the file back
    // (a file changed behind it would otherwise show here).
    QList<srtparser::SrtCue> cues;
    // Times are in milliseconds. The third cue (i = 2) runs from 3000 to 3900, which the table
    // check below reads as "00:00:03,000".
    for (int i = 0; i < texts.size(); ++i)
        cues.append({QString(), (i + 1) * 1000, (i + 1) * 1000 + 900, texts[i]});
    // The cues are sent before the success report, since that report is what makes the view take
    // over the result.
    emit view->transcription_panel()->step().asr().run_cues(cues);
    emit view->transcription_panel()->step().asr().run_success(view->transcription_target());
    // Read before the file is overwritten on the next line. It proves that the target's content
    // was moved into the kept file, and the changed file then holds one cue, so three rows can
    // only come from the cues.
    const QByteArray kept = readFile(view->transcription_file());
    writeFile(view->transcription_file(), srtOf({QStringLiteral("改过")}));
    QVERIFY(!view->job_running());
    QCOMPARE(changes(stored), (QList<Change>{{"v9", "status", 1}}));
    QVERIFY(!QFileInfo::exists(view->transcription_target()));
    QCOMPARE(kept, srtOf(texts));
    QTRY_COMPARE(view->subtitle_table()->rowCount(), 3);
    QCOMPARE(cell(*view, 0), QStringLiteral("新一"));
    QCOMPARE(cell(*view, 2, 0), QStringLiteral("00:00:03,000"));
    QCOMPARE(counted.size(), 1);
    // The count told is that of the new list, 3, and it is told once, not a second time for the
    // old list being cleared.
    QCOMPARE(counted.first(), (QList<QVariant>{QStringLiteral("v9"), 3}));
    QVERIFY(view->has_transcription());
}

void TestAsrView::successWithoutResultFile()
{
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    const auto view = makeView(m_s->main, englishRecord(draftDir(QStringLiteral("d"))));
    const HeldRun held(view->transcription_panel()->step());
    startHeld(*view);
    // A success report is not taken at its word: no file was written at the target, so the view
    // treats the run as failed, stores no status and adds no rows.
    emit view->transcription_panel()->step().asr().run_success(view->transcription_target());
    QVERIFY(!view->job_running());
    QCOMPARE(m_s->sink.title, QStringLiteral("任务失败"));
    QCOMPARE(m_s->sink.content, QStringLiteral("字幕保存失败。"));
    QCOMPARE(stored.size(), 0);
    QCOMPARE(view->subtitle_table()->rowCount(), 0);
}

void TestAsrView::failureAndStopGoBackToIdle_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("failure") << false;
    QTest::newRow("stop") << true;
}

void TestAsrView::failureAndStopGoBackToIdle()
{
    QFETCH(bool, stopped);
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    const auto view = makeView(m_s->main, englishRecord(draftDir(QStringLiteral("d"))));
    const HeldRun held(view->transcription_panel()->step());
    startHeld(*view);
    // Puts the stop button into the state it has while a stop is under way. Both outcomes must
    // undo the text and the disabling, or the next run would show a stop button that cannot be
    // pressed.
    view->transcription_panel()->PushButton_5->setText(QStringLiteral("正在停止"));
    view->transcription_panel()->PushButton_5->setEnabled(false);
    if (stopped)
        emit view->transcription_panel()->step().asr().run_stop(QStringLiteral("任务已停止"));
    else
        emit view->transcription_panel()->step().asr().run_error_message(QStringLiteral("转写失败，没有识别到任何内容"));
    QVERIFY(!view->job_running());
    QVERIFY(view->transcription_panel()->PushButton_5->isHidden());
    QVERIFY(view->transcription_panel()->PushButton_5->isEnabled());
    QCOMPARE(view->transcription_panel()->PushButton_5->text(), QStringLiteral("停止转写"));
    QVERIFY(!view->transcription_panel()->PrimaryPushButton->isHidden());
    QVERIFY(view->transcription_panel()->PrimaryPushButton->isEnabled());
    QVERIFY(formPart<QFrame>(*view, "frame_2")->isEnabled());
    QVERIFY(formPart<QFrame>(*view, "frame_3")->isEnabled());
    if (stopped) {
        // A stop is answered with a toast only, since the user asked for it. A failure opens a
        // message that has to be answered and carries the engine's text.
        QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("任务已停止")});
        QCOMPARE(m_s->sink.runs, 0);
    } else {
        QCOMPARE(m_s->sink.title, QStringLiteral("任务失败"));
        QCOMPARE(m_s->sink.content, QStringLiteral("转写失败，没有识别到任何内容"));
        QCOMPARE(m_s->sink.cancel, QStringLiteral("取消"));
    }
    QCOMPARE(stored.size(), 0);
}

void TestAsrView::rowEditsLockedWhileBusy()
{
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    writeFile(view->transcription_file(), srtOf({QStringLiteral("一"), QStringLiteral("二")}));
    load(*view, view->transcription_file());
    m_s->main.window.show();
    view->show();
    // A row is selected, so the delete button has something to act on and only the busy lock can
    // stop it.
    view->subtitle_table()->selectRow(1);
    view->_set_start_view();
    QVERIFY(!view->subtitle_table()->hover_widget->btn_delete->isEnabled());
    QVERIFY(!view->subtitle_table()->hover_widget->btn_cut->isEnabled());
    // Qt ignores click() on a disabled button, so neither a question nor a deletion may follow.
    view->subtitle_table()->hover_widget->btn_delete->click();
    QVERIFY(!shortcut(*view, QStringLiteral("Delete"))->isEnabled());
    QCOMPARE(m_s->sink.runs, 0);
    QCOMPARE(view->subtitle_table()->rowCount(), 2);
    view->_set_stop_view();
    QVERIFY(shortcut(*view, QStringLiteral("Delete"))->isEnabled());
    // The same click after the run asks and then deletes; the count falling from 2 to 1 shows that
    // the sink accepted. This rules out that the earlier click failed for some other reason than
    // the lock.
    view->subtitle_table()->hover_widget->btn_delete->click();
    QCOMPARE(m_s->sink.title, QStringLiteral("确认删除"));
    QCOMPARE(view->subtitle_table()->rowCount(), 1);
}

void TestAsrView::deleteAndSearchKeys()
{
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    writeFile(view->transcription_file(), srtOf({QStringLiteral("一"), QStringLiteral("二")}));
    load(*view, view->transcription_file());
    m_s->main.window.show();
    // Key shortcuts fire only in the active window, so without this wait the key presses below
    // could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&m_s->main.window));
    view->subtitle_table()->selectRow(0);
    view->subtitle_table()->setFocus();
    QTest::keyClick(view->subtitle_table(), Qt::Key_Delete);
    QCOMPARE(m_s->sink.title, QStringLiteral("确认删除"));
    // The question lists the text of the row to be deleted, followed by a line break. Once it is
    // gone, the second row moves up to row 0.
    QCOMPARE(m_s->sink.content, QStringLiteral("一\n"));
    QCOMPARE(cell(*view, 0), QStringLiteral("二"));
    QVERIFY(view->findChild<TableSearchBar *>()->isHidden());
    QTest::keyClick(view->subtitle_table(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!view->findChild<TableSearchBar *>()->isHidden());
    // Ctrl+F toggles: pressing it again closes the search bar it opened.
    QTest::keyClick(view->subtitle_table(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(view->findChild<TableSearchBar *>()->isHidden());
}

void TestAsrView::secondStartWhileBusyIsRefused()
{
    const auto view = makeView(m_s->main, draftRecord(draftDir(QStringLiteral("d"))));
    // A real language is chosen, so the start cannot be refused because of the placeholder. Index
    // 3 also raises no notice, which keeps the toast check at the end meaningful.
    view->transcription_panel()->ComboBox_2->setCurrentIndex(3);
    view->_set_start_view();
    view->_on_tiquzimu();
    view->proofread_panel()->PushButton_7->click();
    // _set_start_view started no worker, so a running one here could only come from the refused
    // start or from the proofreading button.
    QVERIFY(!view->transcription_panel()->step().asr().isRunning());
    QCOMPARE(m_s->sink.runs, 0);
    QVERIFY(m_s->main.toasts().isEmpty());
}

void TestAsrView::recordWithoutDraftFolderHasNoFiles()
{
    const QString cwd = draftDir(QStringLiteral("cwd"));
    QDir().mkpath(cwd);
    // A file name joined to an empty folder is a relative path and resolves against the current
    // directory. These files lie there to show it if the view reads or deletes something that way.
    writeFile(cwd + QStringLiteral("/asr_subtitle.srt"), srtOf({QStringLiteral("别人的文件")}));
    writeFile(cwd + QStringLiteral("/up_subtitle.srt"), "mine");
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process, so it is put back once the view is gone,
    // before the files are checked.
    QVERIFY(QDir::setCurrent(cwd));
    {
        const auto view = makeView(m_s->main, {{QStringLiteral("vid"), QStringLiteral("v")}});
        QVERIFY(view->transcription_file().isEmpty());
        QVERIFY(!view->has_transcription());
        // The record is handed over a second time, and the table is then cleared, so that path too
        // has to cope with a record that names no folder.
        view->add_iteminfo({{QStringLiteral("vid"), QStringLiteral("v")}});
        view->_delete_tables();
    }
    QDir::setCurrent(before);
    QVERIFY(QFileInfo::exists(cwd + QStringLiteral("/asr_subtitle.srt")));
    QVERIFY(QFileInfo::exists(cwd + QStringLiteral("/up_subtitle.srt")));
}

// Supplies main with an application object and runs the slots above. The moc include must follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAsrView)
#include "tst_asrview.moc"
