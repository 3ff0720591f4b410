// The silence-clipping view: its video card, log, states and questions (the stand-in engine
// runs the detections it starts).
#include "config/appglobal.h"
#include "support/formpart.h"
#include "engine/enginefixture.h"
#include "multimedia/playbutton.h"
#include "multimedia/standardmediaplaybar.h"
#include "support/fakemediaplayer.h"
#include "support/formcheck.h"
#include "support/mediafixtures.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "server/engine/vadthread.h"
#include "views/videos/view/clipvideobox.h"
#include "views/videos/view/clipvideoview.h"

#include "kit/cardwidget.h"
#include "kit/fluenticon.h"
#include "kit/infobar.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"
#include "kit/videowidget.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::formPart;

// Splits the log into lines. New messages are put on top, so first() is the latest one; it is
// valid for an empty log as well, since splitting an empty string gives one empty entry.
QStringList logLines(const ClipVideoView &view)
{
    return formPart<QPlainTextEdit>(view, "PlainTextEdit")->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace

class TestClipVideoView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void videoBox_data();
    void videoBox();
    void builtPausedWithItsButtonsAndIcons();
    void logPutsTheNewestLineOnTop();
    void startOnADetectedDraftAsksFirst();
    void exportBeforeDetectionOffersIt();
    void fillingShowsAnEarlierDetection();
    void exportJobCarriesTheOptions();
    void noDetectionWithoutADraftFolder();

private:
    QVariantMap draft(const QString &name, const QVariantMap &extra = {});
    // The trailing X characters are replaced to give a unique folder, which is removed together
    // with the test object.
    QTemporaryDir m_dir{testsupport::testHome() + QStringLiteral("/clipviewXXXXXX")};
    QString m_video;
    QWidget m_window;
    // Set by the player factory each time a player is made, so it refers to the newest one and may
    // be used only while the view that owns that player lives.
    testsupport::FakeMediaPlayer *m_player = nullptr;
};

void TestClipVideoView::initTestCase()
{
    enginefixture::useStandinEngine();
    // Both factories have to be installed before the first view is built, because the view creates
    // its player and bar during construction.
    kit::VideoWidget::setPlayBarFactory([](QWidget *parent) { return new StandardMediaPlayBar(parent); });
    kit::setMediaPlayerFactory([this](QObject *parent) { return m_player = new testsupport::FakeMediaPlayer(parent); });
    m_video = m_dir.filePath(QStringLiteral("tone.mp4"));
    QVERIFY(mediafixtures::makeVideo(m_video, QStringLiteral("aac")));
    m_window.resize(1300, 900);
    // Notices appear as children of this window, which is where the tests search for them.
    appglobal.app_self = &m_window;
}

// Qt Test calls this after each test, failed ones included, so an engine failure mode cannot reach
// the next one.
void TestClipVideoView::cleanup()
{
    qunsetenv("VESK_ENGINE_FAIL");
}

