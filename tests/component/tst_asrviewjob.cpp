// Real transcriptions in the transcription view: generated English speech through the stand-in
// engine into the grid and "asr_subtitle.srt", a stop, a start right after a run, a close.
#include "bus/subtitlesbus.h"
#include "component/asrviewfixture.h"
#include "engine/enginefixture.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "widgets/emptyview.h"

#include "kit/combobox.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/theme.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;
using testsupport::formPart;

namespace {

// Two minutes is the upper bound for a real transcription. The waits that use it return as soon as
// their condition holds, so a quick run costs no extra time.
constexpr int kJobMs = 120000;

}  // namespace

class TestAsrViewJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void transcribesSpeechIntoTheGrid();
    void stopKeepsTheEarlierResult();
    void startRightAfterARunWaitsForTheWorker();
    void closingStopsTheJob();

private:
    std::unique_ptr<AsrView> englishView(const QString &name)
    {
        // The name becomes a folder below m_tmp, so result files from one test cannot turn up as
        // the earlier result of another.
        QVariantMap record = draftRecord(m_tmp.filePath(name));
        record.insert(QStringLiteral("audio_path"), m_speech);
        record.insert(QStringLiteral("selectid2"), 3);  // 英语
        auto view = makeView(m_s->main, record);
        view->show();
        return view;
    }
    // Starts a transcription with the start button, confirming any question.
    static void start(AsrView &view)
    {
        // click() runs the connected code before it returns, including the answer to a question.
        // The job is therefore expected to be running on the very next line, without a wait.
        view.transcription_panel()->PrimaryPushButton->click();
        QVERIFY(view.job_running());
    }
    static void waitForRows(AsrView &view)
    {
        // The job's end and the appearance of the grid are waited for separately, because the rows
        // may still be loading when job_running() turns false.
        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), kJobMs);
        QTRY_VERIFY_WITH_TIMEOUT(!formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden(), 5000);
    }

    QTemporaryDir m_tmp;
    QString m_speech;
    std::unique_ptr<Session> m_s;
};

void TestAsrViewJob::initTestCase()
{
    enginefixture::useStandinEngine();
    m_speech = m_tmp.filePath(QStringLiteral("speech.wav"));
    QVERIFY(enginefixture::makeSpeech(m_speech, QStringLiteral("hello world. this is a test of speech recognition.")));
    // Set once for the whole class, since cleanup() does not touch it.
    appglobal.backend = QStringLiteral("cpu");
}

void TestAsrViewJob::init()
{
    m_s = std::make_unique<Session>();
    m_s->main.window.show();
}

void TestAsrViewJob::cleanup()
{
    // Environment variables belong to the process and would carry a slow or silent engine into the
    // next test. Qt Test runs cleanup() after a failed test too, so they are removed here and not
    // at the end of the tests. The local view is already gone by then, so the Session outlives it.
    qunsetenv("VESK_ENGINE_FAIL");
    qunsetenv("VESK_ENGINE_SLOW_MS");
    m_s.reset();
}

