// The video translation and dubbing pages over the real video section: a stored draft opens its
// page, the workbench is set up for the tool, a generated video with speech is transcribed by the
// stand-in engine, the page goes back only when idle and the draft reopens as it was left.
#include "component/tables/dubactiongroupwidget.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/tables/dubtablewidget.h"
#include "config/resourcesrc.h"
#include "engine/enginefixture.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/asrthread.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/transcribestep.h"
#include "server/engine/ttsthread.h"
#include "support/fakemediaplayer.h"
#include "support/mediafixtures.h"
#include "support/screenshot.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/filedialogs.h"
#include "views/sectionfixture.h"
#include "views/videos/view/dubvideoview.h"
#include "views/videos/view/transvideoview.h"
#include "views/videos/view/videotodub.h"
#include "views/videos/view/videototrans.h"
#include "widgets/emptyview.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/videowidget.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace sectionfixture;

namespace {

// Milliseconds, so three minutes. It caps the polling waits on the transcription and dubbing jobs.
// Those waits end as soon as their condition holds, so a large value costs time only when a job
// hangs.
constexpr int kJobMs = 180000;
// Compared letter for letter with the toast shown when going back during a run, so a change of
// wording in the page has to be made here too.
const QString kBusy = QStringLiteral("线程正在运行，请停止后再返回。");

// The position is fixed: a change in the order of sections() would silently move the drafts of
// these tests to another section's folder type.
const Section &videos() { return sections().at(2); }

// Keeps the box's own order, so comparing the result checks the order of the entries as well as
// their texts.
QStringList comboItems(const kit::ComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// Looks at direct children alone, so buttons nested deeper in the bar don't count as steps. The
// titles come in child order, which the caller compares with the expected order of the steps.
QStringList pivotTitles(const kit::PivotBase &pivot)
{
    QStringList titles;
    for (const QAbstractButton *item : pivot.findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        titles << item->text();
    return titles;
}

// Leaves out hidden columns, because the two tools share one table class and differ in what they
// hide. A visible column must have a header item, since the pointer is used unchecked.
QStringList shownHeaders(const DubTableWidget &table)
{
    QStringList headers;
    for (int column = 0; column < table.columnCount(); ++column) {
        if (!table.isColumnHidden(column))
            headers << table.horizontalHeaderItem(column)->text();
    }
    return headers;
}

QStringList rowTexts(const QList<srtrow::srt_row> &rows)
{
    QStringList texts;
    for (const srtrow::srt_row &row : rows)
        texts << row.text;
    return texts;
}

// Writes a single cue from second 1 to second 2, so a file read back gives one row with this text.
// The folder must exist, as QFile creates none. A failed check leaves this helper but not the
// calling test, which is still recorded as failed.
void writeSrt(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("1\n00:00:01,000 --> 00:00:02,000\n" + text + "\n").toUtf8());
}

}  // namespace

// Qt Test runs initTestCase once and the init and cleanup pair around each data row. The two media
// files are therefore shared by all rows, while the environment and the stored drafts are made
// anew for each.
class TestVideoPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toolPages_data();
    // Qt Test finds a test's table by the suffix _data on its name, so two tests share one table
    // by forwarding to it.
    void configuresTheWorkbench_data() { toolPages_data(); }
    void configuresTheWorkbench();
    void nextStepFollowsTheSteps_data();
    void nextStepFollowsTheSteps();
    void refusals_data();
    void refusals();
    void opensOneWorkingFile_data();
    void opensOneWorkingFile();
    void dubRowsOfRun_data();
    void dubRowsOfRun();
    void transcribeGoBackAndReopen_data() { toolPages_data(); }
    void transcribeGoBackAndReopen();
    void dubsThroughTheSpeechServer();

private:
    // A stored draft of `tool` with its own folder inside the draft root, named by its `vid` (32
    // hex digits); gives its vid.
    QString storeDraft(const QString &tool, const QString &vid);
    // A draft id of the program's shape for a name.
    static QString draftId(const char *name)
    {
        // MD5 gives 16 bytes, thus 32 hex digits. The same name gives the same id on each run,
        // which keeps draft folders predictable.
        return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex());
    }
    // Opens the stored draft as its draft row does; gives the page the section shows.
    HeaderBack *openDraft(VideosView &view, const QString &vid);
    // Searches the whole widget tree below the page and gives null when there is no workbench.
    // Most callers use the result unchecked, so verify the page first.
    static VideoView *workbench(const HeaderBack &page) { return page.findChild<VideoView *>(); }
    static kit::SegmentedWidget *stepBar(const VideoView &body)
    {
        return body.findChild<kit::SegmentedWidget *>(QStringLiteral("pivot"));
    }
    // Writes `rows` as the draft folder's stored list, which the workbench reads when it is made.
    static void storeList(const QString &folder, const QList<srtrow::srt_row> &rows)
    {
        ojson::Value list = ojson::Value::array();
        for (const srtrow::srt_row &row : rows)
            list.append(row.toJson());
        // Opening a file for writing doesn't create its folder, so the folder is made first.
        QVERIFY(QDir().mkpath(folder));
        QFile stored(QDir(folder).filePath(QStringLiteral("srt_dub_data.json")));
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write(ojson::dumps(list, false));
    }

    // Begun in init and ended in cleanup. Its window is also the parent under which the toasts are
    // looked up.
    Environment m_env;
    // Lives as long as the test object, and the directory is removed with it. The paths in m_video
    // and m_speech point into it, so they hold for all tests.
    QTemporaryDir m_media{testsupport::testHome() + QStringLiteral("/videopagesXXXXXX")};
    QString m_video;
    QString m_speech;
    QHash<QString, QString> m_folders;  // vid to draft folder
};