// Makes the draft's folder and returns the item that describes it. Entries in extra replace the
// defaults, so passing a fenbianlv overrides 320x240. Give each test its own name: two drafts of
// the same name would share a folder and with it any detection file.
QVariantMap TestClipVideoView::draft(const QString &name, const QVariantMap &extra)
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    QVariantMap item{{QStringLiteral("vid"), name},
                     {QStringLiteral("draftdir"), folder},
                     {QStringLiteral("file_path"), m_video},
                     {QStringLiteral("base_name"), QStringLiteral("tone.mp4")},
                     {QStringLiteral("fenbianlv"), QStringLiteral("320x240")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        item.insert(it.key(), it.value());
    return item;
}

// A video at least as wide as it is high gets a width of 550, a taller one 310. The height is the
// width times h / w, rounded and capped at 310: 2560x1080 gives 550 * 1080 / 2560 = 232.03, so
// 232. Text that cannot be used gives 550 x 310, which differs by one pixel from the 550 x 309 of
// a missing key, so the two cases can be told apart.
void TestClipVideoView::videoBox_data()
{
    QTest::addColumn<QVariant>("fenbianlv");  // invalid: no such key
    QTest::addColumn<QSize>("box");
    QTest::newRow("no key: full HD") << QVariant() << QSize(550, 309);
    QTest::newRow("1920x1080") << QVariant("1920x1080") << QSize(550, 309);
    QTest::newRow("1280x720") << QVariant("1280x720") << QSize(550, 309);
    QTest::newRow("2560x1080") << QVariant("2560x1080") << QSize(550, 232);
    // 550 * 1080 / 1440 = 412.5, which the cap brings down to 310.
    QTest::newRow("1440x1080 capped") << QVariant("1440x1080") << QSize(550, 310);
    QTest::newRow("640x480 capped") << QVariant("640x480") << QSize(550, 310);
    QTest::newRow("square capped") << QVariant("1000x1000") << QSize(550, 310);
    // 310 * 1920 / 1080 is about 551, so the height is capped while the width stays at 310.
    QTest::newRow("portrait") << QVariant("1080x1920") << QSize(310, 310);
    QTest::newRow("very wide") << QVariant("3840x100") << QSize(550, 14);
    QTest::newRow("half to even, down") << QVariant("1100x617") << QSize(550, 308);  // 308.5
    QTest::newRow("blanks around the numbers") << QVariant(" 1280 x 720 ") << QSize(550, 309);
    // Only a lower-case x separates the numbers: the height is the fallback's 310, not the 309
    // that full HD would give.
    QTest::newRow("upper-case X") << QVariant("1920X1080") << QSize(550, 310);
    QTest::newRow("no x") << QVariant("1920*1080") << QSize(550, 310);
    // A zero width must end in the fallback and not reach the division.
    QTest::newRow("zero") << QVariant("0x0") << QSize(550, 310);
    QTest::newRow("three parts") << QVariant("1920x1080x2") << QSize(550, 310);
    QTest::newRow("not numbers") << QVariant("widexhigh") << QSize(550, 310);
    QTest::newRow("empty") << QVariant("") << QSize(550, 310);
}

void TestClipVideoView::videoBox()
{
    QFETCH(QVariant, fenbianlv);
    QFETCH(QSize, box);
    QVariantMap item;
    // An invalid variant stands for a missing key, so nothing is inserted; that is not the same
    // case as a key with empty text.
    if (fenbianlv.isValid())
        item.insert(QStringLiteral("fenbianlv"), fenbianlv);
    QCOMPARE(clipvideobox::box_for(item), box);
}

// Checks the state right after construction, then the route to full screen. The view is never
// shown, so isHidden() tells which buttons it hid itself.
void TestClipVideoView::builtPausedWithItsButtonsAndIcons()
{
    // The extreme format makes a card just 14 high (550 * 100 / 3840 = 14.3), so the sizes below
    // can only come from the draft's resolution.
    ClipVideoView view(nullptr, draft(QStringLiteral("built"), {{"fenbianlv", "3840x100"}}));
    QCOMPARE(view.objectName(), QStringLiteral("ClipVideoView"));
    QCOMPARE(formcheck::autoConnectedHooks(view), QStringList());
    // The draft's id is "built", yet the view still says "0" and has no video path: both are
    // filled by add_iteminfo, not by the constructor.
    QCOMPARE(view.vid, QStringLiteral("0"));
    QVERIFY(!view.video_path);
    QVERIFY(!view.run_thread);
    QCOMPARE(view.audio_path_16k, m_dir.filePath(QStringLiteral("built/16k_audio_path.wav")));
    QCOMPARE(view.video_clip_json, m_dir.filePath(QStringLiteral("built/video_clip_json.json")));
    QCOMPARE(formPart<QWidget>(view, "CardWidget_video")->size(), QSize(550, 14));
    // Equal maximum and minimum heights pin the frame to the height of the card.
    QCOMPARE(formPart<QWidget>(view, "frame_2")->maximumHeight(), 14);
    QCOMPARE(formPart<QWidget>(view, "frame_2")->minimumHeight(), 14);

    QVERIFY(formPart<QWidget>(view, "PrimaryPushButton_3")->isHidden());
    QVERIFY(formPart<QWidget>(view, "PushButton_17")->isHidden());
    QVERIFY(!formPart<QWidget>(view, "PrimaryPushButton_2")->isHidden());
    QVERIFY(formPart<QPlainTextEdit>(view, "PlainTextEdit")->isReadOnly());
    for (const char *group : {"frame_2", "widget_step", "frame_9"})
        QCOMPARE(formPart<QFrame>(view, group)->frameShape(), QFrame::NoFrame);
    QCOMPARE(formPart<kit::TransparentToolButton>(view, "TransparentToolButton_dub_9")->kitIcon().fluent()->path(),
             kit::FluentIcon::CHEVRON_RIGHT.path());
    QCOMPARE(formPart<kit::PushButton>(view, "PrimaryPushButton_2")->kitIcon().fluent()->path(), kit::FluentIcon::SYNC.path());
    QCOMPARE(formPart<kit::PushButton>(view, "PrimaryPushButton_3")->kitIcon().fluent()->path(), kit::FluentIcon::SAVE.path());

    // The card holds the draft's video, paused at its start, with the sound on again.
    QVERIFY(view.videoPlayWidget->parentWidget() == formPart<QWidget>(view, "CardWidget_video"));
    QCOMPARE(m_player->source(), QUrl::fromLocalFile(m_video));
    QVERIFY(!m_player->isPlaying());
    QVERIFY(!m_player->isMuted());
    auto *bar = qobject_cast<StandardMediaPlayBar *>(view.videoPlayWidget->playBar->barWidget());
    QVERIFY(bar);

    // Full screen pauses the card first; a missing file only gets the preview's notice.
    m_player->play();
    QVariantMap gone = view.item;
    // With a missing file the button stops at a notice, and the test needs no full-screen window.
    gone.insert(QStringLiteral("file_path"), m_dir.filePath(QStringLiteral("gone.mp4")));
    view.item = gone;
    bar->skipFullButton->click();
    QVERIFY(!m_player->isPlaying());
    const QList<kit::InfoBar *> bars = m_window.findChildren<kit::InfoBar *>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->content(), QStringLiteral("视频文件不见了，请检查是否已删除"));
    // The bars belong to the window shared by the tests, so they are deleted here and cannot be
    // counted again.
    qDeleteAll(bars);
}