void TestAsrViewJob::transcribesSpeechIntoTheGrid()
{
    const auto view = englishView(QStringLiteral("speech"));
    // Both spies are set up before the start, so a signal sent early in the run is counted too.
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    QSignalSpy counted(view.get(), &AsrView::upsrt_count);
    // Past 100 % the run goes on (the word times, minutes on a long recording): the spinning ring
    // shows it, never a full ring standing still.
    int fullReports = 0;
    // This starts true and is combined with each report at 100 or above, so one bad report turns
    // it false for good. fullReports guards the other side: without any such report the flag would
    // stay true and prove nothing.
    bool spinsAtFull = true;
    // With the view as context object the lambda runs on the view's thread, where it may look at
    // widgets.
    connect(&view->transcription_panel()->step(), &TranscribeStep::progress, view.get(), [&](int percent) {
        if (percent < 100)
            return;
        ++fullReports;
        const EmptyView &progress = *view->empty_view();
        spinsAtFull = spinsAtFull && progress.ProgressRing->isHidden() && !progress.loading->isHidden()
            && progress.loading->isSpinning() && view->job_running();
    });
    start(*view);
    // The CPU notice of this editor came first, once.
    QCOMPARE(m_s->sink.content, QStringLiteral("当前设备没有英伟达显卡，将尝试使用CPU推理，CPU推理过程较慢。"));
    QVERIFY(!view->transcription_panel()->PushButton_5->isHidden());
    QVERIFY(!formPart<QFrame>(*view, "frame_2")->isEnabled());
    waitForRows(*view);
    // Still one dialog after the whole run, so nothing further was asked or announced through the
    // sink.
    QCOMPARE(m_s->sink.runs, 1);
    QVERIFY(fullReports > 0);
    QVERIFY(spinsAtFull);

    const QString srt = QString::fromUtf8(readFile(view->transcription_file()));
    // The file uses CRLF line ends, numbers its cues from 1 and has the first cue starting within
    // ten seconds.
    QVERIFY2(srt.startsWith(QStringLiteral("1\r\n00:00:0")), qPrintable(srt));
    QVERIFY(!QFileInfo::exists(view->transcription_target()));
    // The number of cues depends on the engine, so it is counted from the file. A cue has one
    // arrow, and the table, rows() and the toast must agree with that count.
    const int cues = int(srt.count(QStringLiteral(" --> ")));
    QVERIFY(cues > 0);
    QCOMPARE(view->subtitle_table()->rowCount(), cues);
    QCOMPARE(view->rows().size(), cues);
    const QString heard = gridTexts(*view).join(QLatin1Char(' ')).toLower();
    // Either word is enough, because recognition of generated speech may vary in its wording. What
    // matters is that the spoken text reached the grid.
    QVERIFY2(heard.contains(QStringLiteral("hello")) || heard.contains(QStringLiteral("test")), qPrintable(heard));
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.first(), (QList<QVariant>{QStringLiteral("vid-1"), QStringLiteral("status"), 1}));
    QCOMPARE(counted.size(), 1);
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("共加载 %1 条字幕").arg(cues));
    QVERIFY(view->has_transcription());
    QVERIFY(!view->job_running());
    QVERIFY(!view->transcription_panel()->PrimaryPushButton->isHidden());

    if (testsupport::screenshotsWanted()) {
        // The view on the page background of each theme, as the window shows it.
        m_s->main.clearToasts();
        m_s->main.window.setObjectName(QStringLiteral("page"));
        m_s->main.window.resize(1235, 620);
        view->resize(1235, 620);
        // The first row becomes current some time after the load. Waiting for it keeps the
        // selection the same in both pictures.
        QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->currentRow(), 0, 2000);
        for (const bool dark : {false, true}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            m_s->main.window.setStyleSheet(dark ? QStringLiteral("#page { background: #202020; }")
                                              : QStringLiteral("#page { background: #f3f3f3; }"));
            QCoreApplication::processEvents();
            testsupport::saveScreenshot(m_s->main.window, dark ? QStringLiteral("asrview-dark") : QStringLiteral("asrview-light"));
        }
        // The theme is shared by the whole program, so it goes back to light for the tests that
        // follow.
        kit::setTheme(kit::Theme::Light);
        m_s->main.window.setStyleSheet(QString());
    }

    // An edit goes back into the result file.
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("edited line"));
    QTRY_VERIFY(readFile(view->transcription_file()).contains("edited line\r\n"));
}

