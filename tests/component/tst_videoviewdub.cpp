// The dubbing step of the video dubbing page's workbench: options and their record fields, the
// start checks, the job's reports, listening, voices and the emotion reference.
#include "bus/videosbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/videoviewfixture.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "config/voicesdata.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "server/steps/dubrunstep.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/voicepicks.h"
#include "utils/jsonmanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/emojson.h"
#include "utils/records/voicerecord.h"
#include "views/videos/view/dubvideoview.h"

#include "kit/checkbox.h"
#include "kit/dropdownbutton.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/mediaplayerbase.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace videoviewfixture;
using testsupport::formPart;
using testsupport::PickingRunner;
using testsupport::voiceRecord;

namespace {

// Holds each run the page hands its dubbing step before the speech job begins, so that a test
// sees the run start and the rows it was given without an engine. Declared after the page: the
// hold ends before the page goes.
class HeldDubRuns {
public:
    explicit HeldDubRuns(const VideoView &page)
        : m_step(*page.dub_panel()->dub_run()), m_starts(&m_step, &StepController::started),
          m_hold(std::make_unique<asrviewfixture::HeldRun>(m_step.tts()))
    {
    }
    // Counts from construction and is not reset by releaseAndHoldNext(), so a second run in the
    // same test reads as 2.
    qsizetype starts() const { return m_starts.size(); }
    // The texts of the rows the last run handed to the worker was to speak.
    QStringList spoken() const { return texts(m_step.tts().get_tts_data_list); }
    // The held job reports its stop, as a job stopped before its first row does.
    void reportStopped() { emit m_step.tts().run_stop(); }
    // Lets the held job go, waits for its thread to end and holds the next run. Released, the job
    // finds no engine and ends at its first step; no run hears it.
    void releaseAndHoldNext()
    {
        // The hold goes first because a held thread cannot end, and the wait below would time out.
        // The next hold is taken once the thread has stopped. Should the wait fail, the macro
        // leaves the function and m_hold stays empty.
        m_hold.reset();
        QTRY_VERIFY(!m_step.tts().isRunning());
        m_hold = std::make_unique<asrviewfixture::HeldRun>(m_step.tts());
    }

private:
    // Declared first because the two members below are built from it. Destruction runs the other
    // way: the hold ends first, then the spy goes.
    DubRunStep &m_step;
    QSignalSpy m_starts;
    std::unique_ptr<asrviewfixture::HeldRun> m_hold;
};

// Finds the text last written to one field of the draft's record. The signal's third argument, at
// index 2, is the value. With no write at all the result is an empty string, so a comparison with
// an expected text fails instead of reading past the list.
QString lastText(const QSignalSpy &spy, const QString &field)
{
    const QList<QVariantList> updates = updatesOf(spy, field);
    return updates.isEmpty() ? QString() : updates.last().at(2).toString();
}

}  // namespace

class TestVideoViewDub : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useFakePlayer();
        registerResources();
    }
    void init()
    {
        m_s = gpuSession();
        // appglobal outlives a single test, and startChecks() lowers this value to 3 for one case.
        // Setting 8 here puts each test above the 4 GB that a start asks for.
        appglobal.gpusize = 8;
    }
    void cleanup()
    {
        // The voice list is global and cancelledPickAssignsNothing() fills it. Emptying it keeps
        // those voices out of the next test.
        voice_data.myvoicesList.clear();
        m_s.reset();
    }

    void newDraftShowsTheDefaults();
    void modesShowTheirControls();
    void alignmentIsRestored();
    void reopenedDraftRestoresItsChoices();
    void startChecks_data();
    void startChecks();
    void rerunKeepsTheTrackUntilANewOneExists();
    void rowReportsReachListTableAndFile();
    void finishedRunStoresTheTrack();
    void cancelledPickAssignsNothing();
    void emotionUploadKeepsItsExtension();
    void emotionUploadCopyErrorIsShown();
    void screenshotOfTheDubbingStep();

