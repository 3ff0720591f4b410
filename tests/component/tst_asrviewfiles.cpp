// The transcription view's files: opening a draft, loading, the upload, clearing, the save after
// every change, export, punctuation removal and search and replace on its grid.
#include "bus/subtitlesbus.h"
#include "component/asrviewfixture.h"
#include "component/steps/subtitleload.h"
#include "component/tables/tablesearchbar.h"
#include "server/steps/subtitlesavestep.h"
#include "support/savewait.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/settings/regsettings.h"
#include "views/subtitles/mediatxtview.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace asrviewfixture;
using testsupport::formPart;

namespace {

const QString kAddress = QStringLiteral("www.veskai.com");

// "Hello" in GBK: 你好 as the legacy encoding writes it.
const QByteArray kGbkCue = QByteArray("1\n00:00:01,000 --> 00:00:02,000\n") + QByteArray("\xc4\xe3\xba\xc3", 4) + "\n";

}  // namespace

// Qt Test runs init() before and cleanup() after every test function and every data row, so no
// test sees another's folder, notices or dialog answers. A slot whose name ends in _data fills the
// table for the slot of the same name without that ending, and that slot runs once per row. The
// tests drive a view through its widgets or its slots and then compare the table, the files on
// disk and the recorded notices.
class TestAsrViewFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensDraftWithAResult();
    void opensDraftWithoutAResult();
    void missingOrUnreadableFiles_data();
    void missingOrUnreadableFiles();
    void webVttUploadReadsAsWebVtt();
    void uploadCopiesAndSavesEditsToTheCopy();
    void uploadOverQueuedEdits();
    void unreadableUploadKeepsTheCopy();
    void removingTheUpload_data();
    void removingTheUpload();
    void clearingTheList_data();
    void clearingTheList();
    void plainTranscript_data();
    void plainTranscript();
    void resetForAnEmptyRecord();

    void editsRewriteTheLoadedFile();
    void saveWithoutLoadedFileWritesNothing();
    void exportFormats_data();
    void exportFormats();
    void exportNameAndCancel();
    void exportFailure();
    void punctuationRemoval();

    void searchBarToggles();
    void replaceOnEmptyList();
    void translationScopeFindsNothing();
    void replacementsSaveOnce();

private:
    // The name becomes a folder below the test's temporary directory. A test that wants a second,
    // empty view beside a loaded one passes another name, as the "e" views do, because views with
    // the same name would share their files.
    std::unique_ptr<AsrView> openView(const QString &name = QStringLiteral("d"))
    {
        return makeView(m_s->main, draftRecord(draftFolder(m_s->tmp, name)));
    }
    // The file has to be written before add_iteminfo(), which is what makes the view look for it.
    // The load runs later from the event loop, so the helper waits until the table's card is shown
    // before it hands the view out.
    std::unique_ptr<AsrView> loadedView(const QStringList &texts)
    {
        auto view = openView();
        writeFile(view->transcription_file(), srtOf(texts));
        view->add_iteminfo(view->record());
        // On failure QTRY_VERIFY leaves the enclosing function with a plain return, which does not
        // compile in a function that returns a pointer. The lambda gives it a void function to
        // leave. After a timeout the failure is recorded, but loadedView() still goes on and
        // returns the view.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden(), 3000); }();
        // The load has announced its cue count by now. Dropping that notice lets the tests compare
        // the whole list of notices with exactly what their own action caused.
        m_s->main.clearToasts();
        return view;
    }
    // The order of these three matters: the dialog scope is built on the fake dialogs, so it
    // stands last and is destroyed first even if cleanup() did not run.
    std::unique_ptr<Session> m_s;
    std::unique_ptr<seamfakes::AnsweringFileDialogs> m_files;
    std::unique_ptr<ScopedFileDialogs> m_filesScope;
};

void TestAsrViewFiles::init()
{
    m_s = std::make_unique<Session>();
    m_files = std::make_unique<seamfakes::AnsweringFileDialogs>();
    m_filesScope = std::make_unique<ScopedFileDialogs>(*m_files);
    // The file dialogs start in this folder, and it is application-wide state that an upload
    // changes. Setting it anew for each test keeps the expected start folders in the upload and
    // export tests independent of the order of the tests.
    appglobal.last_path = m_s->tmp.filePath(QStringLiteral("last"));
}

// Takes things down in the reverse order of init(): the scope goes before the fake dialogs it
// refers to, and the session last. The views are locals of the test functions, so they are already
// gone when the session and its main window go.
void TestAsrViewFiles::cleanup()
{
    m_filesScope.reset();
    m_files.reset();
    m_s.reset();
}