void TestAsrViewJob::stopKeepsTheEarlierResult()
{
    const auto view = englishView(QStringLiteral("stop"));
    // A result has to exist before the start: it makes the start ask whether to clear it, and it
    // is what the stop must bring back.
    const QByteArray earlier = srtOf({QStringLiteral("earlier result")});
    writeFile(view->transcription_file(), earlier);
    load(*view, view->transcription_file());
    qputenv("VESK_ENGINE_FAIL", "slow");
    qputenv("VESK_ENGINE_SLOW_MS", "3000");
    start(*view);
    QCOMPARE(m_s->sink.content, QStringLiteral("是否清空已转写的字幕，重新转写。"));
    // The title must begin as a transcription title yet differ from busy_title(), so the stop
    // comes when the run has moved past its first title and not while it is still starting.
    QTRY_VERIFY_WITH_TIMEOUT(view->empty_view()->title->text().startsWith(QStringLiteral("正在转写")) &&
                                 view->empty_view()->title->text() != view->transcription_panel()->busy_title(),
                             kJobMs);
    testsupport::saveScreenshot(*view, QStringLiteral("asrview-busy"));
    view->transcription_panel()->PushButton_5->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("确定要停止转写吗？"));
    QCOMPARE(view->transcription_panel()->PushButton_5->text(), QStringLiteral("正在停止"));
    // A disabled button keeps a second click from asking again while the worker is still ending.
    QVERIFY(!view->transcription_panel()->PushButton_5->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!view->job_running(), 10000);
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("任务已停止"));
    QCOMPARE(gridTexts(*view), QStringList{QStringLiteral("earlier result")});
    QVERIFY(!formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    // The file is compared byte for byte, so rewriting it with the same rows in another form would
    // fail as well.
    QCOMPARE(readFile(view->transcription_file()), earlier);
    QVERIFY(!QFileInfo::exists(view->transcription_target()));
}

// The worker sends its result before its own clean-up is over; a start in that span must still
// run a job rather than leave the view busy with nothing behind it.
void TestAsrViewJob::startRightAfterARunWaitsForTheWorker()
{
    const auto view = englishView(QStringLiteral("again"));
    QSignalSpy results(&view->transcription_panel()->step().asr(), &AsrThread::run_success);
    // The clean-up lasts until the test lets it end (bounded, so a failed test still ends).
    QSemaphore cleaned;
    // A direct connection runs the lambda on the emitting thread, so the worker is held inside its
    // own signal and stays running. The view still gets the result and ends the job, which opens
    // the span this test needs.
    const QMetaObject::Connection lingering = connect(
        &view->transcription_panel()->step().asr(), &AsrThread::run_success, &view->transcription_panel()->step().asr(),
        [&cleaned] { cleaned.tryAcquire(1, 60000); }, Qt::DirectConnection);
    // If a check fails and the test returns early, this lets the worker go before the view is
    // destroyed, which would otherwise have to wait for up to a minute.
    const auto letGo = qScopeGuard([&cleaned] { cleaned.release(); });
    start(*view);
    QTRY_VERIFY_WITH_TIMEOUT(!view->job_running(), kJobMs);
    QVERIFY(view->transcription_panel()->step().asr().isRunning());  // still in its clean-up
    // The first run is already inside the lambda and stays held. Disconnecting keeps the second
    // run from entering it, where it would find no permit left and wait out the full minute.
    disconnect(lingering);
    // This start comes while the first worker is still held, and the release follows it. Releasing
    // first would let the worker finish and the case would not be tested.
    start(*view);
    cleaned.release();
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, kJobMs);
    QTRY_VERIFY_WITH_TIMEOUT(!view->job_running(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden(), 5000);
}

void TestAsrViewJob::closingStopsTheJob()
{
    auto view = englishView(QStringLiteral("close"));
    qputenv("VESK_ENGINE_FAIL", "silent");
    qputenv("VESK_ENGINE_SLOW_MS", "120000");
    start(*view);
    QTRY_VERIFY_WITH_TIMEOUT(view->empty_view()->title->text().startsWith(QStringLiteral("正在加载")), kJobMs);
    QTest::qWait(300);
    // A QPointer turns null when its object is deleted, so the check after the reset shows that
    // the worker is gone and not merely stopped.
    const QPointer<AsrThread> worker = &view->transcription_panel()->step().asr();
    // The path is copied now because the view can no longer be asked for it after the reset.
    const QString pending = view->transcription_target();
    QElapsedTimer clock;
    // The clock covers the destructor alone. Closing has to end the worker well before the 120
    // seconds set for the engine, not wait them out.
    clock.start();
    view.reset();
    QVERIFY(!worker);
    QVERIFY(clock.elapsed() < 60000);  // the silent engine would have run on for two minutes
    QVERIFY(!QFileInfo::exists(pending));
}

QTEST_MAIN(TestAsrViewJob)
#include "tst_asrviewjob.moc"