private:
    // The video dubbing page's workbench on a draft of two transcribed rows.
    std::unique_ptr<VideoView> dubPage(const QVariantMap &extra = {})
    {
        // This and draftFile() use the same folder name, so a file that a test writes lies in the
        // draft the page opens. The entries of extra are added to the plain record, which is how a
        // test opens a draft with choices already stored.
        const QString dir = asrviewfixture::draftFolder(m_s->tmp, QStringLiteral("draft"));
        return openOnTranscript(*m_s, withFields(videoRecord(dir), extra), numberedLines(2), true);
    }
    QString draftFile(const QString &name) const
    {
        return QDir(asrviewfixture::draftFolder(m_s->tmp, QStringLiteral("draft"))).filePath(name);
    }

    std::unique_ptr<Session> m_s;
};

void TestVideoViewDub::newDraftShowsTheDefaults()
{
    // The spy comes before the page because opening a new draft already writes its defaults.
    // Connected afterwards, it would miss the values checked below.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    auto page = dubPage();
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_2"))->text(), QStringLiteral("固定音色"));
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_4"))->text(),
             QStringLiteral("与音色情感相同"));
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_5"))->text(),
             QStringLiteral("请选择音画对齐方式"));
    // isHidden() reads the widget's own flag, not whether it can be seen on screen, so a control
    // inside a hidden parent does not count as hidden by itself.
    QVERIFY(formPart(*page, QStringLiteral("frame_dub_2"))->isHidden());
    QVERIFY(!formPart(*page, QStringLiteral("TransparentToolButton_dub_9"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("TransparentToolButton_dub_7"))->isHidden());
    QVERIFY(page->table()->isColumnHidden(6));
    QVERIFY(!formPart(*page, QStringLiteral("CheckBox_notsub"))->isHidden());
    // Opening the draft makes this folder. rowReportsReachListTableAndFile() writes a clip into it
    // without creating it first.
    QVERIFY(QFileInfo(draftFile(QStringLiteral("success_cut"))).isDir());
    QCOMPARE(lastText(stored, QStringLiteral("value2")), QStringLiteral("{}"));
    QCOMPARE(lastText(stored, QStringLiteral("value3")),
             QStringLiteral("{\"name\": \"voice\", \"title\": \"\\u56fa\\u5b9a\\u97f3\\u8272\", \"clone_path\": null}"));
    QCOMPARE(lastText(stored, QStringLiteral("value4")),
             QStringLiteral("{\"index\": 0, \"title\": \"\\u4e0e\\u97f3\\u8272\\u60c5\\u611f\\u76f8\\u540c\", "
                            "\"emotion_alpha\": 0.6, \"audio\": null, \"emotion_text\": \"\"}"));
    // No alignment was picked, so none may be written. A write here would store a choice that
    // nobody made.
    QVERIFY(updatesOf(stored, QStringLiteral("selectid7")).isEmpty());
}