void TestAsrViewFiles::opensDraftWithAResult()
{
    const QString dir = m_s->tmp.filePath(QStringLiteral("d"));
    QDir().mkpath(dir);
    QStringList texts;
    // Eleven one-line cues and then one of two lines make twelve, so the cue with the leading
    // blanks is table row 11.
    for (int i = 0; i < 11; ++i)
        texts << QStringLiteral("第%1句").arg(i);
    texts << QStringLiteral("  第一行\n  第二行");
    writeFile(dir + QStringLiteral("/asr_subtitle.srt"), srtOf(texts));
    const auto view = makeView(m_s->main, draftRecord(dir, QStringLiteral("v12")));
    QVERIFY(view->has_transcription());
    // The result file is in the folder before the view is built, so the view starts out as loading
    // and not with the hint to transcribe first, although nothing has been read yet.
    QVERIFY(!view->empty_view()->loading->isHidden());
    QVERIFY(view->empty_view()->desc->isHidden());

    QSignalSpy counted(view.get(), &AsrView::upsrt_count);
    QVariantMap reread = view->record();
    // Without the audio path the view ends up with no audio file, which shows that the subtitles
    // load without one.
    reread.remove(QStringLiteral("audio_path"));
    view->add_iteminfo(reread);
    QVERIFY(!view->audio_file());
    QCOMPARE(view->subtitle_table()->rowCount(), 0);  // the file comes in 300 ms later
    QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), 12, 2000);
    QCOMPARE(counted.size(), 1);
    // The count signal carries the draft's id and the number of rows, here "v12" and 12, and comes
    // once for the whole load rather than once per row.
    QCOMPARE(counted.first(), (QList<QVariant>{QStringLiteral("v12"), 12}));
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("共加载 12 条字幕")});
    QVERIFY(view->empty_view()->isHidden());
    QVERIFY(!formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    // A cue's lines stay together, leading blanks included.
    QCOMPARE(cell(*view, 11), QStringLiteral("  第一行\n  第二行"));
    // Columns are 0 start, 1 end, 2 text, 3 translation, and cell() reads the text unless told
    // otherwise. srtOf() starts its first cue at second 1 and the next at second 2, so row 3, the
    // fourth cue, starts at 00:00:04,000.
    QCOMPARE(cell(*view, 3, 0), QStringLiteral("00:00:04,000"));
    QCOMPARE(cell(*view, 3, 3), QString());
    QCOMPARE(view->rows().size(), 12);
    QVERIFY(!view->rows().first().translation);
    QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->currentRow(), 0, 2000);
}

// A plain text transcript is no substitute for subtitles: the view knows of the transcript, yet it
// shows the hint to transcribe first and leaves the table hidden.
void TestAsrViewFiles::opensDraftWithoutAResult()
{
    const QString dir = m_s->tmp.filePath(QStringLiteral("d"));
    QDir().mkpath(dir);
    writeFile(dir + QStringLiteral("/txt_subtitle.txt"), "文稿");
    const auto view = makeView(m_s->main, draftRecord(dir));
    QVERIFY(view->has_transcript());
    QVERIFY(!view->has_transcription());
    view->add_iteminfo(view->record());
    // Longer than the 300 ms after which a load would begin, so a wrongly started one would have
    // shown its notice or the table by the time of the checks below.
    QTest::qWait(400);
    QVERIFY(!view->empty_view()->desc->isHidden());
    QCOMPARE(view->empty_view()->desc->text(), QStringLiteral("请先转写字幕"));
    QCOMPARE(m_s->sink.runs, 0);
    QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
}

void TestAsrViewFiles::missingOrUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    // Needed beside the content because the first two rows both have none: "missing" writes no
    // file, while "empty file" writes one of zero bytes. The two cases give different messages.
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << false << "字幕文件不存在 请检查是否已删除";
    QTest::newRow("empty file") << QByteArray() << true << "读取字幕文件失败，请检查文件是否异常。";
    // Bytes no set holds as letters: no reading of them is sound.
    QTest::newRow("encoding not told") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\x81\x8d\x8f\x90\x9d\n") << true
                                       << "无法识别字幕文件的编码，请将文件另存为 UTF-8 编码后重试。";
}

void TestAsrViewFiles::missingOrUnreadableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(QString, message);
    const auto view = openView();
    const QString path = view->transcription_file();
    if (create)
        writeFile(path, content);
    // Called directly with the path, so the test does not depend on how the view decides whether a
    // subtitle file is there.
    view->_jiexi_srtfile(path);
    QTRY_COMPARE_WITH_TIMEOUT(m_s->sink.runs, 1, 2000);
    QCOMPARE(m_s->sink.content, message);
    QCOMPARE(m_s->sink.cancel, QStringLiteral("取消"));
    QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    QCOMPARE(view->subtitle_table()->rowCount(), 0);
    // A file that was there but could not be read ends the loading it had begun.
    if (create) {
        QVERIFY(view->empty_view()->loading->isHidden());
        QCOMPARE(view->empty_view()->desc->text(), message);
    }
    // The notice has already been seen once. This wait gives a second one, or a late loading
    // notice, the time to appear, so the two checks that follow mean one report per failed load.
    QTest::qWait(400);
    QCOMPARE(m_s->sink.runs, 1);
    QVERIFY(m_s->main.toasts().isEmpty());
}