void TestClipVideoView::logPutsTheNewestLineOnTop()
{
    // Made from a local date and time, so the expected clock text does not depend on the machine's
    // time zone.
    seamfakes::FixedClock clock(QDateTime(QDate(2026, 3, 4), QTime(7, 8, 9)).toSecsSinceEpoch());
    const ScopedClock at(clock);
    ClipVideoView view(nullptr, draft(QStringLiteral("log")));
    auto *log = formPart<QPlainTextEdit>(view, "PlainTextEdit");
    // A missing message adds nothing, not even a time stamp.
    view.prepend_message(std::nullopt);
    QCOMPARE(log->toPlainText(), QString());
    view.prepend_message(QStringLiteral("first"));
    QCOMPARE(log->toPlainText(), QStringLiteral("[07:08:09] first"));
    // 61 seconds move both the minute and the second, from 07:08:09 to 07:09:10.
    clock.at += std::chrono::seconds(61);
    view.prepend_message(QStringLiteral("second"));
    // The second argument goes between the new entry and the older text in place of a line break,
    // and the third is the time format: "mm" leaves only the minutes, 09.
    view.prepend_message(QStringLiteral("third"), QStringLiteral(" | "), QStringLiteral("mm"));
    QCOMPARE(log->toPlainText(), QStringLiteral("[09] third | [07:09:10] second\n[07:08:09] first"));
    QCOMPARE(log->textCursor().position(), 0);

    // With more lines than fit, the newest stays in view.
    log->resize(300, 80);
    for (int i = 0; i < 50; ++i)
        view.prepend_message(QString::number(i));
    QCOMPARE(log->verticalScrollBar()->value(), 0);
    QVERIFY(log->toPlainText().startsWith(QStringLiteral("[07:09:10] 49\n")));
}

// Starting on a draft that already has a detection asks before doing it again. Answering 0
// cancels: no thread runs and nothing is logged, but the export button is now offered.
void TestClipVideoView::startOnADetectedDraftAsksFirst()
{
    ClipVideoView view(nullptr, draft(QStringLiteral("asked")));
    // Opening for writing creates an empty file, and its mere presence marks the draft as
    // detected.
    QFile(view.video_clip_json).open(QIODevice::WriteOnly);
    seamfakes::AnsweringMessageSink sink(0);
    const ScopedMessageSink scope(sink);
    formPart<QPushButton>(view, "PrimaryPushButton_2")->click();
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, QStringLiteral("识别已完成，请导出视频即可完成。"));
    QCOMPARE(sink.yes, QStringLiteral("重新识别"));
    QCOMPARE(sink.cancel, QStringLiteral("取消"));
    QVERIFY(!formPart<QWidget>(view, "PrimaryPushButton_3")->isHidden());
    QVERIFY(!view.run_thread);
    QCOMPARE(formPart<QPlainTextEdit>(view, "PlainTextEdit")->toPlainText(), QString());
    QVERIFY(!view._VadThread->isRunning());
}

