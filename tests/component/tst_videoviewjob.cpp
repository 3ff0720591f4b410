// A real transcription on the video workbench: a generated video with English speech through
// the stand-in engine into the table, "asr_subtitle.srt" and "srt_dub_data.json".
#include "component/videoview/subtitleoverlaylabel.h"
#include "component/videoviewfixture.h"
#include "config/appglobal.h"
#include "engine/enginefixture.h"
#include "support/mediafixtures.h"
#include "support/savewait.h"
#include "support/screenshot.h"
#include "widgets/emptyview.h"

#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"

#include "kit/pivot.h"
#include "kit/pushbutton.h"

#include <QTemporaryDir>
#include <QTest>

using namespace videoviewfixture;
using testsupport::formPart;

namespace {

// Upper bound in milliseconds for the waits that depend on engine work. The QTRY macros return as
// soon as their condition holds, so only a stuck run costs the full two minutes.
constexpr int kJobMs = 120000;

}  // namespace

// Qt Test calls initTestCase() once before the other slots, so the media it makes is there for
// both tests. Each test builds its own Session, page and project folder and shares only these
// files and the process-wide settings. Both drive the page through its real buttons, with the
// session's sink answering the questions the page asks.
class TestVideoViewJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transcribesTheVideosSpeech();
    void stopKeepsTheEarlierRowsAndFiles();

private:
    // Owns the generated media; the folder and its contents go when the test object is destroyed,
    // so the two paths below are valid for both tests.
    QTemporaryDir m_media;
    QString m_video;
    QString m_speech;
};

// The speech must exist before the video, since ffmpeg takes it as the sound track. If a QVERIFY
// fails here, Qt Test runs neither of the tests.
void TestVideoViewJob::initTestCase()
{
    useFakePlayer();
    enginefixture::useStandinEngine();
    m_speech = m_media.filePath(QStringLiteral("speech.wav"));
    QVERIFY(enginefixture::makeSpeech(m_speech, QStringLiteral("hello world. this is a test of speech recognition.")));
    m_video = m_media.filePath(QStringLiteral("talk.mp4"));
    // The testsrc pattern has no end of its own, so -shortest is what finishes the encode: the
    // video stops with the speech.
    QVERIFY(mediafixtures::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=size=640x360:rate=25"), QStringLiteral("-i"), m_speech,
                                   QStringLiteral("-shortest"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                                   QStringLiteral("-c:a"), QStringLiteral("aac"), m_video}));
    appglobal.backend = QStringLiteral("cpu");
}

void TestVideoViewJob::transcribesTheVideosSpeech()
{
    Session s;
    s.main.window.show();
    QVariantMap record = videoRecord(s.tmp.filePath(QStringLiteral("draft")));
    record.insert(QStringLiteral("file_path"), m_video);
    record.insert(QStringLiteral("audio_path"), m_speech);
    record.insert(QStringLiteral("fenbianlv"), QStringLiteral("640x360"));
    record.insert(QStringLiteral("base_name"), QStringLiteral("talk.mp4"));
    auto page = makePage(s.main, record);
    page->show();
    page->add_iteminfo(record);

    // The result's rows are saved once its file has been read, after the run's end.
    const testsupport::SaveMark listSaved(*page->save_queue());
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton"))->click();
    // Checked without a wait: the run must already count as busy when click() returns.
    QVERIFY(page->page_busy());
    QCOMPARE(s.sink.content, QStringLiteral("当前设备没有英伟达显卡，将尝试使用CPU推理，CPU推理过程较慢。"));
    QCOMPARE(page->transcription_panel()->step().asr().payload.value(QStringLiteral("language")).toString(), QStringLiteral("English"));
    QVERIFY(!pivot(*page)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!page->page_busy(), kJobMs);
    QTRY_VERIFY_WITH_TIMEOUT(!formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden(), 5000);
    QVERIFY(listSaved.landed());

    const QString srt = QString::fromUtf8(readFile(page->working_file(VideoView::Source::Asr)));
    // Each SRT cue has one timing line with this arrow, so three arrows mean three cues, and the
    // table and the page's rows must then both hold three. The number itself is left open; only
    // zero fails.
    const int cues = int(srt.count(QStringLiteral(" --> ")));
    QVERIFY2(cues > 0, qPrintable(srt));
    QVERIFY(!QFileInfo::exists(page->transcription_target()));
    QCOMPARE(page->table()->rowCount(), cues);
    QCOMPARE(page->rows().size(), cues);
    // Recognition need not be word for word: one of two spoken words is enough, and lower case
    // lets "Hello" match. On failure the heard text is printed.
    const QString heard = texts(page->rows()).join(QLatin1Char(' ')).toLower();
    QVERIFY2(heard.contains(QStringLiteral("hello")) || heard.contains(QStringLiteral("test")), qPrintable(heard));
    QVERIFY(page->source_flag(VideoView::Source::Asr));
    QVERIFY(!page->source_flag(VideoView::Source::Upload));
    // A match on raw bytes, so it also depends on the space after the colon in the written JSON.
    QVERIFY(readFile(page->list_file()).contains("\"successpath\": \"\""));
    QTRY_COMPARE_WITH_TIMEOUT(page->table()->currentRow(), 0, 2000);
    QCOMPARE(overlay(*page)->_text, page->rows()[0].text);
    QCOMPARE(overlay(*page)->video_real_height, 360);

    // The play bar lies over the foot of the picture.
    QVERIFY(videoWidget(*page)->rect().contains(playBar(*page)->geometry()));
    s.main.clearToasts();
    testsupport::saveThemedScreenshots(*page, QStringLiteral("videoview-transcribed"));
}