void TestAsrViewFiles::webVttUploadReadsAsWebVtt()
{
    const auto view = openView();
    const QString chosen = m_s->tmp.filePath(QStringLiteral("上传.vtt"));
    // The three cues cover different forms: times with hours and a cue setting behind them, times
    // without hours, and a plain one. A parser that demanded hours would find two cues instead of
    // three.
    writeFile(chosen, "WEBVTT\n\nNOTE a note\n\n00:00:01.000 --> 00:00:02.500 align:start\n有小时\n\n"
                      "00:03.000 --> 00:04.000\n没有小时\n\n00:00:05.000 --> 00:00:06.000\nGBK? 不是\n");
    m_files->answer = {chosen};
    view->on_upsubtitle_file();
    QCOMPARE(m_files->asked.first().caption, QStringLiteral("选择字幕文件"));
    QCOMPARE(m_files->asked.first().filter, QStringLiteral("字幕文件 (*.srt *.vtt)"));
    QCOMPARE(m_files->asked.first().start, m_s->tmp.filePath(QStringLiteral("last")));
    QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), 3, 2000);
    // Told WebVTT by its first line though its copy is named .srt: the header and the note are
    // no cues, and nothing is left out.
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("共加载 3 条字幕")});
    // The end was written as "00:00:02.500 align:start": the setting is dropped and the point
    // becomes the comma that the table uses, which gives 00:00:02,500.
    QCOMPARE(cell(*view, 0, 1), QStringLiteral("00:00:02,500"));
    QCOMPARE(cell(*view, 1), QStringLiteral("没有小时"));
    QCOMPARE(cell(*view, 2), QStringLiteral("GBK? 不是"));
    // The upload moves the remembered folder from "last" to the one that holds the chosen file.
    QCOMPARE(appglobal.last_path.value_or(QString()), m_s->tmp.path());
}

// The copy is the file in use, so edits go there, also when a transcription file is in the
// folder as well.
void TestAsrViewFiles::uploadCopiesAndSavesEditsToTheCopy()
{
    const auto view = loadedView({QStringLiteral("转写")});
    const QByteArray transcribed = srtOf({QStringLiteral("转写")});
    QVERIFY(view->has_transcription());
    const QString chosen = m_s->tmp.filePath(QStringLiteral("mine.srt"));
    // The chosen file is GBK with bare line feeds, which makes a byte-for-byte copy easy to tell
    // from a file the view has written itself.
    writeFile(chosen, kGbkCue);
    {
        QFile touched(chosen);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // A fixed time in the past tells a copy that keeps the source's modification time from one
        // stamped with the moment of copying. With a time of now the two could look the same.
        QVERIFY(touched.setFileTime(QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    }
    m_files->answer = {chosen};
    view->on_upsubtitle_file();
    QVERIFY(view->has_upload());
    QCOMPARE(formPart<kit::PushButton>(*view, "PushButton_8")->text(), QStringLiteral("字幕已上传"));
    QVERIFY(!formPart<kit::TransparentToolButton>(*view, "TransparentToolButton")->isHidden());
    QCOMPARE(readFile(view->upload_file()), kGbkCue);
    QCOMPARE(QFileInfo(view->upload_file()).lastModified(), QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9)));
    QTRY_COMPARE_WITH_TIMEOUT(cell(*view, 0), QStringLiteral("你好"), 2000);
    QCOMPARE(view->subtitle_table()->rowCount(), 1);

    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("您好"));
    QTRY_COMPARE(m_s->main.toasts().last(), QStringLiteral("更新已保存"));
    // Saving writes the whole file anew from the table instead of patching the text in place: the
    // copy was GBK with line feeds and is now UTF-8 with CRLF line ends.
    QCOMPARE(readFile(view->upload_file()), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n您好\r\n"));
    QCOMPARE(readFile(view->transcription_file()), transcribed);

    // A cancelled dialog changes nothing.
    m_files->answer.clear();
    view->on_upsubtitle_file();
    QCOMPARE(readFile(view->upload_file()), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n您好\r\n"));
}

// A second upload while edits of the first are still to be written: the copy is the file chosen.
void TestAsrViewFiles::uploadOverQueuedEdits()
{
    const auto view = openView();
    const QString first = m_s->tmp.filePath(QStringLiteral("first.srt"));
    writeFile(first, srtOf({QStringLiteral("第一次上传")}));
    const QString second = m_s->tmp.filePath(QStringLiteral("second.srt"));
    const QByteArray chosen = srtOf({QStringLiteral("第二次上传")});
    writeFile(second, chosen);
    m_files->answer = {first};
    view->on_upsubtitle_file();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*view, 0), QStringLiteral("第一次上传"), 2000);

    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("改一"));
    // The second edit follows without a return to the event loop, so a write is still waiting when
    // the next upload starts. The check below makes sure of that, since the test would prove
    // nothing without it.
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("改二"));
    QVERIFY(view->save_step()->pending());
    m_files->answer = {second};
    view->on_upsubtitle_file();
    // Checked straight after the call, with no waiting: the upload has dealt with the earlier
    // edits before it returns, so none of their writes can land on the new copy.
    QVERIFY(!view->save_step()->pending() && !view->save_step()->running());
    QCOMPARE(readFile(view->upload_file()), chosen);
    QTRY_COMPARE_WITH_TIMEOUT(cell(*view, 0), QStringLiteral("第二次上传"), 2000);
    // Compared a second time because the event loop has run since the first check, and a stale
    // write of 改二 would have replaced the file in that time.
    QCOMPARE(readFile(view->upload_file()), chosen);
}