// Export needs a detection, so without one the view offers to start it. The test first declines,
// then agrees and follows the run to its end.
void TestClipVideoView::exportBeforeDetectionOffersIt()
{
    ClipVideoView view(nullptr, draft(QStringLiteral("offered")));
    view.add_iteminfo(view.item);
    seamfakes::AnsweringMessageSink sink(0);
    const ScopedMessageSink scope(sink);
    view.output_btn_video();
    QCOMPARE(sink.content, QStringLiteral("视频还没有检测，请先完成识别检测。"));
    QCOMPARE(sink.yes, QStringLiteral("开始识别"));
    QVERIFY(!view.run_thread);

    // Confirmed: the detection starts without a second question, and ends with the draft done.
    sink.answer = 1;
    view.output_btn_video();
    // The count covers both calls, one question each, so the detection started by the second asked
    // nothing more.
    QCOMPARE(sink.runs, 2);
    QVERIFY(view.run_thread);
    // Checked before the event loop runs again, so these lines see the busy state even if the
    // engine is quick.
    QVERIFY(logLines(view).first().endsWith(QStringLiteral("] 模型正在识别中··")));
    QVERIFY(!formPart<QWidget>(view, "frame_9")->isEnabled());
    QVERIFY(!formPart<QWidget>(view, "PrimaryPushButton_2")->isEnabled());
    QVERIFY(!formPart<QWidget>(view, "PushButton_17")->isHidden());
    // The macro keeps processing events, which lets the worker's results arrive; run_thread drops
    // to false when the detection is over.
    QTRY_VERIFY_WITH_TIMEOUT(!view.run_thread, 60000);
    QCOMPARE(view.item.value(QStringLiteral("status")), QVariant(1));
}

// Fills the same view twice, before and after a detection file exists. The state is looked up on
// each call, so the second one turns the start button into a repeat and reveals the export button.
void TestClipVideoView::fillingShowsAnEarlierDetection()
{
    ClipVideoView view(nullptr, draft(QStringLiteral("filled")));
    QVariantMap stored = view.item;
    // Differs from the draft's own id, so the check proves that the id comes from the item passed
    // in.
    stored.insert(QStringLiteral("vid"), QStringLiteral("stored-vid"));
    view.add_iteminfo(stored);
    QCOMPARE(view.vid, QStringLiteral("stored-vid"));
    QCOMPARE(view.video_path, std::optional<QString>(m_video));
    QCOMPARE(formPart<QPushButton>(view, "PrimaryPushButton_2")->text(), QStringLiteral("识别检测"));
    QVERIFY(formPart<QWidget>(view, "PrimaryPushButton_3")->isHidden());

    QFile(view.video_clip_json).open(QIODevice::WriteOnly);
    view.add_iteminfo(stored);
    QCOMPARE(formPart<QPushButton>(view, "PrimaryPushButton_2")->text(), QStringLiteral("重新识别"));
    QVERIFY(!formPart<QWidget>(view, "PrimaryPushButton_3")->isHidden());
}

// Sets the options to values other than their defaults, so that each entry of the job is seen to
// come from its widget. CheckBox_5 is left alone to show that the two hold options are separate.
void TestClipVideoView::exportJobCarriesTheOptions()
{
    ClipVideoView view(nullptr, draft(QStringLiteral("job")));
    view.add_iteminfo(view.item);
    formPart<QDoubleSpinBox>(view, "DoubleSpinBox")->setValue(0.3);
    formPart<QSpinBox>(view, "SpinBox")->setValue(150);
    formPart<QCheckBox>(view, "CheckBox_8")->setChecked(true);
    const QVariantMap job = view.clip_videoinfo();
    QCOMPARE(job.value("is_clip"), QVariant(true));
    QCOMPARE(job.value("item").toMap(), view.item);
    QCOMPARE(job.value("video_path"), QVariant(m_video));
    QCOMPARE(job.value("pinghua"), QVariant(0.3));
    // The volume is passed on as the spin box shows it, 150, and not as a factor of 1.5.
    QCOMPARE(job.value("volume"), QVariant(150));
    QCOMPARE(job.value("hold_start"), QVariant(true));
    QCOMPARE(job.value("hold_end"), QVariant(false));
    QCOMPARE(job.value("video_clip_json"), QVariant(view.video_clip_json));
    // The eight entries checked above are the whole job; a key added later has to be covered here
    // as well.
    QCOMPARE(job.size(), 8);
}

// Clears the folder entry after draft() has made the item, then asks for a detection. The view
// must refuse before it starts the thread, and gives the reason in the log instead of a question.
void TestClipVideoView::noDetectionWithoutADraftFolder()
{
    QVariantMap item = draft(QStringLiteral("folderless"));
    item.insert(QStringLiteral("draftdir"), QString());
    ClipVideoView view(nullptr, item);
    view.add_iteminfo(item);
    view.start_btn_clip();
    QVERIFY(!view.run_thread);
    QVERIFY(!view._VadThread->isRunning());
    QVERIFY(logLines(view).first().endsWith(QStringLiteral("] 草稿文件夹不存在，请重新打开草稿后重试。")));
}

QTEST_MAIN(TestClipVideoView)
#include "tst_clipvideoview.moc"