void TestVideoViewDub::modesShowTheirControls()
{
    auto page = dubPage();
    page->dub_panel()->_select_voice_type(QStringLiteral("roles"), QStringLiteral("分角色配音"));
    QVERIFY(formPart(*page, QStringLiteral("frame_dub_5"))->isHidden());
    QVERIFY(!page->table()->isColumnHidden(6));
    QVERIFY(!formPart(*page, QStringLiteral("stackedWidget_dub"))->isHidden());
    page->dub_panel()->_select_voice_type(QStringLiteral("clone"), QStringLiteral("原声克隆"));
    QVERIFY(formPart(*page, QStringLiteral("stackedWidget_dub"))->isHidden());
    QVERIFY(page->table()->isColumnHidden(6));
    page->dub_panel()->_select_voice_type(QStringLiteral("voice"), QStringLiteral("固定音色"));
    // Index 2 opens the detail frame with its audio part, index 3 with its text part, and each
    // must hide the other's part. Index 0, the default, leaves the whole detail frame hidden.
    page->dub_panel()->_select_emo_type(2, QStringLiteral("上传参考音频情感"));
    QVERIFY(!formPart(*page, QStringLiteral("frame_dub_2"))->isHidden());
    QVERIFY(!formPart(*page, QStringLiteral("frame_dub_emo_audio"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("frame_dub_emo_text"))->isHidden());
    page->dub_panel()->_select_emo_type(3, QStringLiteral("使用文本情感控制"));
    QVERIFY(!formPart(*page, QStringLiteral("frame_dub_emo_text"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("frame_dub_emo_audio"))->isHidden());
}

void TestVideoViewDub::alignmentIsRestored()
{
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    // The stored 3 has to come back in three places: as the button's text, as the name in
    // alignment() and as a write of the same number, so opening a draft does not change its
    // choice.
    auto page = dubPage({{QStringLiteral("selectid7"), 3}});
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_5"))->text(),
             QStringLiteral("自然语境模式"));
    QCOMPARE(page->alignment().value("name").toString(), QStringLiteral("borrframe"));
    QCOMPARE(updatesOf(stored, QStringLiteral("selectid7")).last().at(2).toInt(), 3);
}

void TestVideoViewDub::reopenedDraftRestoresItsChoices()
{
    const QString track = draftFile(QStringLiteral("dubbed.wav"));
    QDir().mkpath(QFileInfo(track).path());
    writeFile(track, "RIFF");
    // The titles stand here as plain characters, not as the escapes a new draft is stored with,
    // and must be read all the same. Index 3 in value4 is the text emotion, so its description has
    // to reappear in the line edit.
    auto page = dubPage({{QStringLiteral("value3"), QStringLiteral(R"({"name": "roles", "title": "分角色配音", "clone_path": null})")},
                         {QStringLiteral("value4"),
                          QStringLiteral(R"({"index": 3, "title": "使用文本情感控制", "emotion_alpha": 0.8, "audio": null, )"
                                         R"("emotion_text": "用愤怒的语气"})")},
                         {QStringLiteral("value6"), track}});
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_2"))->text(), QStringLiteral("分角色配音"));
    QVERIFY(!page->table()->isColumnHidden(6));
    QCOMPARE(formPart<kit::LineEdit>(*page, QStringLiteral("LineEdit_dub_1"))->text(), QStringLiteral("用愤怒的语气"));
    QCOMPARE(formPart<QDoubleSpinBox>(*page, QStringLiteral("DoubleSpinBox_dub_1"))->value(), 0.8);
    QCOMPARE(page->dub_panel()->dub_wav_path(), track);
    QCOMPARE(records::emo_json::emotion_text(page->dub_panel()->emo_json()), QStringLiteral("用愤怒的语气"));
}

void TestVideoViewDub::startChecks_data()
{
    QTest::addColumn<int>("gpu");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("voice");
    QTest::addColumn<int>("emotion");
    QTest::addColumn<QString>("refused");  // the error toast, or the notice; empty: the run starts
    // A voice is chosen and emotion 0 needs nothing more, so the card is the one reason to refuse:
    // 3 is below 4. This refusal arrives as a notice, the later ones as error toasts.
    QTest::newRow("small card") << 3 << "voice" << true << 0 << "当前设备的GPU[3GB] 小于最小支持[4GB] 无法使用配音服务";
    QTest::newRow("no voice") << 8 << "voice" << false << 0 << "请选择一个音色";
    QTest::newRow("no reference") << 8 << "voice" << true << 2 << "请上传和字幕对应的音频文件作为情感参考";
    QTest::newRow("no description") << 8 << "voice" << true << 3 << "请输入情感控制的描述文本";
    QTest::newRow("voice") << 8 << "voice" << true << 1 << "";
    // Emotion 2 has no reference and no voice is chosen, yet the run starts: clone mode is not
    // held to the two demands that stop a fixed voice.
    QTest::newRow("clone needs nothing") << 8 << "clone" << false << 2 << "";
    QTest::newRow("unknown mode") << 8 << "sing" << false << 0 << "不支持的配音方式";
}

void TestVideoViewDub::startChecks()
{
    QFETCH(int, gpu);
    QFETCH(QString, mode);
    QFETCH(bool, voice);
    QFETCH(int, emotion);
    QFETCH(QString, refused);
    auto page = dubPage();
    const HeldDubRuns runs(*page);
    // The rows are an untranslated transcript: a run speaks their source text.
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_dub_3"))->click();
    // Lowered after the page has opened, so the small-card case shows that a start goes by the
    // current value and not by one kept from opening.
    appglobal.gpusize = gpu;
    const QString sample = draftFile(QStringLiteral("voice.wav"));
    writeFile(sample, "RIFF");
    // No voices: a refused fixed-voice start's picker shows where to get one, and opens nothing.
    page->dub_panel()->_select_voice_type(QStringLiteral("voice"), QStringLiteral("固定音色"));
    // The emotion is set while the fixed voice is active, and the case's own mode comes last, so
    // the start sees that mode whatever the emotion choice did.
    page->dub_panel()->_select_emo_type(emotion, QStringLiteral("情感"));
    page->dub_panel()->_select_voice_type(mode, mode);
    if (voice)
        page->dub_panel()->choose_voice(ojson::Value::object({{"title", "v"}, {"wavpath16k", sample}}));
    // Emptied right before the click, so that the small-card check reads the notice of this start
    // and not one left over from setting up.
    m_s->sink.content.clear();
    formPart<kit::PrimaryPushButton>(*page, QStringLiteral("PrimaryPushButton_dub"))->click();
    // Read without waiting, as a start is signalled before the click returns. For a refused case
    // the zero matters as much as the message: a toast alone would not prove that no job began.
    QCOMPARE(runs.starts(), refused.isEmpty() ? 1 : 0);
    if (runs.starts())
        QCOMPARE(runs.spoken(), QStringList({"line 0", "line 1"}));
    if (gpu < 4)
        QCOMPARE(m_s->sink.content, refused);
    else if (!refused.isEmpty())
        QVERIFY2(m_s->main.toasts(kit::InfoBarIcon::ERROR).contains(refused),
                 qPrintable(m_s->main.toasts(kit::InfoBarIcon::ERROR).join(u'|')));
}

// A re-run over the rows asks first and leaves the finished track in place: a start the page then
// refuses keeps it shown; a run takes it out of the player and replaces it only with its own
// result, so a run stopped before it made one offers the earlier track again.
void TestVideoViewDub::rerunKeepsTheTrackUntilANewOneExists()
{
    auto page = dubPage();
    HeldDubRuns runs(*page);
    SimpleMediaPlayBar bar;
    kit::BodyLabel caption;
    page->_init_audiobar(&bar, &caption);
    const QString track = draftFile(QStringLiteral("dubbed.wav"));
    // The content marks the file. While it still reads "RIFF-old", neither a refused start nor a
    // new run has touched the track.
    writeFile(track, "RIFF-old");
    page->dub_panel()->restore_track(track);
    page->dub_panel()->_init_success_wav(true);
    // Clone mode asks for no voice and no emotion reference, so the missing translation is what
    // stops the first start.
    page->dub_panel()->_select_voice_type(QStringLiteral("clone"), QStringLiteral("原声克隆"));
    // "跳过已配音" over an untranslated transcript: the page refuses once the question is answered.
    formPart<kit::PrimaryPushButton>(*page, QStringLiteral("PrimaryPushButton_dub"))->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("已有配音成功的音频，是否重新配音？"));
    QCOMPARE(runs.starts(), 0);
    // The message counts rows from 1 and the list from 0, so row 0 is reported as 第1行. The toast
    // follows the question, which means the question was answered with yes.
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::WARNING)
                .contains(QStringLiteral("第1行字幕，没有译文字幕，请先翻译内容或上传已翻译的字幕文件")));
    QCOMPARE(readFile(track), QByteArray("RIFF-old"));
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.player->source(), QUrl::fromLocalFile(track));

    // Spoken from the source text, the rows run.
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_dub_3"))->click();
    // Without this the first question would still be in the sink, and the check below would pass
    // even if the second click asked nothing.
    m_s->sink.content.clear();
    formPart<kit::PrimaryPushButton>(*page, QStringLiteral("PrimaryPushButton_dub"))->click();
    QCOMPARE(m_s->sink.content, QStringLiteral("已有配音成功的音频，是否重新配音？"));
    QCOMPARE(runs.starts(), 1);
    QVERIFY(page->page_busy());
    QCOMPARE(readFile(track), QByteArray("RIFF-old"));
    QVERIFY(bar.isHidden());
    // A stopped run made no new track: the earlier one is offered again.
    runs.reportStopped();
    QVERIFY(!page->page_busy());
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("配音已停止")));
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.player->source(), QUrl::fromLocalFile(track));
    QCOMPARE(page->dub_panel()->dub_wav_path(), track);

    // A one-row redo asks only about the row and runs that row alone.
    runs.releaseAndHoldNext();
    page->dub_panel()->on_tts_sinle_bus(1);
    QCOMPARE(m_s->sink.content, QStringLiteral("为[line 1]生成单条配音吗？"));
    QCOMPARE(runs.starts(), 2);
    QCOMPARE(runs.spoken(), QStringList{QStringLiteral("line 1")});
    // The single-row mark must be gone once the row has been handed over, or it could carry over
    // into the next full run.
    QVERIFY(!page->dub_panel()->get_tts_single());
}