// The chosen file is read before it is copied: one that does not read leaves the draft's copy and
// the rows as they were.
void TestAsrViewFiles::unreadableUploadKeepsTheCopy()
{
    const auto view = openView();
    const QString first = m_s->tmp.filePath(QStringLiteral("first.srt"));
    const QByteArray kept = srtOf({QStringLiteral("第一次上传")});
    writeFile(first, kept);
    m_files->answer = {first};
    view->on_upsubtitle_file();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*view, 0), QStringLiteral("第一次上传"), 2000);
    // The sink counts notices over the whole test, so the check is for one more than before and
    // not for a fixed number.
    const int notices = m_s->sink.runs;
    const QString broken = m_s->tmp.filePath(QStringLiteral("broken.srt"));
    writeFile(broken, "no cue at all\n");
    m_files->answer = {broken};
    view->on_upsubtitle_file();
    QCOMPARE(m_s->sink.runs, notices + 1);
    QCOMPARE(readFile(view->upload_file()), kept);
    QCOMPARE(cell(*view, 0), QStringLiteral("第一次上传"));
    // The refused file has not started a load either, so nothing will replace the rows later on.
    QVERIFY(!subtitleload::reading(*view));
}

void TestAsrViewFiles::removingTheUpload_data()
{
    QTest::addColumn<bool>("transcribed");
    QTest::newRow("back to the transcription") << true;
    QTest::newRow("nothing to go back to") << false;
}

void TestAsrViewFiles::removingTheUpload()
{
    QFETCH(bool, transcribed);
    const auto view = openView();
    if (transcribed)
        writeFile(view->transcription_file(), srtOf({QStringLiteral("转写一"), QStringLiteral("转写二")}));
    // The copy is put into the draft by hand and _up_filestatus() makes the view notice it, so no
    // dialog is involved.
    writeFile(view->upload_file(), srtOf({QStringLiteral("上传")}));
    view->_up_filestatus();
    // With both files in the folder the transcription would give two rows and the upload gives
    // one, so a single row shows that the upload takes precedence.
    QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), 1, 2000);
    // An edit whose write is still due when the upload is removed, while the transcription is
    // read again: it goes with the removed file instead of bringing it back.
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("改一"));
    // Lets the first edit's write finish, so that what is held back below is the write of 改二
    // alone.
    QTRY_VERIFY(!view->save_step()->running() && !view->save_step()->pending());
    // However slowly the first write ran, the next stays due until the removal.
    const testsupport::HeldSaves held;
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("改二"));
    QVERIFY(view->save_step()->pending());
    // Set up before the click, because the save step may already become idle while the click is
    // handled.
    QSignalSpy idle(view->save_step(), &SubtitleSaveStep::idle);
    formPart<kit::TransparentToolButton>(*view, "TransparentToolButton")->click();
    QVERIFY(!QFileInfo::exists(view->upload_file()));
    QTRY_VERIFY(!idle.isEmpty());
    QVERIFY(!view->save_step()->running() && !view->save_step()->pending());
    // The same check as right after the click, repeated once the save step has come to rest: a
    // write of 改二 that was not dropped would have created the file again by now.
    QVERIFY(!QFileInfo::exists(view->upload_file()));
    QVERIFY(!view->has_upload());
    QCOMPARE(formPart<kit::PushButton>(*view, "PushButton_8")->text(), QStringLiteral("上传已有字幕"));
    QVERIFY(formPart<kit::TransparentToolButton>(*view, "TransparentToolButton")->isHidden());
    if (transcribed) {
        QVERIFY(view->has_transcription());
        QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), 2, 2000);
        QCOMPARE(cell(*view, 1), QStringLiteral("转写二"));
    } else {
        QCOMPARE(view->subtitle_table()->rowCount(), 0);
        QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
        QVERIFY(!view->empty_view()->desc->isHidden());
    }
}

