// The media-to-subtitles page: a transcription through the stand-in engine from the page, its
// row count on the section bus, and the back button while the job runs.
#include "views/subtitlepagefixture.h"

#include "bus/subtitlesbus.h"
#include "component/tables/subtablewidget.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/screenshot.h"
#include "views/subtitles/mediaasrview.h"
#include "views/subtitles/mediatosrt.h"
#include "widgets/emptyview.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QSignalSpy>

using namespace pagefixture;
using testsupport::formPart;

// A single test follows one job from the start button to the finished grid. It presses back twice,
// once during the job and once after it, and compares what the page shows with what it sends over
// the section bus.
class TestMediaToSrt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { jobs.setUp(); }
    void cleanupTestCase() { jobs.tearDown(); }

    void transcribesFromThePage()
    {
        PageSession s;
        const Draft draft = jobs.draft(s, QStringLiteral("media_to_srt"), QStringLiteral("音视频转字幕"));
        auto page = open<MediaToSrt>(s.main, draft);
        MediaAsrView &view = *page->_MediaAsrView;
        QTest::qWait(400);
        QSignalSpy counts(&subtitlesBus, &SectionSignalBus::upsrtcount);
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        QStringList titles;
        // Connected before the click so that no progress message is missed. These messages come
        // from the engine thread object and are worded differently from the title the empty view
        // shows, so the two are checked separately.
        connect(&view.transcription_panel()->step().asr(), &AsrThread::run_ing_message, this, [&](const QString &m) { titles << m; });
        view.transcription_panel()->PrimaryPushButton->click();
        QVERIFY(view.job_running());
        QCOMPARE(view.empty_view()->title->text(), QStringLiteral("正在转写字幕··"));
        page->on_backhome();
        QCOMPARE(home.size(), 0);
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING).last(), QStringLiteral("线程正在运行，请停止后再返回。"));

        QTRY_VERIFY_WITH_TIMEOUT(!view.job_running(), 120000);
        QTRY_VERIFY_WITH_TIMEOUT(!formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden(), 5000);
        QVERIFY(titles.contains(QStringLiteral("正在转写字幕，请稍等··")));
        QVERIFY(view.subtitle_table()->rowCount() > 0);
        // The last count on the bus must carry this draft's id and match the grid, otherwise a
        // listener would show a wrong number of rows.
        QCOMPARE(counts.last(), (QVariantList{draft.vid, view.subtitle_table()->rowCount()}));
        page->on_backhome();
        // Exactly one signal in total: the press made during the job was dropped, not kept and
        // carried out later.
        QCOMPARE(home.size(), 1);

        s.main.clearToasts();
        QTRY_COMPARE_WITH_TIMEOUT(view.subtitle_table()->currentRow(), 0, 2000);
        testsupport::saveThemedScreenshots(*page, QStringLiteral("mediatosrt"));
    }

private:
    SpeechJobs jobs;
};

QTEST_MAIN(TestMediaToSrt)
#include "tst_mediatosrt.moc"