void TestVideoViewDub::rowReportsReachListTableAndFile()
{
    auto page = dubPage();
    const QString clip = draftFile(QStringLiteral("success_cut/0.wav"));
    writeFile(clip, "RIFF");
    page->dub_panel()->dub_presenter().dub_run_started();
    QVERIFY(page->page_busy());
    QVERIFY(!formPart(*page, QStringLiteral("frame_dub_runload"))->isHidden());
    page->dub_panel()->dub_presenter().dub_run_progress(40);
    QCOMPARE(formPart<QLabel>(*page, QStringLiteral("runload_text_dub"))->text(), QStringLiteral("配音进度: 40%"));
    // Row 1 succeeds first and fails afterwards, so the failure has a finished state and a clip to
    // undo.
    page->dub_panel()->dub_presenter().dub_row_dubbed(0, clip);
    page->dub_panel()->dub_presenter().dub_row_dubbed(1, clip);
    page->dub_panel()->dub_presenter().dub_row_failed(1, QStringLiteral("<b>服务</b>超时"));
    page->dub_panel()->dub_presenter().dub_row_dubbed(7, clip);  // not a row: dropped
    QVERIFY(page->rows()[0].state);
    QCOMPARE(page->rows()[0].successpath, std::optional<QString>(clip));
    QVERIFY(!page->rows()[1].state);
    // A failed row keeps an empty string in the optional, not an absent value, so has_value()
    // alone does not tell whether a row has a clip.
    QCOMPARE(page->rows()[1].successpath, std::optional<QString>(QString()));
    // A failed row no longer shows the clip it had.
    QCOMPARE(page->table()->item(1, 5)->icon().cacheKey() == page->table()->item(0, 5)->icon().cacheKey(),
             false);
    // The list may reach its file some time after the report. Read before the save is done, the
    // file would still hold the old rows.
    waitSaved(*page);
    const std::optional<ojson::Value> stored = JsonManager(page->list_file()).get_json();
    QCOMPARE(srtrow::srt_row::fromJson(stored->at(1)).dub_error, std::optional<QString>(QStringLiteral("<b>服务</b>超时")));
    page->dub_panel()->dub_presenter().dub_run_stopped();
    QVERIFY(!page->page_busy());
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("配音已停止")));

    page->dub_panel()->on_playfile(1);
    QCOMPARE(m_s->sink.title, QStringLiteral("配音失败"));
    QCOMPARE(m_s->sink.content, QStringLiteral("当前字幕配音失败，原因：\n<b>服务</b>超时"));
    // A later success must also wipe the stored error. The sink is emptied next, so that silence
    // can be told from the earlier notice.
    page->dub_panel()->dub_presenter().dub_row_dubbed(1, clip);
    m_s->sink.content.clear();
    page->dub_panel()->on_playfile(1);
    QCOMPARE(m_s->sink.content, QString());
}