void TestAsrViewFiles::clearingTheList_data()
{
    QTest::addColumn<int>("rows");
    // 1 confirms the question and 0 declines it. The row with nothing to clear also answers 1, so
    // if the question were asked after all, the clearing would go through and the test would
    // notice.
    QTest::addColumn<int>("answer");
    QTest::newRow("nothing to clear") << 0 << 1;
    QTest::newRow("declined") << 2 << 0;
    QTest::newRow("confirmed") << 2 << 1;
}

void TestAsrViewFiles::clearingTheList()
{
    QFETCH(int, rows);
    QFETCH(int, answer);
    const auto view = rows ? loadedView({QStringLiteral("一"), QStringLiteral("二")}) : openView();
    // The content is never read here. The file exists so that the test can tell whether clearing
    // deletes the upload along with the transcription.
    writeFile(view->upload_file(), "x");
    if (!rows)
        writeFile(view->transcription_file(), "x");
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    m_s->sink.answer = answer;
    formPart<kit::PushButton>(*view, "PushButton_9")->click();
    // Both files exist in this case, but the table has no rows. The table decides, so there is a
    // short notice, no question, and the transcription file stays.
    if (!rows) {
        QCOMPARE(m_s->sink.runs, 0);
        QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("没有可清空的内容")});
        QVERIFY(QFileInfo::exists(view->transcription_file()));
        return;
    }
    QCOMPARE(m_s->sink.content, QStringLiteral("确定要清空字幕列表吗？"));
    QCOMPARE(m_s->sink.title, QStringLiteral("提示"));
    const bool cleared = answer == 1;
    QCOMPARE(view->subtitle_table()->rowCount(), cleared ? 0 : 2);
    QCOMPARE(QFileInfo::exists(view->transcription_file()), !cleared);
    QCOMPARE(QFileInfo::exists(view->upload_file()), !cleared);
    // The stored status goes back to 0 once, and only after a confirmed clearing. A declined
    // question leaves the rows, both files and the stored status alone.
    QCOMPARE(stored.size(), cleared ? 1 : 0);
    if (cleared) {
        QCOMPARE(stored.first(), (QList<QVariant>{QStringLiteral("vid-1"), QStringLiteral("status"), 0}));
        QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("表格已清空")});
        QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
        QVERIFY(!view->empty_view()->desc->isHidden());
        QVERIFY(view->rows().isEmpty());
        QVERIFY(!view->has_transcription());
    }
}

void TestAsrViewFiles::plainTranscript_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("UTF-8") << QByteArray("转写后的文稿") << true << true;
    // These four bytes are not valid UTF-8. A subtitle file with the same bytes is recognised as
    // GBK, as the upload test shows, but the transcript is taken as UTF-8 or not at all.
    QTest::newRow("GBK is not read") << QByteArray("\xc4\xe3\xba\xc3", 4) << true << false;
    QTest::newRow("no editor") << QByteArray("文稿") << false << false;
}

void TestAsrViewFiles::plainTranscript()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, editor);
    QFETCH(bool, loaded);
    // The text editor is the text tool's; the plain view has none.
    const std::unique_ptr<AsrView> view =
        editor ? std::make_unique<MediaTxtView>(&m_s->main.window, draftRecord(draftFolder(m_s->tmp, QStringLiteral("d"))))
               : openView();
    // Written after the view was built, so _up_txt_status() has to be called for the view to look
    // again.
    writeFile(view->transcript_file(), bytes);
    view->_up_txt_status();
    QCOMPARE(view->has_transcript(), loaded);
    QCOMPARE(view->empty_view()->isHidden(), loaded);
    if (editor) {
        QCOMPARE(view->text_editor()->isHidden(), !loaded);
        QCOMPARE(view->text_editor()->toPlainText(), loaded ? QString::fromUtf8(bytes) : QString());
    }
    // A transcript that cannot be read, or that has no editor to go to, is treated as absent and
    // raises no notice.
    QCOMPARE(m_s->sink.runs, 0);
}