void TestVideoPages::initTestCase()
{
    registerResources();
    enginefixture::useStandinEngine();
    // Has to be in place before the first page is built, because the dubbing page's audio bar
    // creates a player. The player belongs to the parent handed in.
    kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
    m_video = m_media.filePath(QStringLiteral("talk.mp4"));
    // The transcription test searches its result for "hello" or "test", so a new sentence here
    // needs a matching change there.
    QVERIFY(mediafixtures::makeSpeechVideo(m_video, QStringLiteral("hello world. this is a test of speech."), 1.0));
    // The draft's audio track, as the new-project dialog copies it out of the video.
    m_speech = m_media.filePath(QStringLiteral("talk.wav"));
    QVERIFY(enginefixture::to16k(m_video, m_speech));
}

void TestVideoPages::init()
{
    m_env.begin(1700000000);
    // Set again for each data row, so a row can't inherit the backend left by an earlier one.
    appglobal.backend = QStringLiteral("cpu");
}

void TestVideoPages::cleanup()
{
    m_env.end();
    // Ids repeat between rows, since the same name hashes to the same id, so no folder may be
    // carried over from the row before.
    m_folders.clear();
}

void TestVideoPages::toolPages_data()
{
    // The value goes into the draft's flow_name, and the page that opens differs by it.
    QTest::addColumn<QString>("tool");
    QTest::newRow("video_to_trans") << QStringLiteral("video_to_trans");
    QTest::newRow("video_to_dub") << QStringLiteral("video_to_dub");
}

// Works out the draft folder, remembers it under the id and stores the record in the database.
// Gives an empty string when the insert returns a negative number. Call it after init, which
// begins the environment, and before openDraft.
QString TestVideoPages::storeDraft(const QString &tool, const QString &vid)
{
    const QString folder = utool::get_draftdir_path(videos().filetype, vid);
    m_folders.insert(vid, folder);
    // The video and its audio track are separate entries: the dubbing page's audio bar and the
    // transcription job are later checked against audio_path, and the dubbing worker's video
    // against file_path.
    const QVariantMap info{{"file_path", m_video}, {"audio_path", m_speech}, {"base_name", "talk.mp4"},
                           {"title", "talk"},      {"draftdir", folder},     {"fenbianlv", "320x240"},
                           {"strtime", "00:06"}};
    DraftRecord record;
    record.vid = vid;
    record.title = QStringLiteral("talk");
    record.info = info;
    record.flowdata = QVariantMap{{"flow_name", tool}, {"flow_title", tool == "video_to_dub" ? "视频翻译配音" : "视频字幕翻译"}};
    return DbDatabse().add_video(record) < 0 ? QString() : vid;
}

// Reads the record back from the database, so the page gets what was really stored, and hands it
// over on the section's bus. The page is read right after the emit, which relies on the section
// handling the signal before emit returns. Null means that the draft isn't stored or that the
// section shows no workflow page.
HeaderBack *TestVideoPages::openDraft(VideosView &view, const QString &vid)
{
    const std::optional<QVariantMap> stored = DbDatabse().get_video(vid);
    if (!stored)
        return nullptr;
    emit videosBus.opentoedit(*stored);
    return view.workflow_page.data();
}