// Seeds two subtitle files with different texts, declines twice, then starts a run and stops it
// midway. "uploaded" must still be in the table and the Asr file unchanged byte for byte.
void TestVideoViewJob::stopKeepsTheEarlierRowsAndFiles()
{
    Session s;
    s.main.window.show();
    QVariantMap record = videoRecord(s.tmp.filePath(QStringLiteral("stop")));
    record.insert(QStringLiteral("audio_path"), m_speech);
    const QString dir = s.tmp.filePath(QStringLiteral("stop"));
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({QStringLiteral("earlier")}));
    writeFile(QDir(dir).filePath(QStringLiteral("up_subtitle.srt")), srtOf({QStringLiteral("uploaded")}));
    auto page = makePage(s.main, record);
    page->show();
    open(*page, record);
    const QByteArray asr = readFile(page->working_file(VideoView::Source::Asr));

    // Declined (the CPU notice, then the clearing question): nothing starts.
    s.sink.answer = 0;
    auto *start = formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton"));
    start->click();
    QVERIFY(!page->page_busy());
    start->click();
    QVERIFY(!page->page_busy());
    QCOMPARE(s.sink.content, QStringLiteral("是否清空已上传的字幕，重新转写。如有已配音文件会全部清空。"));

    // Stays 1 for the rest of the test, so it accepts the start as well as the later question
    // about stopping.
    s.sink.answer = 1;
    // Set before the click so that the run it starts can see them. The environment belongs to the
    // whole process, hence the unsetting once the run is over.
    qputenv("VESK_ENGINE_FAIL", "slow");
    qputenv("VESK_ENGINE_SLOW_MS", "3000");
    start->click();
    QVERIFY(page->page_busy());
    QVERIFY(!formPart(*page, QStringLiteral("frame_3"))->isEnabled());
    // Stopped while the engine runs, past the audio conversion.
    QTRY_VERIFY_WITH_TIMEOUT(page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->title->text().startsWith(QStringLiteral("正在转写")) &&
                                 page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->title->text() != page->transcription_panel()->busy_title(),
                             kJobMs);
    // The wait above tests the title twice because the prefix alone would also accept busy_title()
    // if that begins with the same words.
    auto *stop = formPart<kit::PushButton>(*page, QStringLiteral("PushButton_5"));
    stop->click();
    QCOMPARE(s.sink.content, QStringLiteral("确定要停止转写吗？"));
    // Stopping takes two stages: the label changes within the click, while busy clears later and
    // is waited for.
    QCOMPARE(stop->text(), QStringLiteral("正在停止"));
    QTRY_VERIFY_WITH_TIMEOUT(!page->page_busy(), 20000);
    qunsetenv("VESK_ENGINE_FAIL");
    qunsetenv("VESK_ENGINE_SLOW_MS");
    QCOMPARE(s.main.toasts().last(), QStringLiteral("任务已停止"));
    QCOMPARE(stop->text(), QStringLiteral("停止转写"));
    QVERIFY(stop->isHidden());
    QVERIFY(!start->isHidden());
    QCOMPARE(texts(page->rows()), QStringList{QStringLiteral("uploaded")});
    QVERIFY(!formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
    // Pending saves must finish first, or a late write could change the files after they were
    // compared.
    waitSaved(*page);
    QCOMPARE(readFile(page->working_file(VideoView::Source::Asr)), asr);
    QVERIFY(QFileInfo::exists(page->working_file(VideoView::Source::Upload)));
    QVERIFY(!QFileInfo::exists(page->transcription_target()));
}

QTEST_MAIN(TestVideoViewJob)
#include "tst_videoviewjob.moc"