void TestAsrViewFiles::resetForAnEmptyRecord()
{
    QVariantMap record = draftRecord(m_s->tmp.filePath(QStringLiteral("d")), QStringLiteral("v5"));
    // A value other than 0, so that the reset has something to write back: the signal checked
    // below must carry "selectid3" and 0 for this draft.
    record.insert(QStringLiteral("selectid3"), 1);
    const auto view = makeView(m_s->main, record);
    writeFile(view->transcription_file(), srtOf({QStringLiteral("一")}));
    load(*view, view->transcription_file());
    view->findChild<TableSearchBar *>()->show();
    view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("一"));
    QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
    // Kept from before the reset, since transcription_file() returns an empty path once the record
    // is gone.
    const QString file = view->transcription_file();
    view->_clear_fuction();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first(), (QList<QVariant>{QStringLiteral("v5"), QStringLiteral("selectid3"), 0}));
    QVERIFY(view->record().isEmpty());
    QVERIFY(!view->audio_file());
    QVERIFY(view->transcription_file().isEmpty());
    // The record is emptied but the draft's id stays at "v5", so the view can still tell which
    // draft it belonged to.
    QCOMPARE(view->draft_vid(), QStringLiteral("v5"));
    QCOMPARE(view->subtitle_table()->rowCount(), 0);
    QVERIFY(view->findChild<TableSearchBar *>()->isHidden());
    QVERIFY(view->findChild<TableSearchBar *>()->search_input->text().isEmpty());
    QVERIFY(QFileInfo::exists(file));  // nothing is deleted
}

void TestAsrViewFiles::editsRewriteTheLoadedFile()
{
    const auto view = loadedView({QStringLiteral("第一句"), QStringLiteral("第二句")});
    view->subtitle_table()->item(1, 2)->setText(QStringLiteral("改过的\n两行"));
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    // The whole file is rewritten, not just the changed cue. The line break inside the cell
    // becomes CRLF like the others, one blank line stands between cues, and none follows the last.
    QCOMPARE(readFile(view->transcription_file()),
             QByteArray("1\r\n00:00:01,000 --> 00:00:01,900\r\n第一句\r\n\r\n2\r\n00:00:02,000 --> 00:00:02,900\r\n"
                        "改过的\r\n两行\r\n"));
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    const auto bars = m_s->main.window.findChildren<kit::InfoBar *>();
    QCOMPARE(bars.last()->duration(), 800);
    QCOMPARE(view->rows().size(), 2);
    QCOMPARE(view->rows()[1].text, QStringLiteral("改过的\n两行"));
    QVERIFY(!view->rows()[1].translation);
}

void TestAsrViewFiles::saveWithoutLoadedFileWritesNothing()
{
    const auto view = openView();
    {
        // Keeps the table from reporting the new row as a change, so the setText() after this
        // block is the one edit that asks for a save.
        const QSignalBlocker quiet(view->subtitle_table());
        view->subtitle_table()->add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"), QStringLiteral("x"));
    }
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("y"));
    // Compared without waiting: no file is loaded, so there is no write for the notice to wait
    // for.
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    QVERIFY(QDir(m_s->tmp.filePath(QStringLiteral("d"))).entryList(QDir::Files).isEmpty());
}

void TestAsrViewFiles::exportFormats_data()
{
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("srt") << "srt"
                         << QByteArray("1\r\n00:00:01,000 --> 00:00:01,900\r\n甲\r\n\r\n2\r\n00:00:02,000 --> 00:00:02,900\r\n"
                                       "乙\r\n丙\r\n");
    QTest::newRow("vtt") << "vtt"
                         << QByteArray("WEBVTT\r\n\r\n1\r\n00:00:01.000 --> 00:00:01.900\r\n甲\r\n\r\n2\r\n"
                                       "00:00:02.000 --> 00:00:02.900\r\n乙\r\n丙\r\n");
    // The text format puts each cue on one line, so the break in "乙\n丙" becomes a blank and gives
    // "乙 丙". The other two formats keep it as a line break.
    QTest::newRow("txt") << "txt"
                         << QByteArray("[00:00:01,000 -> 00:00:01,900] 甲\r\n[00:00:02,000 -> 00:00:02,900] 乙 丙\r\n");
}

void TestAsrViewFiles::exportFormats()
{
    QFETCH(QString, fmt);
    QFETCH(QByteArray, bytes);
    const auto view = loadedView({QStringLiteral("甲"), QStringLiteral("乙\n丙")});
    // A translation in the hidden column never reaches the file.
    {
        // Without the blocker this change would count as an edit and start a save, whose notice
        // would then stand in the list that is compared as a whole below.
        const QSignalBlocker quiet(view->subtitle_table());
        view->subtitle_table()->item(0, 3)->setText(QStringLiteral("hidden"));
    }
    // The extension belongs to none of the formats, so the bytes written can depend only on the
    // menu entry chosen.
    const QString target = m_s->tmp.filePath(QStringLiteral("out.any"));
    m_files->answer = {target};
    const QMenu *menu = formPart<kit::DropDownPushButton>(*view, "DropDownPushButton")->menu();
    // The entry is found by its label, for example "srt 格式". If no label matched, nothing would be
    // exported and the comparison of the file would fail.
    for (QAction *action : menu->actions()) {
        if (action->text() == fmt + QStringLiteral(" 格式"))
            action->trigger();
    }
    QCOMPARE(readFile(target), bytes);
    QCOMPARE(m_files->asked.first().filter, fmt.toUpper() + QStringLiteral(" Files (*.") + fmt + QLatin1Char(')'));
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("文件已保存至:\n") + target});
    for (const srtrow::srt_row &row : view->rows())
        QVERIFY(!row.translation);
}