void TestVideoPages::configuresTheWorkbench()
{
    QFETCH(QString, tool);
    const bool dub = tool == QLatin1String("video_to_dub");
    // The sink is declared before the scope that installs it, so it is destroyed after the scope
    // has ended. It counts message boxes, which lets the end of the test prove that none appeared.
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    VideosView view;
    const QString vid = storeDraft(tool, draftId("cfg"));
    HeaderBack *page = openDraft(view, vid);
    QVERIFY(page);
    QCOMPARE(view.stacked_layout->currentWidget(), page);
    QCOMPARE(page->objectName(), dub ? QStringLiteral("VideoToDub") : QStringLiteral("VideoToTrans"));
    VideoView *body = workbench(*page);
    QCOMPARE(body->objectName(), dub ? QStringLiteral("DubVideoView") : QStringLiteral("TransVideoView"));
    QCOMPARE(body->dubbing(), dub);
    QCOMPARE(body->transcription_panel()->step().run_title, QStringLiteral("转写字幕"));
    QCOMPARE(body->transcription_panel()->stop_text(), QStringLiteral("停止转写"));

    QStringList steps{"转写字幕", "翻译字幕", "压制导出"};
    // Index 2 puts dubbing between translation and export, giving four steps where the translation
    // page has three.
    if (dub)
        steps.insert(2, QStringLiteral("字幕配音"));
    QCOMPARE(pivotTitles(*stepBar(*body)), steps);
    QCOMPARE(stepBar(*body)->item(QStringLiteral("video_dub")) != nullptr, dub);
    // The dubbing page offers a prompt and two languages, while the translation page offers the
    // full list. English is entry 2 here, and the transcription test picks it by that index.
    const QStringList languages = dub ? QStringList{"选择语种", "中文(简体)", "英语"} : language_data.langTitleList;
    QCOMPARE(comboItems(*page->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_4"))), languages);
    // The language box keeps the workbench's widths, after its label in the options row.
    const auto *spoken = page->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_4"));
    QCOMPARE(spoken->minimumSize(), QSize(80, 0));
    QCOMPARE(spoken->maximumSize(), QSize(140, QWIDGETSIZE_MAX));
    QCOMPARE(spoken->parentWidget(), page->findChild<QWidget *>(QStringLiteral("frame")));
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("BodyLabel_12"))->toolTip(),
             dub ? QStringLiteral("仅支持中英语种配音") : QString());

    // The translation page offers no dubbing: no listen or state column, no one-row dubbing,
    // no alignment row in the export step.
    const DubTableWidget &table = *body->table();
    const QStringList headers = dub ? QStringList{"原文字幕(双击可修改)", "译文字幕(双击可修改)", "试听", "状态", "管理"}
                                    : QStringList{"原文字幕(双击可修改)", "译文字幕(双击可修改)", "管理"};
    QCOMPARE(shownHeaders(table), headers);
    // The view is never shown in this test, so isVisible would be false for all these widgets.
    // isHidden tells apart those that were hidden explicitly.
    QCOMPARE(table.hover_widget->btn_rest->isHidden(), !dub);
    QVERIFY(!table.hover_widget->btn_cut->isHidden());
    QVERIFY(!table.hover_widget->btn_delete->isHidden());
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("frame_yinhua_13"))->isHidden(), !dub);

    if (dub) {
        // The header's dubbed-track bar holds the record's audio track, hidden until a dubbed track exists.
        auto *dubPage = static_cast<VideoToDub *>(page);
        QCOMPARE(dubPage->_palyBodyLabel->text(), QStringLiteral("配音完成:"));
        QCOMPARE(dubPage->_palyBodyLabel->textColor(), QColor(appglobal.color));
        QVERIFY(dubPage->_palyBodyLabel->isHidden());
        QVERIFY(dubPage->audiobar->isHidden());
        QCOMPARE(dubPage->audiobar->parentWidget(), page->findChild<QWidget *>(QStringLiteral("CardWidget_header")));
        QCOMPARE(dubPage->audiobar->height(), 40);
        QCOMPARE(dubPage->audiobar->minimumWidth(), 240);
        QCOMPARE(dubPage->audio_path, m_speech);
        QCOMPARE(dubPage->audiobar->player->source(), QUrl::fromLocalFile(m_speech));
    } else {
        // On the translation page the pointer stays null, so code shared by both pages must test
        // it before use.
        QVERIFY(!page->audiobar);
    }

    // A new draft without subtitle files: the hint, no busy ring, no table and no message.
    QTRY_COMPARE(body->draft_vid(), vid);
    QTRY_VERIFY(!body->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->isHidden());
    QCOMPARE(body->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->text(), QStringLiteral("请先转写字幕或上传已有字幕"));
    QVERIFY(body->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->loading->isHidden());
    QVERIFY(page->findChild<QWidget *>(QStringLiteral("CardWidget_tables"))->isHidden());
    // Message boxes and toasts are separate channels, so each is checked to be empty.
    QCOMPARE(sink.runs, 0);
    QVERIFY(m_env.toasts().isEmpty());
}