void TestVideoViewDub::finishedRunStoresTheTrack()
{
    auto page = dubPage();
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    {
        // The run's end is the step's: a finished run whose track is not on disk has failed.
        const asrviewfixture::HeldRun held(page->dub_panel()->dub_run()->tts());
        page->dub_panel()->dub_run()->start(DubRunInputs{});
        // A success signalled before the step listens would be lost, so the test waits until the
        // step says that it is reporting.
        QTRY_VERIFY(page->dub_panel()->dub_run()->reporting());
        QVERIFY(page->page_busy());
        // missing.wav was never written. The step turns the job's success into a failure, the page
        // leaves its busy state and value6 stays unwritten.
        emit page->dub_panel()->dub_run()->tts().run_success(draftFile(QStringLiteral("missing.wav")));
        QVERIFY(!page->page_busy());
    }
    QCOMPARE(m_s->sink.content, QStringLiteral("写入音频文件失败"));
    QVERIFY(updatesOf(stored, QStringLiteral("value6")).isEmpty());
    const QString track = draftFile(QStringLiteral("dubbed.wav"));
    writeFile(track, "RIFF");
    page->dub_panel()->dub_presenter().dub_run_done(track);
    QCOMPARE(page->dub_panel()->dub_wav_path(), track);
    // One write in total. The spy has been connected since before the failed run, so that run must
    // not have touched the status either.
    QCOMPARE(updatesOf(stored, QStringLiteral("status")).size(), 1);
    QCOMPARE(lastText(stored, QStringLiteral("value6")), track);
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("配音已完成")));
    page->dub_panel()->dub_presenter().dub_run_failed(QStringLiteral("<i>x</i>"));
    QCOMPARE(m_s->sink.content, QStringLiteral("<i>x</i>"));
}