void TestAsrViewFiles::exportNameAndCancel()
{
    const auto view = loadedView({QStringLiteral("甲")});
    // No answer has been set, so the fake dialog acts as cancelled, but it still records the
    // caption and the suggested path it was opened with.
    view->_save_subtitle_file(QStringLiteral("vtt"));
    QCOMPARE(m_files->asked.first().caption, QStringLiteral("导出字幕文件"));
    QCOMPARE(m_files->asked.first().start,
             QDir(m_s->tmp.filePath(QStringLiteral("last"))).filePath(QStringLiteral("VeskAI[") + kAddress +
                                                                    QStringLiteral("]_会议录音.vtt")));
    QVERIFY(m_s->main.toasts().isEmpty());  // cancelled: nothing
    // A name that already carries the address gets no second prefix.
    QVariantMap named = draftRecord(draftFolder(m_s->tmp, QStringLiteral("n")));
    // The draft's name already has the bracketed prefix, so just the extension is added. Otherwise
    // a file exported before and used again would collect a prefix each time.
    named.insert(QStringLiteral("file_name"), QStringLiteral("VeskAI[") + kAddress + QStringLiteral("]_会议录音"));
    QCOMPARE(makeView(m_s->main, named)->_export_file_name(QStringLiteral("srt")),
             QStringLiteral("VeskAI[") + kAddress + QStringLiteral("]_会议录音.srt"));

    const auto empty = openView(QStringLiteral("e"));
    empty->_save_subtitle_file();
    // Still the one dialog from the first export: a view without rows stops at its notice before
    // it asks for a file name.
    QCOMPARE(m_files->asked.size(), 1);
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("没有可导出的字幕内容")});
}

void TestAsrViewFiles::exportFailure()
{
    const auto view = loadedView({QStringLiteral("甲")});
    // The folders in this path do not exist, so the file cannot be opened for writing. An export
    // the user asked for reports that in a titled notice through the sink.
    m_files->answer = {m_s->tmp.filePath(QStringLiteral("no/such/folder/out.srt"))};
    view->_save_subtitle_file();
    QCOMPARE(m_s->sink.title, QStringLiteral("导出失败"));
    QCOMPARE(m_s->sink.runs, 1);
    // The silent save of an edit that cannot be written says so, in a notice of its own.
    QFile::remove(view->transcription_file());
    // A folder takes the place of the file under the same name, so the save that follows the edit
    // cannot write there.
    QDir().mkpath(view->transcription_file());
    view->subtitle_table()->item(0, 2)->setText(QStringLiteral("乙"));
    QTRY_COMPARE(m_s->main.toasts(kit::InfoBarIcon::ERROR).size(), 1);
    QCOMPARE(m_s->sink.runs, 1);
    // The list without an argument leaves out error notices, so an empty one means that the failed
    // save did not also announce success.
    QVERIFY(m_s->main.toasts().isEmpty());
}

void TestAsrViewFiles::punctuationRemoval()
{
    // Row 0 loses the punctuation at both ends. In row 1 a blank stands before the comma: the
    // blank goes and the comma stays, because it was not the first character. Row 2 has nothing to
    // remove.
    const auto view = loadedView({QStringLiteral("，你好。"), QStringLiteral(" ，保留"), QStringLiteral("无标点")});
    {
        const QSignalBlocker quiet(view->subtitle_table());
        view->subtitle_table()->item(2, 2)->setBackground(QColor(40, 167, 69, 60));
        // An item without text in the translation column, which the removal has to cope with. The
        // table takes ownership of it, so nothing here deletes it.
        view->subtitle_table()->setItem(1, 3, new QTableWidgetItem());
    }
    formPart<kit::PushButton>(*view, "PushButton_10")->click();
    QCOMPARE(cell(*view, 0), QStringLiteral("你好"));
    QCOMPARE(cell(*view, 1), QStringLiteral("，保留"));
    QCOMPARE(cell(*view, 2), QStringLiteral("无标点"));
    // The highlight is cleared even on a row whose text did not change.
    QCOMPARE(view->subtitle_table()->item(2, 2)->background().style(), Qt::NoBrush);
    // Two rows changed in one click, yet the list holds a single save notice.
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    QVERIFY(readFile(view->transcription_file()).contains("你好\r\n"));

    const auto empty = openView(QStringLiteral("e"));
    formPart<kit::PushButton>(*empty, "PushButton_10")->click();
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("没有字幕内容"));
}