void TestVideoPages::nextStepFollowsTheSteps_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Qt Test turns string literals into QString when they are streamed into a row, which is why
    // they fit the QString columns.
    QTest::newRow("trans, after transcription") << "video_to_trans" << "TransparentPushButton" << "video_asr" << "video_trans";
    QTest::newRow("trans, after translation") << "video_to_trans" << "TransparentPushButton_2" << "video_trans" << "video_out";
    QTest::newRow("dub, after transcription") << "video_to_dub" << "TransparentPushButton" << "video_asr" << "video_trans";
    // The dubbing page too goes on to the export; its step bar still reaches the dubbing step.
    QTest::newRow("dub, after translation") << "video_to_dub" << "TransparentPushButton_2" << "video_trans" << "video_out";
}

void TestVideoPages::nextStepFollowsTheSteps()
{
    QFETCH(QString, tool);
    QFETCH(QString, button);
    QFETCH(QString, from);
    QFETCH(QString, to);
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    VideosView view;
    HeaderBack *page = openDraft(view, storeDraft(tool, draftId("next")));
    QVERIFY(page);
    VideoView *body = workbench(*page);
    // Puts the workbench on the starting step without a click. The check below confirms it, so the
    // later change of page can be credited to the button.
    body->_set_pivot_item(from);
    auto *stack = page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(stack->currentWidget()->objectName(), from);

    auto *next = page->findChild<QAbstractButton *>(button);
    QVERIFY(next);
    QCOMPARE(next->text(), QStringLiteral("下一步"));
    next->click();
    QCOMPARE(stack->currentWidget()->objectName(), to);
    // The stack and the step bar hold their positions separately, so both must have moved.
    QCOMPARE(stepBar(*body)->currentRouteKey(), to);

    // The dubbing step stays one click away on the dubbing page's step bar.
    QAbstractButton *dubStep = stepBar(*body)->item(QStringLiteral("video_dub"));
    // The button must be there on the dubbing page and null on the other. A plain check for
    // presence would miss a dubbing step that slipped into the translation page.
    QCOMPARE(dubStep != nullptr, tool == QLatin1String("video_to_dub"));
    if (dubStep) {
        dubStep->click();
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("video_dub"));
    }
}

void TestVideoPages::refusals_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("message");
    // Two tools with two cases each make four rows. An empty id and an id that isn't in the
    // database must give different error codes.
    for (const QString &tool : {QStringLiteral("video_to_trans"), QStringLiteral("video_to_dub")}) {
        QTest::addRow("%s, no vid", qPrintable(tool)) << tool << QString() << "数据不存在，错误码：db-00001";
        QTest::addRow("%s, not stored", qPrintable(tool)) << tool << "0123456789abcdef0123456789abcdef"
                                                           << "数据不存在，错误码：db-00002";
    }
}

void TestVideoPages::refusals()
{
    QFETCH(QString, tool);
    QFETCH(QString, vid);
    QFETCH(QString, message);
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    VideosView view;
    // With its own folder when it has an id, so only the stored record is missing.
    QVariantMap record{{"flow_name", tool}, {"file_path", m_video}};
    if (!vid.isEmpty()) {
        record.insert(QStringLiteral("vid"), vid);
        record.insert(QStringLiteral("draftdir"), utool::get_draftdir_path(videos().filetype, vid));
    }
    // Emitted directly because openDraft gives up before the emit when no record is stored, and
    // the section would never see the request.
    emit videosBus.opentoedit(record);
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, message);
    // A count of one means that just the home page is left in the stack, so the refused page was
    // taken out and not merely covered.
    QCOMPARE(view.stacked_layout->count(), 1);
    QCOMPARE(view.stacked_layout->currentWidget(), view.home_page);
    QVERIFY(!view.workflow_page);
    // The refused page is disposed of before its delayed load could run.
    runDeferredDeletes();
    QVERIFY(view.findChildren<VideoView *>().isEmpty());
    // Gives a load that survived the disposal time to fire. It would raise a second message, and
    // the count must still be one.
    QTest::qWait(400);
    QCOMPARE(sink.runs, 1);
}