// A picker closed without a click assigns nothing, though an earlier pick was made.
void TestVideoViewDub::cancelledPickAssignsNothing()
{
    auto page = dubPage();
    voice_data.myvoicesList = {voiceRecord(3, "小明", "/v/3.wav"), voiceRecord(4, "小红", "/v/4.wav")};
    PickingRunner runner;
    // One answer for each dialog, in order: first 小明, then two empty records, which stand for a
    // picker closed without a choice.
    runner.choices = {voiceRecord(3, "小明", "/v/3.wav"), {}, {}};
    const ScopedDialogRunner scope(runner);
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_3"))->click();
    QCOMPARE(formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_3"))->text(), QStringLiteral("小明"));
    QCOMPARE(page->dub_panel()->clone_wav_path(), QStringLiteral("/v/3.wav"));
    // The count after the real pick is the baseline. A closed picker must add no write, not even
    // one that repeats the same voice.
    const int writes = int(updatesOf(stored, QStringLiteral("value2")).size());
    formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_3"))->click();
    QCOMPARE(int(updatesOf(stored, QStringLiteral("value2")).size()), writes);
    page->dub_panel()->_select_voice_type(QStringLiteral("roles"), QStringLiteral("分角色配音"));
    page->dub_panel()->_on_soundselect_Box(1);
    QCOMPARE(page->rows()[1].voices, ojson::Value::object());
    // Three dialogs prove that both cancelled pickers did open. A picker that never appeared would
    // pass the checks above as well.
    QCOMPARE(runner.runs, 3);
}

void TestVideoViewDub::emotionUploadKeepsItsExtension()
{
    auto page = dubPage();
    const QString mp3 = m_s->tmp.filePath(QStringLiteral("angry.MP3"));
    writeFile(mp3, "ID3-mp3-content");
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {mp3};
    const ScopedFileDialogs scope(dialogs);
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    formPart<kit::PushButton>(*page, "PushButton_dub_9")->click();
    const QString copy = draftFile(QStringLiteral("up_emo_clone.mp3"));
    // The copy's extension is in small letters although the source has capitals: angry.MP3 becomes
    // up_emo_clone.mp3.
    QCOMPARE(readFile(copy), QByteArray("ID3-mp3-content"));
    QCOMPARE(records::emo_json::audio(page->dub_panel()->emo_json()), copy);
    QVERIFY(lastText(stored, QStringLiteral("value4")).contains(QStringLiteral("\"audio\": \"") + copy + u'"'));
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_dub_9"))->text(), QStringLiteral("使用情感参考音频"));
    QVERIFY(!formPart(*page, QStringLiteral("TransparentToolButton_dub_7"))->isHidden());
    QCOMPARE(dialogs.asked.at(0).caption, QStringLiteral("上传参考音频"));

    // A reference of another extension takes the earlier copy's place.
    const QString wav = m_s->tmp.filePath(QStringLiteral("calm.wav"));
    writeFile(wav, "RIFF-wav-content");
    dialogs.answer = {wav};
    formPart<kit::PushButton>(*page, "PushButton_dub_9")->click();
    const QString second = draftFile(QStringLiteral("up_emo_clone.wav"));
    QCOMPARE(records::emo_json::audio(page->dub_panel()->emo_json()), second);
    QCOMPARE(readFile(second), QByteArray("RIFF-wav-content"));
    // Waits because the earlier copy may be deleted after the click has returned.
    QTRY_VERIFY(!QFileInfo::exists(copy));

    // Clearing leaves no copy, also none an earlier version left behind.
    const QString stale = draftFile(QStringLiteral("up_emo_clone.ogg"));
    // Neither upload used this extension, so the file goes only if clearing looks past the path in
    // the record.
    writeFile(stale, "OggS");
    formPart<kit::TransparentToolButton>(*page, "TransparentToolButton_dub_7")->click();
    QTRY_VERIFY(!QFileInfo::exists(second) && !QFileInfo::exists(stale));
    // A record naming a file elsewhere does not get that file deleted.
    page->dub_panel()->restore({.emotion = ojson::Value::object({{"index", 2}, {"audio", mp3}})});
    formPart<kit::TransparentToolButton>(*page, "TransparentToolButton_dub_7")->click();
    QVERIFY(QFileInfo::exists(mp3));
    QVERIFY(lastText(stored, QStringLiteral("value4")).contains(QStringLiteral("\"audio\": null")));
    QVERIFY(formPart(*page, QStringLiteral("TransparentToolButton_dub_7"))->isHidden());
}

void TestVideoViewDub::emotionUploadCopyErrorIsShown()
{
    auto page = dubPage();
    seamfakes::AnsweringFileDialogs dialogs;
    // Nothing was written under this name, so the dialog gives an answer and the copy then fails.
    dialogs.answer = {m_s->tmp.filePath(QStringLiteral("gone.wav"))};
    const ScopedFileDialogs scope(dialogs);
    formPart<kit::PushButton>(*page, "PushButton_dub_9")->click();
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::ERROR).size(), 1);
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::ERROR).first().startsWith(QStringLiteral("复制参考音频失败")));
    // A failed copy must leave the record without a path, or it would name a reference that does
    // not exist.
    QVERIFY(records::emo_json::audio(page->dub_panel()->emo_json()).isEmpty());
}

void TestVideoViewDub::screenshotOfTheDubbingStep()
{
    if (!testsupport::screenshotsWanted())
        QSKIP("no screenshot folder");
    auto page = dubPage();
    page->dub_panel()->_select_emo_type(2, QStringLiteral("上传参考音频情感"));
    for (const QString &key : {QStringLiteral("video_dub"), QStringLiteral("video_out")}) {
        page->_set_pivot_item(key);
        QTest::qWait(50);
        testsupport::saveThemedScreenshots(*page, QStringLiteral("videoview-dubbing-") + key);
    }
}

QTEST_MAIN(TestVideoViewDub)
#include "tst_videoviewdub.moc"