void TestAsrViewFiles::searchBarToggles()
{
    const auto view = loadedView({QStringLiteral("甲")});
    m_s->main.window.show();
    view->show();
    // The text is put in while the bar is hidden, and opening the bar then selects it, so typing a
    // new search replaces the old one.
    view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("甲"));
    QVERIFY(view->findChild<TableSearchBar *>()->isHidden());
    formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_2")->click();
    QVERIFY(!view->findChild<TableSearchBar *>()->isHidden());
    testsupport::saveScreenshot(*view, QStringLiteral("asrview-search"));
    QCOMPARE(view->findChild<TableSearchBar *>()->search_input->selectedText(), QStringLiteral("甲"));
    // The signal is emitted directly, so the test does not depend on keyboard focus. The button
    // and the shortcut share one toggle: the first opened the bar and the second closes it.
    shortcut(*view, QStringLiteral("Ctrl+F"))->activated();
    QVERIFY(view->findChild<TableSearchBar *>()->isHidden());
}

void TestAsrViewFiles::replaceOnEmptyList()
{
    const auto view = openView();
    view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("x"));
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("0/0 处"));
    // A marker in place of the count: had either replacement searched again, the label would have
    // been overwritten with a fresh count.
    view->findChild<TableSearchBar *>()->lbl_count->setText(QStringLiteral("kept"));
    emit view->findChild<TableSearchBar *>()->replace_current_signal(QStringLiteral("x"), QStringLiteral("y"));
    emit view->findChild<TableSearchBar *>()->replace_all_signal(QStringLiteral("x"), QStringLiteral("y"));
    QCOMPARE(m_s->main.toasts(), (QStringList{QStringLiteral("没有字幕内容可搜索"), QStringLiteral("没有字幕内容可搜索")}));
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("kept"));
}

void TestAsrViewFiles::translationScopeFindsNothing()
{
    const auto view = loadedView({QStringLiteral("甲乙"), QStringLiteral("乙")});
    const QByteArray saved = readFile(view->transcription_file());
    view->findChild<TableSearchBar *>()->scope_combo->setCurrentIndex(2);  // 译文
    view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("乙"));
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("0/0 处"));
    // The bar's signal is emitted as its button would do it. Nothing matches in the translation
    // column, so the notice reports 0 replacements, no save notice follows and the file keeps its
    // bytes.
    emit view->findChild<TableSearchBar *>()->replace_all_signal(QStringLiteral("乙"), QStringLiteral("丙"));
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("替换完成，共替换了 0 处内容")});
    QCOMPARE(readFile(view->transcription_file()), saved);
    // 全文 finds what 原文 finds.
    view->findChild<TableSearchBar *>()->scope_combo->setCurrentIndex(0);
    // 乙 stands once in each of the two rows, which makes two hits with the first one current.
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("1/2 处"));
}

void TestAsrViewFiles::replacementsSaveOnce()
{
    const auto view = loadedView({QStringLiteral("甲乙"), QStringLiteral("乙乙")});
    view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("乙"));
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("1/3 处"));
    emit view->findChild<TableSearchBar *>()->replace_current_signal(QStringLiteral("乙"), QStringLiteral("$1\\"));
    QCOMPARE(cell(*view, 0), QStringLiteral("甲$1\\"));
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    // Three hits before, one in row 0 and two in row 1. With the first replaced the two in row 1
    // remain, and the count is already up to date without a new search.
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("1/2 处"));
    m_s->main.clearToasts();
    emit view->findChild<TableSearchBar *>()->replace_all_signal(QStringLiteral("乙"), QStringLiteral("丙"));
    // The notice of the replacement at once, the save's once its write is on disk.
    QTRY_COMPARE(m_s->main.toasts(), (QStringList{QStringLiteral("替换完成，共替换了 2 处内容"), QStringLiteral("更新已保存")}));
    QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("0/0 处"));
    // Both hits were in the same row, 乙乙, which is now 丙丙. The two replacements share one save and
    // so one save notice.
    QVERIFY(readFile(view->transcription_file()).contains("丙丙"));
}

// Supplies the main() that runs the private slots above. The include after it is needed because a
// class with Q_OBJECT is declared in this source file and not in a header, so its generated code
// has to be compiled in here.
QTEST_MAIN(TestAsrViewFiles)
#include "tst_asrviewfiles.moc"