void TestVideoPages::opensOneWorkingFile_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    // Listed in order of precedence. Dropping names from the front makes the next one the expected
    // file: mid(1) leaves upload and transcription, mid(2) leaves the transcription alone.
    const QStringList all{"trans_subtitle_file.srt", "up_subtitle.srt", "asr_subtitle.srt"};
    QTest::newRow("translation first") << "video_to_trans" << all << "trans_subtitle_file.srt";
    QTest::newRow("upload before transcription") << "video_to_trans" << all.mid(1) << "up_subtitle.srt";
    QTest::newRow("transcription") << "video_to_trans" << all.mid(2) << "asr_subtitle.srt";
    QTest::newRow("dubbing page, translation first") << "video_to_dub" << all << "trans_subtitle_file.srt";
}

void TestVideoPages::opensOneWorkingFile()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    VideosView view;
    const QString vid = storeDraft(tool, draftId("files"));
    for (const QString &name : files)
        writeSrt(QDir(m_folders.value(vid)).filePath(name), name);
    // Created before the page opens, because a spy records only what is emitted after it is
    // connected.
    QSignalSpy counted(&videosBus, &SectionSignalBus::upsrtcount);
    HeaderBack *page = openDraft(view, vid);
    QVERIFY(page);
    VideoView *body = workbench(*page);
    QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<QWidget *>(QStringLiteral("CardWidget_tables"))->isHidden(), 3000);
    QCOMPARE(rowTexts(body->rows()), QStringList{opened});
    // The filled table's row count goes out on the section's bus.
    QCOMPARE(counted.size(), 1);
    // One cue per file makes one row, hence the count of 1 beside the draft's id.
    QCOMPARE(counted.first(), (QVariantList{vid, 1}));
    QCOMPARE(body->subtitle_file().value_or(QString()), QDir(m_folders.value(vid)).filePath(opened));
    // Exactly one working file is current, whatever else lies in the folder.
    const QList<bool> flags{body->source_flag(VideoView::Source::Trans), body->source_flag(VideoView::Source::Upload), body->source_flag(VideoView::Source::Asr)};
    QCOMPARE(flags, (QList<bool>{opened == "trans_subtitle_file.srt", opened == "up_subtitle.srt",
                                 opened == "asr_subtitle.srt"}));
    // Compares two truth values, so the text must appear for an uploaded file and must not appear
    // for the other kinds.
    QCOMPARE(page->findChild<QAbstractButton *>(QStringLiteral("PushButton_19"))->text() == "字幕已上传",
             opened == "up_subtitle.srt");
}

void TestVideoPages::dubRowsOfRun_data()
{
    // A row is "text/translation/clip": clip "on" has its clip file, "gone" names a missing one.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("skipDubbed");
    QTest::addColumn<bool>("speakSource");
    QTest::addColumn<int>("single");
    QTest::addColumn<QStringList>("expected");  // texts of the run's rows; empty: no run
    QTest::addColumn<QString>("warning");       // "title: content" of the toast
    // Row numbers in these messages count from 1, so the row at index 2 is reported as 3.
    const QString noTranslation = QStringLiteral("配音失败: 第%1行字幕，没有译文字幕，请先翻译内容或上传已翻译的字幕文件");
    const QString noText = QStringLiteral("配音失败: 第%1行字幕，没有原文字幕，请先翻译内容或上传已翻译的字幕文件");
    const QString nothing = QStringLiteral(": 没有需要待配音的字幕内容");
    // The check stops at the first bad row. Row 3 has no translation and is reported, while row 4,
    // which has no source text, goes unmentioned.
    QTest::newRow("third row untranslated, rows after it unexamined")
        << QStringList{"a/A/", "b/B/", "c//", "/D/"} << true << false << -1 << QStringList() << noTranslation.arg(3);
    QTest::newRow("source spoken: untranslated rows taken")
        << QStringList{"a/A/", "b//", "c/C/on"} << true << true << -1 << QStringList{"a", "b"} << QString();
    QTest::newRow("source spoken: a row without text")
        << QStringList{"a//", "/B/"} << true << true << -1 << QStringList() << noText.arg(2);
    // Source text is required even when the translation is spoken: row 2 has the translation B and
    // is still refused.
    QTest::newRow("translation spoken: a row without text")
        << QStringList{"a/A/", "/B/"} << true << false << -1 << QStringList() << noText.arg(2);
    QTest::newRow("every clip there")
        << QStringList{"a/A/on", "b/B/on"} << true << false << -1 << QStringList() << nothing;
    QTest::newRow("a clip gone is dubbed again")
        << QStringList{"a/A/on", "b/B/gone"} << true << false << -1 << QStringList{"b"} << QString();
    // With skipping off neither clips nor texts are examined, so row a is taken despite its clip
    // and row b despite its missing translation.
    QTest::newRow("without skipping: every row, unchecked")
        << QStringList{"a/A/on", "b//"} << false << false << -1 << QStringList{"a", "b"} << QString();
    QTest::newRow("without skipping: no rows") << QStringList() << false << false << -1 << QStringList() << nothing;
    // A single value of 0 or more picks one row by index and overrides skipping, while -1 stands
    // for a run over the whole table.
    QTest::newRow("one row, though its clip exists")
        << QStringList{"a/A/on", "b/B/"} << true << false << 0 << QStringList{"a"} << QString();
}

void TestVideoPages::dubRowsOfRun()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, skipDubbed);
    QFETCH(bool, speakSource);
    QFETCH(int, single);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);
    const QString folder = Environment::draftFolder(videos());
    QList<srtrow::srt_row> list;
    for (int i = 0; i < rows.size(); ++i) {
        // split keeps empty parts, so "c//" gives "c" and two empty strings, and index 2 exists. A
        // row written with fewer than two slashes would break the access below.
        const QStringList parts = rows.at(i).split(QLatin1Char('/'));
        srtrow::srt_row row;
        row.row = i;
        row.text = parts.at(0);
        row.translation = parts.at(1);
        row.has_dub_keys = true;
        if (parts.at(2) == QLatin1String("on")) {
            row.successpath = QDir(folder).filePath(QStringLiteral("clip%1.wav").arg(i));
            QVERIFY(mediafixtures::makeWav(*row.successpath, 0.1));
        } else if (parts.at(2) == QLatin1String("gone")) {
            // The path is set but the file is never created, so the row claims a clip that isn't
            // there. With an empty third part the path stays unset.
            row.successpath = QDir(folder).filePath(QStringLiteral("gone.wav"));
        }
        list << row;
    }
    storeList(folder, list);
    // Built directly, with neither a section nor a stored record. The environment's window is the
    // parent because the toasts are searched for under it.
    DubVideoView body(m_env.window.get(), {{"vid", "rows"}, {"draftdir", folder}, {"file_path", m_video}});
    QCOMPARE(body.rows().size(), list.size());
    // The first box decides whether rows with an existing clip are skipped, and the third whether
    // the source text is spoken in place of the translation.
    body.findChild<QAbstractButton *>(QStringLiteral("CheckBox_dub_1"))->setChecked(skipDubbed);
    body.findChild<QAbstractButton *>(QStringLiteral("CheckBox_dub_3"))->setChecked(speakSource);

    const std::optional<srtrow::srt_row> one =
        single >= 0 ? std::optional<srtrow::srt_row>(body.rows().at(single)) : std::nullopt;
    const std::optional<QList<srtrow::srt_row>> run = body._rows_of_run(one);
    // A refused run gives no list at all rather than an empty one, so an empty expectation means
    // no value.
    QCOMPARE(run.has_value(), !expected.isEmpty());
    if (run)
        QCOMPARE(rowTexts(*run), expected);
    QStringList shown;
    // Title and content are joined by a colon, so a toast without a title begins with ": ", as the
    // text for nothing to dub does.
    for (const kit::InfoBar *bar : m_env.window->findChildren<kit::InfoBar *>())
        shown << bar->title() + QStringLiteral(": ") + bar->content();
    QCOMPARE(shown, warning.isEmpty() ? QStringList() : QStringList{warning});
}

void TestVideoPages::transcribeGoBackAndReopen()
{
    QFETCH(QString, tool);
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    VideosView view;
    view.resize(1300, 900);
    view.show();
    const QString vid = storeDraft(tool, QStringLiteral("8d777f385d3dfec8815d20f7496026dc"));
    HeaderBack *page = openDraft(view, vid);
    QVERIFY(page);
    VideoView *body = workbench(*page);
    QTRY_COMPARE(body->draft_vid(), vid);
    QTRY_VERIFY(!body->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->isHidden());

    // English speech on the CPU, as the user chooses them.
    page->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_4"))->setCurrentIndex(2);
    page->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_gpu"))->setCurrentText(QStringLiteral("cpu"));
    auto *start = page->findChild<QAbstractButton *>(QStringLiteral("PrimaryPushButton"));
    auto *back = page->findChild<QAbstractButton *>(QStringLiteral("header_back_button"));
    start->click();
    // Checked with no wait in between: the page must be busy as soon as the click returns, or
    // going back could slip through before the job starts.
    QVERIFY(body->page_busy());
    QCOMPARE(body->transcription_panel()->step().asr().payload.value(QStringLiteral("language")).toString(), QStringLiteral("English"));
    QCOMPARE(body->transcription_panel()->step().asr().payload.value(QStringLiteral("audio_file")).toString(), m_speech);

    // Going back while the job runs is refused; the page stays.
    back->click();
    // The list is compared whole, so the refusal must be the first and sole toast so far.
    QCOMPARE(m_env.toasts(), QStringList{kBusy});
    QCOMPARE(view.stacked_layout->currentWidget(), page);
    QTRY_VERIFY_WITH_TIMEOUT(!body->page_busy(), kJobMs);
    QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<QWidget *>(QStringLiteral("CardWidget_tables"))->isHidden(), 5000);
    const QStringList heard = rowTexts(body->rows());
    // The last message box text serves as the failure text, so a reported engine error can be read
    // in the test log.
    QVERIFY2(!heard.isEmpty(), qPrintable(sink.content));
    // Either word is enough, because speech recognition needn't return the sentence exactly.
    QVERIFY2(heard.join(' ').toLower().contains(QStringLiteral("test")) ||
                 heard.join(' ').toLower().contains(QStringLiteral("hello")),
             qPrintable(heard.join('|')));
    QVERIFY(body->source_flag(VideoView::Source::Asr));
    QCOMPARE(body->table()->rowCount(), heard.size());
    // Removes the refusal toast so that it doesn't end up in the screenshots.
    qDeleteAll(m_env.window->findChildren<kit::InfoBar *>());
    testsupport::saveThemedScreenshots(*page, tool == "video_to_dub" ? QStringLiteral("videotodub-transcribed")
                                                                     : QStringLiteral("videototrans-transcribed"));

    // A separately uploaded audio track goes into the draft.
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {m_speech};
    {
        // The block limits the replaced file dialogs to this one click, and the scope ends before
        // the object that answers.
        const ScopedFileDialogs chosen(dialogs);
        page->findChild<QAbstractButton *>(QStringLiteral("PushButton_20"))->click();
    }
    const QString uploaded = QDir(m_folders.value(vid)).filePath(QStringLiteral("audio_up_path.wav"));
    QVERIFY(QFileInfo(uploaded).isFile());
    // The database must hold the path too, since the reopened page is expected to find the track
    // again.
    QCOMPARE(DbDatabse().get_video(vid)->value(QStringLiteral("value7")).toString(), uploaded);

    // Idle: back home, and the page goes.
    QPointer<HeaderBack> left(page);
    back->click();
    QCOMPARE(view.stacked_layout->currentWidget(), view.home_page);
    runDeferredDeletes();
    QVERIFY(!left);

    // Reopened, the draft is as it was left: its rows, its language and its uploaded track.
    HeaderBack *again = openDraft(view, vid);
    QVERIFY(again && again != left);
    VideoView *reopened = workbench(*again);
    QTRY_VERIFY_WITH_TIMEOUT(!again->findChild<QWidget *>(QStringLiteral("CardWidget_tables"))->isHidden(), 3000);
    QCOMPARE(rowTexts(reopened->rows()), heard);
    QVERIFY(reopened->source_flag(VideoView::Source::Asr));
    QCOMPARE(again->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_4"))->currentIndex(), 2);
    QCOMPARE(again->findChild<QAbstractButton *>(QStringLiteral("PushButton_20"))->text(), QStringLiteral("音频已上传"));
    QCOMPARE(reopened->audio_file().value_or(QString()), uploaded);
    // The first run was given the draft's extracted track. After the upload, a new transcription
    // must be given the uploaded one.
    QCOMPARE(reopened->_asr_payload().value(QStringLiteral("audio_file")).toString(), uploaded);
}

// The page's own hook configures the speech worker and starts it: two translated rows are
// spoken by the stand-in speech server with the voice picked, each gets its clip and the run
// leaves one merged track.
void TestVideoPages::dubsThroughTheSpeechServer()
{
    VideosView view;
    const QString vid = storeDraft(QStringLiteral("video_to_dub"), draftId("dubrun"));
    // The draft's stored list: two translated rows.
    QList<srtrow::srt_row> list;
    for (int i = 0; i < 2; ++i) {
        srtrow::srt_row row;
        row.row = i;
        // The rows run from 0 to 0.9 s and from 1.0 to 1.9 s, so they don't overlap.
        row.start = i == 0 ? QStringLiteral("00:00:00,000") : QStringLiteral("00:00:01,000");
        row.end = i == 0 ? QStringLiteral("00:00:00,900") : QStringLiteral("00:00:01,900");
        row.text = QStringLiteral("原文 %1").arg(i);
        row.translation = i == 0 ? QStringLiteral("hello world") : QStringLiteral("this is a test");
        row.has_dub_keys = true;
        list << row;
    }
    storeList(m_folders.value(vid), list);
    // The transcript the list was made from, which the page opens it with.
    QFile transcript(QDir(m_folders.value(vid)).filePath(QStringLiteral("asr_subtitle.srt")));
    QVERIFY(transcript.open(QIODevice::WriteOnly));
    // The first arg fills %1 with the number counted from 1, and the second fills the other three
    // places in one pass, so a percent sign in a text can't be taken for a placeholder. Missing
    // times become empty strings.
    for (const srtrow::srt_row &row : std::as_const(list))
        transcript.write(QStringLiteral("%1\r\n%2 --> %3\r\n%4\r\n\r\n")
                             .arg(row.row + 1)
                             .arg(row.start.value_or(QString()), row.end.value_or(QString()), row.text)
                             .toUtf8());
    // Closing flushes the text to disk before the page reads it.
    transcript.close();
    HeaderBack *page = openDraft(view, vid);
    QVERIFY(page);
    auto *body = qobject_cast<DubVideoView *>(workbench(*page));
    QVERIFY(body);
    QVERIFY(body->dub_panel()->dub_run());
    // The page's delayed load shows the stored rows.
    QTRY_COMPARE(body->table()->rowCount(), 2);
    QCOMPARE(body->rows().size(), 2);
    // Waits until no save is pending or running, so that the run starts after the saves caused by
    // loading.
    QTRY_VERIFY(!body->save_queue()->pending() && !body->save_queue()->running());
    body->dub_panel()->choose_voice(ojson::Value::fromVariant(QVariantMap{
        {"id", 1}, {"title", "我的音色"}, {"wavpath", m_speech}, {"wavpath16k", m_speech}, {"content", "hello world"}}));
    // With skipping off both rows are taken unchecked, which is why two clips are expected below.
    body->findChild<QAbstractButton *>(QStringLiteral("CheckBox_dub_1"))->setChecked(false);

    // The spies are connected before the run starts, so no early signal is missed. Watching the
    // error signal as well ends the wait at once on failure, where otherwise it would last the
    // full three minutes.
    QSignalSpy done(&body->dub_panel()->dub_run()->tts(), &TTSThread::run_success);
    QSignalSpy failed(&body->dub_panel()->dub_run()->tts(), &TTSThread::run_error_message);
    QSignalSpy clips(&body->dub_panel()->dub_run()->tts(), &TTSThread::run_item_success);
    body->_http_tts_post();
    QVERIFY(body->page_busy());
    // No single row may be recorded, since this run covers the whole table.
    QVERIFY(!body->dub_panel()->get_tts_single());
    QCOMPARE(body->dub_panel()->dub_run()->tts().payload.value(QStringLiteral("select_backend")).toString(),
             body->findChild<kit::ComboBox *>(QStringLiteral("ComboBox_gpu"))->currentText());
    QCOMPARE(body->dub_panel()->dub_run()->tts().video_path, m_video);
    QTRY_VERIFY_WITH_TIMEOUT(!done.isEmpty() || !failed.isEmpty(), kJobMs);
    // The text is picked by condition because first() must not be called on an empty list, which
    // is what a successful run leaves.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QCOMPARE(clips.size(), 2);
    // The second argument of the signal is the path of the clip, and the file must exist on disk.
    for (const QList<QVariant> &clip : std::as_const(clips))
        QVERIFY(QFileInfo(clip.at(1).toString()).isFile());
    // The success signal's first argument is the path of the merged track.
    QVERIFY(QFileInfo(done.first().first().toString()).isFile());
    // The page may turn idle a little after the worker's signal, so this is polled and not checked
    // once.
    QTRY_VERIFY(!body->page_busy());
}

// Supplies main with the application object that widgets need. The class is declared in a source
// file, so its generated meta-object code has to be included below for the test to link.
QTEST_MAIN(TestVideoPages)
#include "tst_videopages.moc"
