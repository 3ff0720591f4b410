// The video workbench's subtitle list: building, opening each combination of draft files,
// reading, saving, row edits, deletion, splitting, punctuation, uploads and the job lock.
#include "bus/videosbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/cuetextedit.h"
#include "component/videoviewfixture.h"
#include "component/steps/subtitleload.h"
#include "component/steps/subtitlereread.h"
#include "config/language.h"
#include "component/videoview/subtitleoverlaylabel.h"
#include "config/appglobal.h"
#include "formats/srtfile.h"
#include "support/heldread.h"
#include "support/savewait.h"
#include "support/seamfakes.h"
#include "support/splitanswer.h"
#include "support/subtitlefixtures.h"
#include "utils/database/db_taskfields.h"
#include "utils/jsonmanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/filedialogs.h"
#include "utils/settings/regsettings.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/lineedit.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <sys/stat.h>

using namespace videoviewfixture;
using testsupport::formPart;

namespace {

// A row as srt_dub_data.json holds it, with dubbing fields.
QByteArray storedRows()
{
    // Every row has state true and a clip path of its own, so a test can tell by path which row's
    // dubbing data survived. Only the last row has the dub_error key, which the split test looks
    // for after that row has moved. The spacing matters: editedRowsShowThatTheyNeedDubbing()
    // replaces the exact bytes "text": "b" in this literal, and with other spacing the replacement
    // would change nothing.
    return QByteArrayLiteral(
        "[{\"row\": 0, \"start\": \"00:00:01,000\", \"end\": \"00:00:02,000\", \"text\": \"a\", \"translation\": \"A\", "
        "\"voices\": {\"title\": \"v0\"}, \"state\": true, \"successpath\": \"/clips/0.wav\"},"
        "{\"row\": 1, \"start\": \"00:00:03,000\", \"end\": \"00:00:04,000\", \"text\": \"b\", \"translation\": \"B\", "
        "\"voices\": {\"title\": \"v1\"}, \"state\": true, \"successpath\": \"/clips/1.wav\"},"
        "{\"row\": 2, \"start\": \"00:00:05,000\", \"end\": \"00:00:06,000\", \"text\": \"c\", \"translation\": \"C\", "
        "\"voices\": {\"title\": \"v2\"}, \"state\": true, \"successpath\": \"/clips/2.wav\", \"dub_error\": \"\"}]");
}

// Reads the rows from the file on disk rather than from page.rows(), so it shows what a save has
// written. Saves run on a worker, so callers let the queue settle first, mostly with waitSaved().
// A list that is missing, unparsable or not an array gives an empty result.
QList<srtrow::srt_row> storedList(const VideoView &page)
{
    const std::optional<ojson::Value> json = JsonManager(page.list_file()).get_json();
    QList<srtrow::srt_row> rows;
    if (json && json->isArray())
        for (const ojson::Value &v : json->items())
            rows.append(srtrow::srt_row::fromJson(v));
    return rows;
}

// Counts the flags that are set. The tests compare the sum with 1 to show that a change of source
// cleared the earlier flag instead of adding a second one.
int sourceFlags(const VideoView &page)
{
    return int(page.source_flag(VideoView::Source::Trans)) + int(page.source_flag(VideoView::Source::Upload)) + int(page.source_flag(VideoView::Source::Asr));
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// table for the slot of the same name. The tests hold their pages as locals, so each page is gone
// before cleanup() destroys the session whose main window it was built on.
class TestVideoView : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first init(), so the fake player is in place before any page is built.
    void initTestCase() { useFakePlayer(); }
    // Called before each test and again before each row of a data table. The rows of one table can
    // therefore share a draft name such as "combo" and still start without the files of the row
    // before.
    void init() { m_s = gpuSession(); }
    void cleanup() { m_s.reset(); }

    void buildsFromTheStoredList();
    void corruptListFallsBackToTheSubtitleFile();
    void opensTheFirstSourceThatExists_data();
    void opensTheFirstSourceThatExists();
    void readsEveryLineOfACue();
    void splitsABilingualFileByLanguage();
    void targetLanguageReadsTheFileAgain();
    void webvttUploadIsConverted();
    void filmSizedFileIsReadOffTheInterfaceThread();
    void readLandsOnlyWhereItWasAsked_data();
    void readLandsOnlyWhereItWasAsked();
    void silentSaveTarget_data();
    void silentSaveTarget();
    void saveKeepsDubbingFieldsOfUnchangedRows();
    void emptiedTableEmptiesTheFiles();
    void emptySubtitleFileIsAReadFailure();
    void uploadsNeedTheDraftFolder_data();
    void uploadsNeedTheDraftFolder();
    void failedSaveIsReported();
    void landedSaveKeepsTheRowEditor();
    void dubbedRowsAreSavedOffThisThread();
    void clearSettlesThePendingSave_data();
    void clearSettlesThePendingSave();
    void closingWritesTheLastChange_data();
    void closingWritesTheLastChange();
    void exportsInTheChosenLayout_data();
    void exportsInTheChosenLayout();
    void rowEditorAppliesEveryChangedField();
    void rowEditorKeepsACuesLines();
    void deleteKeepsTheOtherRows();
    void splitReplacesTheRowByItsHalves();
    void stripsPunctuation_data();
    void stripsPunctuation();
    void editedRowsShowThatTheyNeedDubbing();
    void uploadAsksBeforeReplacingRows();
    void uploadOverQueuedEdits();
    void unreadableUploadIsRefused_data();
    void unreadableUploadIsRefused();
    void rowEditsAreLockedWhileAJobRuns();
    void uploadedAudioIsTranscribed();
    void transcriptionPayload_data();
    void transcriptionPayload();
    void failedTranscriptionKeepsTheEarlierFiles();
    void videoBox_data();
    void videoBox();
    void fitsASmallScreen_data();
    void fitsASmallScreen();

private:
    // Has to give the same folder for the same name within a session: pageWith() takes the record
    // from one call and the path of the working file from another.
    QString draft(const QString &name) { return asrviewfixture::draftFolder(m_s->tmp, name); }
    // A draft's page opened on `texts` in its working file `file` (the transcript by default).
    std::unique_ptr<VideoView> pageWith(const QString &name, const QStringList &texts,
                                        const QString &file = QStringLiteral("asr_subtitle.srt"),
                                        const QVariantMap &extra = {})
    {
        // The fields in extra are laid over the standard record before the page sees it. The
        // working file is written next, ahead of open(), because the page picks its source from
        // the files it finds on opening.
        const QVariantMap record = withFields(videoRecord(draft(name)), extra);
        writeFile(QDir(draft(name)).filePath(file), srtOf(texts));
        auto page = makePage(m_s->main, record);
        open(*page, record);
        // Null when the page never selected its first row.
        if (!QTest::qWaitFor([&] { return page->table()->currentRow() == 0; }, 2000))
            return nullptr;
        // Opening a draft shows a toast with the number of rows loaded. It is cleared here so that
        // a test can compare the whole toast list with what its own action caused.
        m_s->main.clearToasts();
        return page;
    }

    // A new draft's page with `file` uploaded through its upload button, the rows shown.
    std::unique_ptr<VideoView> uploaded(const QString &name, const QString &file, const QByteArray &content)
    {
        const QVariantMap record = videoRecord(draft(name));
        const QString chosen = m_s->tmp.filePath(file);
        writeFile(chosen, content);
        // The page opens on a draft without subtitles, so there are no rows to replace and the
        // upload goes through without a question.
        auto page = makePage(m_s->main, record);
        page->add_iteminfo(record);
        seamfakes::AnsweringFileDialogs dialogs;
        dialogs.answer = {chosen};
        // Declared after dialogs and so destroyed before it: the scope ends while the fake it was
        // given still exists. The other tests that fake a dialog keep the same order.
        const ScopedFileDialogs scope(dialogs);
        page->on_upsubtitle_file();
        // QVERIFY returns without a value and cannot stand in a function that returns a page, so a
        // timeout prints a warning and leaves the failure to the caller's own checks.
        if (!QTest::qWaitFor([&] { return !formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden(); }, 2000))
            qWarning("the uploaded rows were not shown");
        // value(0) gives a default entry when no dialog was opened, so the filter is then empty
        // instead of an index running out of range.
        m_lastAsked = dialogs.asked.value(0).filter;
        return page;
    }
    // The file filter of the dialog opened by the latest uploaded() call. It is kept here because
    // the fake that recorded it ends with that function.
    QString m_lastAsked;

    // Set from init() to cleanup(). It owns the main window, the temporary folder and the sink
    // that records notices and questions and supplies their answers.
    std::unique_ptr<Session> m_s;
};

// Runs in two stages: first a record without folder or audio track, from which the constructor
// must still make a usable empty page, then the same draft with both a stored list and a subtitle
// file that disagree.
void TestVideoView::buildsFromTheStoredList()
{
    // Any value other than the usual 80 would do: the spin box showing 120 proves that the page
    // takes the setting over when it is built. The value is global and outlives the session, so it
    // is put back below.
    appglobal.trans_batch_size = 120;
    const QString dir = draft(QStringLiteral("new/draft"));
    QVariantMap record = videoRecord(dir);
    // The folder is removed so that its existence after the constructor shows that the page
    // creates it.
    QDir(dir).removeRecursively();
    record.remove(QStringLiteral("audio_path"));
    {
        const VideoView page(nullptr, record);
        QVERIFY(page.rows().isEmpty());
        QVERIFY(QFileInfo(dir).isDir());
        QVERIFY(!page.audio_file());
        QVERIFY(!page.uploaded_audio());
        QCOMPARE(formPart<kit::CompactSpinBox>(page, QStringLiteral("CompactSpinBox_5"))->value(), 120);
        QVERIFY(!page.page_busy());
    }
    appglobal.trans_batch_size = 80;

    // The stored list wins over the subtitle files of the folder, which are not read again.
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), storedRows());
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({QStringLiteral("other")}));
    // Taken before the page opens and compared once saves have settled: opening a draft from its
    // list must leave the list byte for byte as it was.
    const QByteArray stored = readFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")));
    auto page = makePage(m_s->main, record);
    // The rows are there before open() is called, so the constructor itself reads the list. The
    // table gets them on opening.
    QCOMPARE(texts(page->rows()), (QStringList{"a", "b", "c"}));
    // isHidden() reports the widget's own hidden state, so it also works on a page that was never
    // shown. isVisible() would be false for every child there. The tests rely on this throughout.
    QVERIFY(formPart(*page, QStringLiteral("CheckBox_jump"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("CheckBox_notsub"))->isHidden());
    open(*page, record);
    QCOMPARE(page->table()->rowCount(), 3);
    QCOMPARE(cell(*page, 1, 1), QStringLiteral("B"));
    waitSaved(*page);
    QCOMPARE(readFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json"))), stored);
    // The rows came from the list, yet the source flag still follows the subtitle file that lies
    // in the folder.
    QVERIFY(page->source_flag(VideoView::Source::Asr));
    QCOMPARE(m_s->main.toasts().last(), QStringLiteral("共加载 3 条字幕"));
}

void TestVideoView::corruptListFallsBackToTheSubtitleFile()
{
    const QVariantMap record = videoRecord(draft(QStringLiteral("corrupt")));
    const QString dir = draft(QStringLiteral("corrupt"));
    // The JSON breaks off inside the first object, so it cannot be parsed and no part of it may
    // reach the rows.
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), "[{\"row\": 0, \"text\": ");
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({QStringLiteral("one"), QStringLiteral("two")}));
    auto page = makePage(m_s->main, record);
    // The constructor leaves a broken list alone and has no rows. Reading the subtitle file
    // instead is part of opening, which is why the rows are checked again after open().
    QVERIFY(page->rows().isEmpty());
    open(*page, record);
    QCOMPARE(texts(page->rows()), (QStringList{"one", "two"}));
    waitSaved(*page);
    // The list is written anew from the subtitle file, so the next opening finds one that parses.
    QCOMPARE(texts(storedList(*page)), (QStringList{"one", "two"}));
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING),
             QStringList{QStringLiteral("字幕列表文件已损坏，已从字幕文件重新读取")});
}

// The short names stand for working files, and each file holds its own short name as its single
// cue, so the cell text tells which file was read. The rows show the order of preference:
// translation, then upload, then transcription.
void TestVideoView::opensTheFirstSourceThatExists_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("flag");
    QTest::newRow("all three") << QStringList{"trans", "up", "asr"} << "trans" << "trans";
    QTest::newRow("upload and transcription") << QStringList{"up", "asr"} << "up" << "up";
    QTest::newRow("translation and transcription") << QStringList{"trans", "asr"} << "trans" << "trans";
    QTest::newRow("transcription") << QStringList{"asr"} << "asr" << "asr";
    QTest::newRow("upload") << QStringList{"up"} << "up" << "up";
    QTest::newRow("none") << QStringList{} << "" << "";
}

void TestVideoView::opensTheFirstSourceThatExists()
{
    QFETCH(QStringList, files);
    QFETCH(QString, shown);
    QFETCH(QString, flag);
    const QString dir = draft(QStringLiteral("combo"));
    const QVariantMap record = videoRecord(dir);
    const QHash<QString, QString> names{{"trans", "trans_subtitle_file.srt"}, {"up", "up_subtitle.srt"},
                                        {"asr", "asr_subtitle.srt"}};
    for (const QString &file : files)
        writeFile(QDir(dir).filePath(names[file]), srtOf({file}));
    auto page = makePage(m_s->main, record);
    // Connected before add_iteminfo(), since a spy misses what was emitted before it existed and
    // the count below has to be exactly one.
    QSignalSpy counted(page.get(), &VideoView::upsrt_count);
    page->add_iteminfo(record);
    // The flags are compared straight after the call, without waiting: the source is decided on
    // opening, while the rows may arrive later.
    QCOMPARE(page->source_flag(VideoView::Source::Trans), flag == QLatin1String("trans"));
    QCOMPARE(page->source_flag(VideoView::Source::Upload), flag == QLatin1String("up"));
    QCOMPARE(page->source_flag(VideoView::Source::Asr), flag == QLatin1String("asr"));
    auto *upload = formPart<kit::PushButton>(*page, QStringLiteral("PushButton_19"));
    QCOMPARE(upload->text(), flag == QLatin1String("up") ? QStringLiteral("字幕已上传") : QStringLiteral("上传已有字幕"));
    if (shown.isEmpty()) {
        QVERIFY(!page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->isHidden());
        QVERIFY(page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->loading->isHidden());
        // Proving that nothing happens needs a wait. Without it, a late read that fills the table
        // or shows a toast would go unnoticed.
        QTest::qWait(400);
        QVERIFY(formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
        QCOMPARE(counted.size(), 0);
        QVERIFY(m_s->main.toasts().isEmpty());
        return;
    }
    // One emission for one opening, carrying the record's id and the number of rows, here 1.
    QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 10000);
    QCOMPARE(counted.first(), (QList<QVariant>{QStringLiteral("vid-1"), 1}));
    QCOMPARE(cell(*page, 0, 0), shown);
    QCOMPARE(page->subtitle_file().value_or(QString()), QDir(dir).filePath(names[shown]));
    waitSaved(*page);  // the list is written on the worker
    QCOMPARE(texts(storedList(*page)), QStringList{shown});
    QVERIFY(formPart(*page, QStringLiteral("frame_12"))->isEnabled());
}

void TestVideoView::readsEveryLineOfACue()
{
    const QString dir = draft(QStringLiteral("lines"));
    const QVariantMap record = videoRecord(dir);
    // The cue numbers 5 and 9 are there to be ignored: rows count from 0 by their place, so the
    // second cue becomes row 1. The spaces around the first line are to be trimmed, while the line
    // breaks within the cue stay.
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")),
              "5\n00:00:01,000 --> 00:00:02,000\n  第一行  \n第二行\n第三行\n\n9\n00:00:03,000 --> 00:00:04,000\n单独一行\n\n");
    auto page = makePage(m_s->main, record);
    open(*page, record);
    QCOMPARE(page->rows().size(), 2);
    QCOMPARE(page->rows()[0].text, QStringLiteral("第一行\n第二行\n第三行"));
    // The "?" separates a missing translation from an empty one. With a plain default both would
    // compare equal, and the row is expected to hold an empty translation.
    QCOMPARE(page->rows()[0].translation.value_or(QStringLiteral("?")), QString());
    QCOMPARE(page->rows()[1].row, 1);
    QCOMPARE(page->rows()[1].text, QStringLiteral("单独一行"));
    QVERIFY(page->rows()[1].has_dub_keys);
}

void TestVideoView::splitsABilingualFileByLanguage()
{
    const QString dir = draft(QStringLiteral("bilingual"));
    const QVariantMap record = videoRecord(dir);
    // In cues 1 and 2 the English line stands above the Chinese, so the first line of a cue
    // becomes the translation and whatever follows the text: cue 2 gives "晚上好\n欢迎大家" as text. Cue
    // 4 follows the same layout although its first line is only "2024". Cue 3 has a single line,
    // which is text with an empty translation.
    writeFile(QDir(dir).filePath(QStringLiteral("trans_subtitle_file.srt")),
              "1\n00:00:01,000 --> 00:00:02,000\nGood morning everyone\n大家早上好\n\n"
              "2\n00:00:03,000 --> 00:00:04,000\nGood evening and welcome\n晚上好\n欢迎大家\n\n"
              "3\n00:00:05,000 --> 00:00:06,000\n这一行还没有翻译\n\n"
              "4\n00:00:07,000 --> 00:00:08,000\n2024\n二零二四年\n\n");
    auto page = makePage(m_s->main, record);
    open(*page, record);
    QCOMPARE(page->rows().size(), 4);
    // Lines go by their place in the cue: a line of digits has no language to go by.
    QCOMPARE(page->rows()[3].text, QStringLiteral("二零二四年"));
    QCOMPARE(page->rows()[3].translation.value_or(QString()), QStringLiteral("2024"));
    QCOMPARE(page->rows()[0].text, QStringLiteral("大家早上好"));
    QCOMPARE(page->rows()[0].translation.value_or(QString()), QStringLiteral("Good morning everyone"));
    QCOMPARE(page->rows()[1].text, QStringLiteral("晚上好\n欢迎大家"));
    QCOMPARE(page->rows()[1].translation.value_or(QString()), QStringLiteral("Good evening and welcome"));
    QCOMPARE(page->rows()[2].text, QStringLiteral("这一行还没有翻译"));
    QCOMPARE(page->rows()[2].translation.value_or(QStringLiteral("?")), QString());
}

// Uploaded source above before a target was chosen, the English stands as the translation;
// choosing Chinese reads the upload again while no row was changed; after an edit it asks, and a
// "no" keeps the rows.
void TestVideoView::targetLanguageReadsTheFileAgain()
{
    const auto page = uploaded(QStringLiteral("target"), QStringLiteral("source-above.srt"),
                               "1\n00:00:01,000 --> 00:00:02,000\nGood morning everyone\n大家早上好\n\n"
                               "2\n00:00:03,000 --> 00:00:04,000\nGood evening and welcome\n晚上好\n\n");
    QCOMPARE(texts(page->rows()), (QStringList{"大家早上好", "晚上好"}));

    auto *target = formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_9"));
    // The sink counts the notices and questions shown. The same count after the switch means the
    // file was read again without asking, as no row had been edited.
    const int runs = m_s->sink.runs;
    // The index is looked up by title because the combo box follows the order of langTitleList. A
    // fixed number would pick another language once that list changes.
    target->setCurrentIndex(int(language_data.langTitleList.indexOf(QStringLiteral("中文(简体)"))));
    QTRY_COMPARE_WITH_TIMEOUT(texts(page->rows()), (QStringList{"Good morning everyone", "Good evening and welcome"}), 5000);
    QCOMPARE(page->rows()[0].translation.value_or(QString()), QStringLiteral("大家早上好"));
    QCOMPARE(page->table()->item(0, 1)->text(), QStringLiteral("大家早上好"));
    QCOMPARE(m_s->sink.runs, runs);

    // Edits a translation cell so that reading the file again would now lose work. The wait below
    // makes sure the edit has reached the rows before the target changes.
    page->table()->item(1, 1)->setText(QStringLiteral("晚上好，欢迎"));
    QTRY_COMPARE_WITH_TIMEOUT(page->rows()[1].translation.value_or(QString()), QStringLiteral("晚上好，欢迎"), 2000);
    // 0 answers the coming question with "no", 1 would be "yes".
    m_s->sink.answer = 0;
    const int zh = target->currentIndex();
    // The spy starts after the first switch, so its last entry belongs to the refused one. Storing
    // zh there matters: otherwise the record would name a target that the rows on the table were
    // not read by.
    QSignalSpy stored(&videosBus, &SectionSignalBus::up_home_dbdata);
    target->setCurrentIndex(int(language_data.langTitleList.indexOf(QStringLiteral("英语"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_s->sink.runs, runs + 1, 5000);
    QCOMPARE(m_s->sink.content, subtitlereread::question);
    QCOMPARE(page->rows()[1].translation.value_or(QString()), QStringLiteral("晚上好，欢迎"));
    // "No" keeps the rows and the target they were read by, shown and stored.
    QCOMPARE(target->currentIndex(), zh);
    QCOMPARE(stored.last().at(1).toString(), db_taskfields::videos::target_language);
    QCOMPARE(stored.last().at(2).toInt(), zh);
}

void TestVideoView::webvttUploadIsConverted()
{
    // Three things differ from SRT: the NOTE block must give no row, the first cue's times have no
    // hours, and the fraction follows a dot. So 00:01.000 has to become 00:00:01,000 and 00:02.500
    // has to become 00:00:02,500.
    const QByteArray content = "WEBVTT\n\nNOTE made by hand\n\n00:01.000 --> 00:02.500\nhello there\n\n"
                               "00:00:03.000 --> 00:00:04.000\nsecond cue\n";
    const auto page = uploaded(QStringLiteral("vtt"), QStringLiteral("talk.vtt"), content);
    QVERIFY(!formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
    // The working copy stays WebVTT, byte for byte. The conversion takes place in the rows and
    // does not touch the copy.
    QCOMPARE(readFile(page->working_file(VideoView::Source::Upload)), content);
    QCOMPARE(texts(page->rows()), (QStringList{"hello there", "second cue"}));
    QCOMPARE(page->rows()[0].start.value_or(QString()), QStringLiteral("00:00:01,000"));
    QCOMPARE(page->rows()[0].end.value_or(QString()), QStringLiteral("00:00:02,500"));
    QCOMPARE(m_lastAsked, QStringLiteral("字幕文件 (*.srt *.vtt)"));
}

// A film's subtitles are read on a worker thread: the page shows it is loading and fills the
// table once the read has landed.
void TestVideoView::filmSizedFileIsReadOffTheInterfaceThread()
{
    constexpr int cues = 5000;
    const QString dir = draft(QStringLiteral("film"));
    const QVariantMap record = videoRecord(dir);
    testsupport::writeFixture(dir, QStringLiteral("asr_subtitle.srt"), testsupport::filmSrt(cues));
    auto page = makePage(m_s->main, record);
    page->show();
    // Must exist before add_iteminfo(): it stops the read on its worker, so the loading state
    // below can be checked without racing against the end of the read.
    testsupport::HeldRead held;
    page->add_iteminfo(record);
    // Held on its worker, the read leaves the page live and loading.
    QVERIFY(held.startedElsewhere());
    QVERIFY(subtitleload::reading(*page));
    QVERIFY(!page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->loading->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
    // No part of the film may show early. The table stays empty until the whole read has landed.
    QCOMPARE(page->table()->rowCount(), 0);
    held.letGo();
    // The limit is generous because reading and filling 5000 rows may be slow on a loaded machine.
    // The wait ends as soon as the read is done.
    QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(*page), 60000);
    QCOMPARE(page->table()->rowCount(), cues);
    QCOMPARE(page->rows().last().text, QStringLiteral("Line 5000 of a long film"));
    QVERIFY(page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->isHidden());
    QVERIFY(!formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
    QVERIFY(m_s->main.toasts().contains(QStringLiteral("共加载 5000 条字幕")));
    waitSaved(*page);
    QCOMPARE(storedList(*page).size(), cues);
}

void TestVideoView::readLandsOnlyWhereItWasAsked_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("page closed") << "close";
    QTest::newRow("upload removed") << "remove upload";
}

// What the user does while a film's file is read wins: the read lands on no page closed or
// emptied meanwhile.
void TestVideoView::readLandsOnlyWhereItWasAsked()
{
    QFETCH(QString, then);
    const QString dir = draft(QStringLiteral("film"));
    const QVariantMap record = videoRecord(dir);
    testsupport::writeFixture(dir, QStringLiteral("up_subtitle.srt"), testsupport::filmSrt(5000));
    auto page = makePage(m_s->main, record);
    page->show();
    page->add_iteminfo(record);
    // Without a read still under way the rest would prove nothing, hence a film-sized file.
    QVERIFY(subtitleload::reading(*page));
    if (then == QLatin1String("close")) {
        // Destroys the page while the worker may still be reading for it. The result then has no
        // page to go to and must be dropped.
        page.reset();
    } else {
        page->_clear_upsub_file();
        QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("up_subtitle.srt"))));
    }
    // The checks below are about things that must not happen, so the read has to be over first.
    // Otherwise they could pass simply by being early.
    testsupport::settleBackgroundReads();
    QVERIFY(m_s->main.toasts().isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("srt_dub_data.json"))));
    if (page) {
        // Looks for the list a second time once the save queue has settled, as a write queued by
        // the clearing would create the file only now.
        waitSaved(*page);
        QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("srt_dub_data.json"))));
        QVERIFY(page->rows().isEmpty());
        QCOMPARE(page->table()->rowCount(), 0);
        QVERIFY(formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
        QCOMPARE(page->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->text(),
                 QStringLiteral("请先转写字幕或上传已有字幕"));
    }
}

// The last two rows show the rule: once a translation has landed, edits go to the translation
// file, whichever of the upload and the transcription lies beside it.
void TestVideoView::silentSaveTarget_data()
{
    // The working files the draft holds, whether a translation landed since, and the file an edit goes to.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("target");
    QTest::newRow("none") << QStringList{} << false << "";
    QTest::newRow("upload") << QStringList{"up_subtitle.srt"} << false << "up_subtitle.srt";
    QTest::newRow("transcription") << QStringList{"asr_subtitle.srt"} << false << "asr_subtitle.srt";
    QTest::newRow("translation over transcription") << QStringList{"asr_subtitle.srt"} << true << "trans_subtitle_file.srt";
    QTest::newRow("translation over upload") << QStringList{"up_subtitle.srt", "asr_subtitle.srt"} << true
                                             << "trans_subtitle_file.srt";
}

void TestVideoView::silentSaveTarget()
{
    QFETCH(QStringList, files);
    QFETCH(bool, translated);
    QFETCH(QString, target);
    const QString dir = draft(QStringLiteral("target"));
    const QVariantMap record = videoRecord(dir);
    for (const QString &file : files)
        writeFile(QDir(dir).filePath(file), srtOf({QStringLiteral("x")}));
    auto page = makePage(m_s->main, record);
    if (files.isEmpty()) {
        page->add_iteminfo(record);
        // Without any source there is no file to write to, and the target is an empty string
        // rather than a path.
        QCOMPARE(page->_silent_save_target(), QString());
        return;
    }
    open(*page, record);
    if (translated) {
        page->up_subcachepath();  // what the translation step calls once its rows landed
        waitSaved(*page);
    }
    // Opening and the landed translation may have left toasts. Cleared here, the list at the end
    // holds just the one for the edit.
    m_s->main.clearToasts();
    QCOMPARE(page->_silent_save_target(), QDir(dir).filePath(target));
    page->table()->item(0, 0)->setText(QStringLiteral("edited"));  // the table's own edit signal
    waitSaved(*page);
    // The source text is the last line of a cue and the file ends without a line break, so with a
    // single cue the edited words are the last bytes.
    QVERIFY(QString::fromUtf8(readFile(QDir(dir).filePath(target))).endsWith(QStringLiteral("edited")));
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
}

void TestVideoView::saveKeepsDubbingFieldsOfUnchangedRows()
{
    const QString dir = draft(QStringLiteral("dubbed"));
    const QVariantMap record = videoRecord(dir);
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), storedRows());
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"a", "b", "c"}));
    auto page = makePage(m_s->main, record);
    open(*page, record);
    // Column 1 is the translation. Changing just row 1 leaves rows 0 and 2 to show that a save
    // carries over the clip and state of rows it has no reason to touch.
    page->table()->item(1, 1)->setText(QStringLiteral("B2"));
    waitSaved(*page);
    const QList<srtrow::srt_row> rows = storedList(*page);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].successpath.value_or(QString()), QStringLiteral("/clips/0.wav"));
    QVERIFY(rows[0].state);
    // The changed row's clip spoke the old words; its voice stays chosen.
    QCOMPARE(rows[1].successpath.value_or(QStringLiteral("?")), QString());
    // The clip path is emptied and the state reset together, so the row counts as not dubbed. The
    // path is stored as an empty string, not left out: the "?" above would show a missing one.
    QVERIFY(!rows[1].state);
    QCOMPARE(rows[1].voices.value(QStringLiteral("title")).toString(), QStringLiteral("v1"));
    QCOMPARE(rows[2].successpath.value_or(QString()), QStringLiteral("/clips/2.wav"));
    // The source texts are joined without a separator: "a", "b" and "c" give "abc".
    QCOMPARE(page->full_text(), QStringLiteral("abc"));
    // Pins the layout of a working file: numbers from 1, the translation above the source, CRLF
    // line ends, a blank line between cues and no line break after the last.
    QCOMPARE(QString::fromUtf8(readFile(page->working_file(VideoView::Source::Asr))),
             QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\na\r\n\r\n"
                            "2\r\n00:00:03,000 --> 00:00:04,000\r\nB2\r\nb\r\n\r\n"
                            "3\r\n00:00:05,000 --> 00:00:06,000\r\nC\r\nc"));
}

void TestVideoView::emptiedTableEmptiesTheFiles()
{
    auto page = pageWith(QStringLiteral("emptied"), {QStringLiteral("only")});
    QVERIFY(page);
    // The buttons of the hover widget act on current_row. The mouse would set it by passing over a
    // row, so the tests set it by hand before each click.
    page->table()->hover_widget->current_row = 0;
    page->table()->hover_widget->btn_delete->click();
    QCOMPARE(page->table()->rowCount(), 0);
    QVERIFY(page->rows().isEmpty());
    waitSaved(*page);
    // Both files are emptied, not deleted. The stored "[]" is what sets this draft apart from one
    // whose 0-byte subtitle file has no list beside it, which counts as a read failure.
    QCOMPARE(readFile(page->working_file(VideoView::Source::Asr)), QByteArray());
    QCOMPARE(readFile(page->list_file()).trimmed(), QByteArray("[]"));

    // Opened again, the draft has no rows and says so without a failure notice.
    const int notices = m_s->sink.runs;
    // Built from the first page's current record, as when the user opens the draft again.
    auto again = makePage(m_s->main, page->record());
    again->add_iteminfo(page->record());
    QTRY_VERIFY_WITH_TIMEOUT(again->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->loading->isHidden(), 2000);
    QVERIFY(!again->findChild<::EmptyView *>(QStringLiteral("EmptyView"))->desc->isHidden());
    QCOMPARE(m_s->sink.runs, notices);
}

// A 0-byte subtitle file the page did not leave itself is a read failure, whether it lies in
// the draft or the user uploads it; an upload of one keeps the rows on the table.
void TestVideoView::emptySubtitleFileIsAReadFailure()
{
    const QString dir = draft(QStringLiteral("zero"));
    const QVariantMap record = videoRecord(dir);
    // No list is written beside the 0-byte file, so nothing says that the page emptied it on
    // purpose.
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), QByteArray());
    auto page = makePage(m_s->main, record);
    const int notices = m_s->sink.runs;
    page->add_iteminfo(record);
    QTRY_COMPARE(m_s->sink.runs, notices + 1);
    QCOMPARE(m_s->sink.content, QStringLiteral("读取字幕文件失败，请检查文件是否异常。"));
    QVERIFY(page->rows().isEmpty());

    auto loaded = pageWith(QStringLiteral("zero-upload"), {QStringLiteral("kept row")});
    const QString chosen = m_s->tmp.filePath(QStringLiteral("empty.srt"));
    writeFile(chosen, QByteArray());
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scope(dialogs);
    const int before = m_s->sink.runs;
    loaded->on_upsubtitle_file();
    // Checked without waiting: an empty upload is refused before on_upsubtitle_file() returns, and
    // before a working copy is made.
    QCOMPARE(m_s->sink.runs, before + 1);
    QCOMPARE(m_s->sink.content, QStringLiteral("读取字幕文件失败，请检查文件是否异常。"));
    QVERIFY(!QFileInfo::exists(loaded->working_file(VideoView::Source::Upload)));
    QCOMPARE(texts(loaded->rows()), QStringList{QStringLiteral("kept row")});
    QCOMPARE(loaded->table()->rowCount(), 1);
}

void TestVideoView::uploadsNeedTheDraftFolder_data()
{
    QTest::addColumn<int>("upload");
    QTest::newRow("subtitle") << 0;
    QTest::newRow("audio") << 1;
    QTest::newRow("emotion reference") << 2;
}

// A record without its draft folder refuses every upload before a file is chosen: the copy
// would otherwise land in the working folder of the process.
void TestVideoView::uploadsNeedTheDraftFolder()
{
    QFETCH(int, upload);
    QVariantMap record = videoRecord(draft(QStringLiteral("nofolder")));
    record.remove(QStringLiteral("draftdir"));
    auto page = makePage(m_s->main, record);
    page->add_iteminfo(record);
    // The process is moved into a new, empty folder, so a copy made with a relative path would
    // turn up there and nowhere else.
    const QString work = m_s->tmp.filePath(QStringLiteral("cwd"));
    QVERIFY(QDir().mkpath(work));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const QString chosen = m_s->tmp.filePath(upload == 0 ? QStringLiteral("a.srt") : QStringLiteral("a.wav"));
    // A few bytes are enough, as the refusal has to come before the file is even chosen.
    writeFile(chosen, upload == 0 ? srtOf({QStringLiteral("x")}) : QByteArray("RIFF"));
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scope(dialogs);
    m_s->main.clearToasts();
    const int notices = m_s->sink.runs;
    if (upload == 0)
        page->on_upsubtitle_file();
    else if (upload == 1)
        page->on_upaudio_file();
    else
        formPart<kit::PushButton>(*page, "PushButton_dub_9")->click();
    // The folder is listed and the previous one restored before any further check. A failing check
    // returns at once and would otherwise leave the later tests running in this folder.
    const QStringList left = QDir(work).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(left, QStringList());
    // No dialog was opened, so the user is not made to choose a file that is then refused.
    QVERIFY(dialogs.asked.isEmpty());
    const QString refusal = QStringLiteral("草稿文件夹不存在，请重新打开草稿后重试。");
    // The emotion reference is refused with an error toast, the two other uploads with a notice.
    // Each has to be looked for in its own place.
    if (upload == 2) {
        QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::ERROR), QStringList{refusal});
    } else {
        QCOMPARE(m_s->sink.runs, notices + 1);
        QCOMPARE(m_s->sink.content, refusal);
    }
}

void TestVideoView::failedSaveIsReported()
{
    auto page = pageWith(QStringLiteral("fails"), {QStringLiteral("x")});
    QVERIFY(page);
    // A folder where the file should be: the save cannot replace it.
    QFile::remove(page->working_file(VideoView::Source::Asr));
    QVERIFY(QDir().mkpath(page->working_file(VideoView::Source::Asr)));
    const QByteArray stored = readFile(page->list_file());
    page->table()->item(0, 0)->setText(QStringLiteral("edited"));
    // The save fails on its worker some time after the edit, hence the wait. Exactly one toast may
    // appear for the one edit.
    QTRY_COMPARE(m_s->main.toasts(kit::InfoBarIcon::ERROR).size(), 1);
    // The default toasts() call does not cover errors, so this checks that no "更新已保存" was shown
    // for the failed save.
    QVERIFY(m_s->main.toasts().isEmpty());
    // A draft's file is saved, not exported.
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::ERROR).first().startsWith(QStringLiteral("保存失败")));
    // The row list, which the draft opens with, holds the edit; the subtitle file follows it on a
    // later try.
    QVERIFY(readFile(page->list_file()) != stored);
    QVERIFY(readFile(page->list_file()).contains("edited"));
    // The queue goes on reporting the failure after the toast was shown, as the subtitle file is
    // still behind the row list.
    QVERIFY(page->save_queue()->failing());

    // The export says it in a notice.
    seamfakes::AnsweringFileDialogs dialogs;
    // The export is aimed at the same blocked path, so that it fails as well.
    dialogs.answer = {page->working_file(VideoView::Source::Asr)};
    const ScopedFileDialogs scope(dialogs);
    // Read before the export because a successful one changes last_path. The dialog must start in
    // the folder used last, with a name made of the clip and the chosen layout: "clip_译文在上.srt".
    const QString lastFolder = appglobal.last_path.value_or(QString());
    page->_save_subtitle_file(QStringLiteral("srt"));
    QCOMPARE(m_s->sink.title, QStringLiteral("导出失败"));
    QCOMPARE(dialogs.asked.first().start, QDir(lastFolder).filePath(QStringLiteral("clip_译文在上.srt")));
    QCOMPARE(dialogs.asked.first().filter, QStringLiteral("SRT Files (*.srt)"));
}

// A save lands a moment after the edit: what the user typed into the row editor meanwhile stays.
void TestVideoView::landedSaveKeepsTheRowEditor()
{
    auto page = pageWith(QStringLiteral("typing"), {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(page);
    CueTextEdit *const text = formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_3"));
    CueTextEdit *const translation = formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_4"));
    // Counts writes that have landed, which lets the test wait for the first and then for the
    // second one by itself.
    QSignalSpy saved(page->save_queue(), &SubtitleSaveStep::saved);
    // Edits row 1 while the row editor shows row 0, which pageWith() waited to see selected. The
    // saves therefore concern a row other than the one typed into.
    page->table()->item(1, 0)->setText(QStringLiteral("first"));
    QTRY_COMPARE(saved.size(), 1);
    // The next edit's write waits for the interval (or is under way on a slow machine); the user
    // types meanwhile, and the write lands after.
    page->table()->item(1, 0)->setText(QStringLiteral("second"));
    QVERIFY(page->save_queue()->pending() || page->save_queue()->running());
    QTest::keyClicks(text, QStringLiteral(" typed"));
    const QString typed = text->text();
    QVERIFY(typed.endsWith(QStringLiteral(" typed")));
    QTRY_COMPARE(saved.size(), 2);
    // Lets events queued by the landed save run first. A refill of the editor could be among them
    // and would otherwise come after the check.
    QCoreApplication::processEvents();
    QCOMPARE(text->text(), typed);
    // A field not typed into follows an edit of its row in the table at once; the typed one stays.
    page->table()->item(0, 1)->setText(QStringLiteral("译文"));
    QCOMPARE(translation->text(), QStringLiteral("译文"));
    QCOMPARE(text->text(), typed);
    // Applied, the typed text is the row's.
    page->_on_PushButton_2();
    // The typed text belongs to row 0 and had existed only in the editor. Applying it brings it
    // into the table.
    QCOMPARE(cell(*page, 0, 0), typed);
    waitSaved(*page);
}

// Each dubbed row changes the list: the results of a run go the edits' way, coalesced and written
// on the save's worker, not one synchronous write per row.
void TestVideoView::dubbedRowsAreSavedOffThisThread()
{
    auto page = pageWith(QStringLiteral("dubbed-rows"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QVERIFY(page);
    waitSaved(*page);
    // A baseline, as opening the page may already have written. Three synchronous writes would
    // raise the count by 3, while the check below allows at most 1 by the time the loop ends.
    const int before = page->save_queue()->writes();
    for (int row = 0; row < 3; ++row)
        page->dub_panel()->dub_presenter().dub_row_dubbed(row, QStringLiteral("/clips/%1.wav").arg(row));
    QVERIFY(page->save_queue()->running() || page->save_queue()->pending());
    QVERIFY(page->save_queue()->writes() <= before + 1);
    waitSaved(*page);
    const QList<srtrow::srt_row> stored = storedList(*page);
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored[2].successpath.value_or(QString()), QStringLiteral("/clips/2.wav"));
    QVERIFY(stored[2].state);
}

// Decides where the pending edit belongs. With a translation it goes to that file, which outlives
// the upload. Without one it was made for the uploaded file and goes away with it.
void TestVideoView::clearSettlesThePendingSave_data()
{
    QTest::addColumn<bool>("translated");
    QTest::newRow("working file of the translation") << true;
    QTest::newRow("uploaded file only") << false;
}

// The uploaded subtitle is cleared while a change waits for its write: the change goes to the file
// it was made for, or with it; no empty table is written over the draft's files.
void TestVideoView::clearSettlesThePendingSave()
{
    QFETCH(bool, translated);
    auto page = pageWith(QStringLiteral("clear"), {QStringLiteral("a"), QStringLiteral("b")},
                         QStringLiteral("up_subtitle.srt"));
    QVERIFY(page);
    QVERIFY(page->source_flag(VideoView::Source::Upload));
    if (translated) {
        page->up_subcachepath();  // what the translation step calls once its rows landed
        waitSaved(*page);
    }
    // Has to be the file that edits go to in each case, because the first edit is looked for in
    // it.
    const QString target = page->working_file(translated ? VideoView::Source::Trans : VideoView::Source::Upload);
    page->table()->item(0, 0)->setText(QStringLiteral("first"));
    waitSaved(*page);
    QVERIFY(QString::fromUtf8(readFile(target)).contains(QStringLiteral("first")));
    // Left unsettled on purpose, unlike the first edit: clearing the upload has to deal with
    // exactly this change.
    page->table()->item(1, 0)->setText(QStringLiteral("second"));
    QVERIFY(page->save_queue()->pending() || page->save_queue()->running());  // under way on a slow machine
    // Puts the row's text over the video first. Without this the overlay might be empty anyway and
    // the check after the clearing would say nothing.
    page->on_row_changed(1);
    QVERIFY(!overlay(*page)->_text.isEmpty());
    // Connected before the clearing, which may settle the queue at once and emit idle before the
    // test could start waiting for it.
    QSignalSpy idle(page->save_queue(), &SubtitleSaveStep::idle);
    page->_clear_upsub_file();
    QCOMPARE(page->table()->rowCount(), 0);
    // Nothing of the removed file stays over the video or in the row editor's reach.
    QVERIFY(overlay(*page)->_text.isEmpty());
    QVERIFY(!formPart(*page, QStringLiteral("frame_12"))->isEnabled());
    QTRY_VERIFY(!idle.isEmpty());
    QVERIFY(!page->save_queue()->pending() && !page->save_queue()->running());
    QVERIFY(!QFileInfo::exists(page->working_file(VideoView::Source::Upload)));
    // The table is empty now, yet the list still holds two rows. Clearing an upload must not be
    // stored as if the user had deleted every row, which would leave "[]".
    const QList<srtrow::srt_row> stored = storedList(*page);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].text, QStringLiteral("first"));
    if (translated) {
        QCOMPARE(stored[1].text, QStringLiteral("second"));
        QVERIFY(QString::fromUtf8(readFile(target)).contains(QStringLiteral("second")));
    } else {
        // The second edit was dropped with the uploaded file, so the list keeps the row as it was
        // last written.
        QCOMPARE(stored[1].text, QStringLiteral("b"));
    }
}

void TestVideoView::closingWritesTheLastChange_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("written") << false;
    QTest::newRow("failed, shown") << true;
}

// The page closes within the interval of its last change: the change is written before it goes,
// and a write that fails says so on the window that stays.
void TestVideoView::closingWritesTheLastChange()
{
    QFETCH(bool, fails);
    auto page = pageWith(QStringLiteral("closing"), {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(page);
    const QString file = page->working_file(VideoView::Source::Asr);
    page->table()->item(0, 0)->setText(QStringLiteral("first"));
    // The first edit settles the queue, so a write under way cannot be mistaken for the one made
    // on closing.
    waitSaved(*page);
    if (fails) {
        // A folder takes the place of the file, so the write on closing cannot replace it.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
    }
    // Holds the queue back, so the edit is still waiting when the page goes. The write can then
    // only come from the closing itself.
    const testsupport::HeldSaves held;
    page->table()->item(1, 0)->setText(QStringLiteral("last"));
    QVERIFY(page->save_queue()->pending());
    m_s->main.clearToasts();
    // The destructor writes the waiting change before it returns, which is why the file and the
    // toasts are checked right after without waiting.
    page.reset();
    const QStringList errors = m_s->main.toasts(kit::InfoBarIcon::ERROR);
    if (fails) {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("最后的修改未能保存：")), qPrintable(errors.first()));
    } else {
        QVERIFY(errors.isEmpty());
        QVERIFY(QString::fromUtf8(readFile(file)).contains(QStringLiteral("last")));
    }
}

// Layout is the index in ComboBox_14: 0 puts the translation above, 1 the source above, 3 leaves
// the source alone. Row 2 has no translation and must give one line without a blank in its place.
// VTT writes the times with a dot, so 00:00:01,900 becomes 00:00:01.900.
void TestVideoView::exportsInTheChosenLayout_data()
{
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("written");
    QTest::newRow("srt, translation above") << "srt" << 0
                                            << "1\r\n00:00:01,000 --> 00:00:01,900\r\nA\r\na\r\n\r\n"
                                               "2\r\n00:00:02,000 --> 00:00:02,900\r\nb";
    QTest::newRow("vtt, source above") << "vtt" << 1
                                       << "WEBVTT\r\n\r\n1\r\n00:00:01.000 --> 00:00:01.900\r\na\r\nA\r\n\r\n"
                                          "2\r\n00:00:02.000 --> 00:00:02.900\r\nb";
    QTest::newRow("txt, source only") << "txt" << 3
                                      << "[00:00:01,000 -> 00:00:01,900] a\r\n[00:00:02,000 -> 00:00:02,900] b";
}

void TestVideoView::exportsInTheChosenLayout()
{
    QFETCH(QString, fmt);
    QFETCH(int, layout);
    QFETCH(QString, written);
    auto page = pageWith(QStringLiteral("export"), {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(page);
    // Gives row 0 alone a translation, so one export covers a cue with both languages and a cue
    // with one.
    page->table()->item(0, 1)->setText(QStringLiteral("A"));
    m_s->main.clearToasts();
    formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_14"))->setCurrentIndex(layout);
    const QString folder = m_s->tmp.filePath(QStringLiteral("exported"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.") + fmt;
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {target};
    const ScopedFileDialogs scope(dialogs);
    page->_save_subtitle_file(fmt);
    // Read directly after the call: an export is finished when it returns, unlike the saves of the
    // draft, which go through the queue.
    QCOMPARE(QString::fromUtf8(readFile(target)), written);
    // The next file dialog starts in this folder, also after a restart.
    QCOMPARE(appglobal.last_path.value_or(QString()), folder);
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("last_path")).toString(), folder);
    QCOMPARE(m_s->main.toasts(), QStringList{QStringLiteral("文件已保存至:\n") + target});
    // The working file keeps its own layout, translation above.
    waitSaved(*page);
    QVERIFY(QString::fromUtf8(readFile(page->working_file(VideoView::Source::Asr))).contains(QStringLiteral("A\r\na")));

    // Empties the table directly, without the row deletion of the page. The export must then stop
    // with a warning before it asks for a file name.
    page->table()->setRowCount(0);
    dialogs.asked.clear();
    page->_save_subtitle_file(fmt);
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING), QStringList{QStringLiteral("没有可导出的字幕内容")});
}

void TestVideoView::rowEditorAppliesEveryChangedField()
{
    auto page = pageWith(QStringLiteral("editor"), {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(page);
    page->table()->selectRow(1);
    QCOMPARE(formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_3"))->text(), QStringLiteral("b"));
    auto *save = formPart<kit::PushButton>(*page, QStringLiteral("PushButton_2"));
    // upedit_bus is the table's signal for an edited cell. It has to stay silent when the editor
    // writes its fields into the cells, or one click would be handled once more per cell.
    QSignalSpy edits(page->table(), &DubTableWidget::upedit_bus);

    save->click();  // nothing changed: nothing saved
    QVERIFY(m_s->main.toasts().isEmpty());

    // Typed without milliseconds. The row keeps the time as typed, 00:00:02, while the subtitle
    // file must get the full form 00:00:02,000.
    formPart<kit::LineEdit>(*page, QStringLiteral("LineEdit"))->setText(QStringLiteral("00:00:02"));
    formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_4"))->setText(QStringLiteral("B"));
    save->click();
    // Two fields were changed but one toast is expected: the click is saved as one change.
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});
    QCOMPARE(edits.size(), 0);
    QCOMPARE(page->rows()[1].start.value_or(QString()), QStringLiteral("00:00:02"));
    QCOMPARE(page->rows()[1].translation.value_or(QString()), QStringLiteral("B"));
    QCOMPARE(cell(*page, 1, 1), QStringLiteral("B"));
    QVERIFY(QString::fromUtf8(readFile(page->working_file(VideoView::Source::Asr)))
                .endsWith(QStringLiteral("2\r\n00:00:02,000 --> 00:00:02,900\r\nB\r\nb")));
    QCOMPARE(formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_4"))->text(), QStringLiteral("B"));
}

// The row editor edits a cue's lines as lines, by the grid's key rule, and the saved row keeps them.
void TestVideoView::rowEditorKeepsACuesLines()
{
    const QString dir = draft(QStringLiteral("lines"));
    const QVariantMap record = videoRecord(dir);
    // The second cue has two lines, so its source field starts with two and the translation field
    // with one. That covers both sides of the Enter rule.
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"one", "top\nbottom"}));
    auto page = makePage(m_s->main, record);
    open(*page, record);
    QTRY_COMPARE(page->table()->currentRow(), 0);
    page->table()->selectRow(1);
    auto *text = formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_3"));
    auto *translation = formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_4"));
    QCOMPARE(text->text(), QStringLiteral("top\nbottom"));
    QCOMPARE(text->document()->blockCount(), 2);

    // Two lines: Enter breaks the line. One line: Enter ends and adds nothing, Shift+Enter breaks.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("third"));
    // The translation field goes through both cases: after "up", a plain Enter emits finished and
    // adds nothing, Shift+Enter then adds the break, and "down" lands on the second line. The
    // result is "up\ndown" with one emission.
    QSignalSpy ended(translation, &CueTextEdit::finished);
    QTest::keyClicks(translation, QStringLiteral("up"));
    QTest::keyClick(translation, Qt::Key_Return);
    QCOMPARE(ended.size(), 1);
    QTest::keyClick(translation, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(translation, QStringLiteral("down"));
    QCOMPARE(text->text(), QStringLiteral("top\nbottom\nthird"));
    QCOMPARE(translation->text(), QStringLiteral("up\ndown"));

    QTest::mouseClick(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_2")), Qt::LeftButton);
    waitSaved(*page);
    const QList<srtrow::srt_row> rows = storedList(*page);
    QCOMPARE(rows[1].text, QStringLiteral("top\nbottom\nthird"));
    QCOMPARE(rows[1].translation.value_or(QString()), QStringLiteral("up\ndown"));
    QCOMPARE(cell(*page, 1, 0), QStringLiteral("top\nbottom\nthird"));

    // Reopened, the row editor shows the saved lines.
    page.reset();
    // The first page is closed before this one is built, so the lines shown can only come from the
    // draft's files.
    auto reopened = makePage(m_s->main, record);
    open(*reopened, record);
    QTRY_COMPARE(reopened->table()->currentRow(), 0);
    reopened->table()->selectRow(1);
    QCOMPARE(formPart<CueTextEdit>(*reopened, QStringLiteral("LineEdit_3"))->text(), QStringLiteral("top\nbottom\nthird"));
    QCOMPARE(formPart<CueTextEdit>(*reopened, QStringLiteral("LineEdit_4"))->document()->blockCount(), 2);
}

void TestVideoView::deleteKeepsTheOtherRows()
{
    const QString dir = draft(QStringLiteral("delete"));
    const QVariantMap record = videoRecord(dir);
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), storedRows());
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"a", "b", "c"}));
    auto page = makePage(m_s->main, record);
    open(*page, record);
    // Deletes the middle row, so that there is a row on either side whose data could be mixed up.
    page->table()->hover_widget->current_row = 1;
    page->table()->hover_widget->btn_delete->click();
    waitSaved(*page);
    const QList<srtrow::srt_row> rows = storedList(*page);
    QCOMPARE(texts(rows), (QStringList{"a", "c"}));
    // The row that was number 2 moves up to 1, but its clip path stays /clips/2.wav. The number in
    // a clip's name is no row index, and rebuilding the path from the row would point to the wrong
    // clip.
    QCOMPARE(rows[1].row, 1);
    QCOMPARE(rows[1].successpath.value_or(QString()), QStringLiteral("/clips/2.wav"));
    // Each cue has one time line, so counting the arrows counts the cues in the subtitle file.
    QCOMPARE(QString::fromUtf8(readFile(page->working_file(VideoView::Source::Asr))).count(QStringLiteral(" --> ")), 2);
}

void TestVideoView::splitReplacesTheRowByItsHalves()
{
    const QString dir = draft(QStringLiteral("split"));
    QVariantMap record = videoRecord(dir);
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")), storedRows());
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"a", "b", "c"}));
    auto page = makePage(m_s->main, record);
    open(*page, record);

    // Calls the page's own slot, so only the list is split and the table plays no part. The halves
    // take their times from the parts in milliseconds, 1000 to 2500 and 2500 to 4000, and not from
    // the old row, which ran from 3 to 4 seconds.
    page->_on_cut_srt_data({{"row", 1},
                            {"part1", QVariantMap{{"text", "b1"}, {"translation", "B1"}, {"start_ms", 1000}, {"end_ms", 2500}}},
                            {"part2", QVariantMap{{"text", "b2"}, {"translation", ""}, {"start_ms", 2500}, {"end_ms", 4000}}}});
    waitSaved(*page);
    QList<srtrow::srt_row> rows = storedList(*page);
    QCOMPARE(texts(rows), (QStringList{"a", "b1", "b2", "c"}));
    QCOMPARE(rows[1].start.value_or(QString()), QStringLiteral("00:00:01,000"));
    QCOMPARE(rows[1].end.value_or(QString()), QStringLiteral("00:00:02,500"));
    // The old clip spoke the whole row, so neither half keeps it. Here the path is missing
    // altogether and the voices are gone too, while an edited row keeps its voice and an empty
    // path.
    for (const int half : {1, 2}) {
        QVERIFY(!rows[half].state);
        QVERIFY(!rows[half].successpath);
        QCOMPARE(rows[half].voices.size(), 0);
        QCOMPARE(rows[half].row, half);
    }
    // The last row moved from 2 to 3 and keeps its clip. Its dub_error holds an empty string, so
    // the next check is about the key being there, not about an error.
    QCOMPARE(rows[3].successpath.value_or(QString()), QStringLiteral("/clips/2.wav"));
    QVERIFY(rows[3].dub_error);

    // A split at the end of the text gives one half.
    page->_on_cut_srt_data({{"row", 0},
                            {"part1", QVariantMap{{"text", "a"}, {"translation", "A"}, {"start_ms", 1000}, {"end_ms", 1500}}},
                            {"part2", QVariantMap{{"text", ""}, {"translation", ""}, {"start_ms", 1500}, {"end_ms", 2000}}}});
    waitSaved(*page);
    rows = storedList(*page);
    // The empty second part adds no row: there were four rows and there still are. Row 0 ends at
    // 1500 as its part says and loses its clip like any other split row.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].end.value_or(QString()), QStringLiteral("00:00:01,500"));
    QVERIFY(!rows[0].successpath);

    // Through the table's own split: the list is split first, the table next, the save last.
    auto fresh = pageWith(QStringLiteral("tablesplit"), {QStringLiteral("ab cd"), QStringLiteral("ef")});
    QVERIFY(fresh);
    testsupport::SplitAnswer answer;
    // Position 2 in "ab cd" lies just before the space. The space belongs to neither half, so the
    // rows become "ab" and "cd".
    answer.textPos = 2;
    const ScopedDialogRunner scope(answer);
    fresh->table()->hover_widget->current_row = 0;
    fresh->table()->hover_widget->btn_cut->click();
    QCOMPARE(answer.runs, 1);
    // The rows are split when the click returns. The stored list and the subtitle file follow with
    // the save, so they are checked after the wait.
    QCOMPARE(texts(fresh->rows()), (QStringList{"ab", "cd", "ef"}));
    waitSaved(*fresh);
    QCOMPARE(texts(storedList(*fresh)), (QStringList{"ab", "cd", "ef"}));
    QCOMPARE(QString::fromUtf8(readFile(fresh->working_file(VideoView::Source::Asr))).count(QStringLiteral(" --> ")), 3);
}

// Marks go from both ends and never from the middle: "“好。”" gives "好", while the comma in "你好，世界。"
// stays. A space at the end shields the mark before it: "好。 " loses the space and keeps "。". The
// semicolon "；" and the ellipsis "…" are not among the marks removed. The scope "text" covers the
// source, "transtext" the translation and "all" both.
void TestVideoView::stripsPunctuation_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("newTranslation");
    QTest::newRow("inner comma stays") << "all" << "你好，世界。" << "Hello, world." << "你好，世界" << "Hello, world";
    QTest::newRow("curly quotes") << "text" << "“好。”" << "\"ok.\"" << "好" << "\"ok.\"";
    QTest::newRow("space before the end") << "text" << "好。 " << "" << "好。" << "";
    QTest::newRow("space before a comma") << "text" << " ，好" << "" << "，好" << "";
    QTest::newRow("only marks") << "transtext" << "？！" << "?!" << "？！" << "";
    QTest::newRow("full-width semicolon and ellipsis") << "all" << "好；" << "ok…" << "好；" << "ok…";
}

void TestVideoView::stripsPunctuation()
{
    QFETCH(QString, scope);
    QFETCH(QString, text);
    QFETCH(QString, translation);
    QFETCH(QString, newText);
    QFETCH(QString, newTranslation);
    auto page = pageWith(QStringLiteral("marks"), {QStringLiteral("x"), QStringLiteral("y")});
    QVERIFY(page);
    page->table()->item(0, 0)->setText(text);
    page->table()->item(0, 1)->setText(translation);
    m_s->main.clearToasts();
    page->_on_clear_fuhao(scope);
    QCOMPARE(cell(*page, 0, 0), newText);
    QCOMPARE(cell(*page, 0, 1), newTranslation);
    // Table and rows are compared separately, as both have to hold the stripped text. Row 1 has no
    // marks and must come through unchanged.
    QCOMPARE(page->rows()[0].text, newText);
    QCOMPARE(cell(*page, 1, 0), QStringLiteral("y"));
    QTRY_COMPARE(m_s->main.toasts(), QStringList{QStringLiteral("更新已保存")});  // saved once
}

// An edit takes a row's clip away: its status cell follows and the user is told, whether the
// user typed in the cell or "去除标点" changed it.
void TestVideoView::editedRowsShowThatTheyNeedDubbing()
{
    const QString dir = draft(QStringLiteral("undubbed"));
    const QVariantMap record = videoRecord(dir);
    // Only row 1 is given a mark at its end, so the stripping changes one row and the toast has to
    // say 1.
    writeFile(QDir(dir).filePath(QStringLiteral("srt_dub_data.json")),
              storedRows().replace("\"text\": \"b\"", "\"text\": \"b。\""));
    writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"a", "b。", "c"}));
    auto page = makePage(m_s->main, record);
    open(*page, record);
    // Column 5 holds the status icon. Copies of a QIcon share their cache key, so equal keys mean
    // the same icon, and the key of row 2, which is never edited, serves as the sign for "dubbed".
    const auto stateKey = [&](int row) { return page->table()->item(row, 5)->icon().cacheKey(); };
    const qint64 done = stateKey(2);
    QCOMPARE(stateKey(0), done);
    QCOMPARE(stateKey(1), done);
    m_s->main.clearToasts();

    page->_on_clear_fuhao(QStringLiteral("text"));
    QCOMPARE(cell(*page, 1, 0), QStringLiteral("b"));
    QVERIFY(!page->rows()[1].state);
    QVERIFY(stateKey(1) != done);
    QCOMPARE(stateKey(0), done);
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("已修改 1 条字幕，需要重新配音")));

    m_s->main.clearToasts();
    page->table()->item(0, 0)->setText(QStringLiteral("a2"));
    // Compared without waiting: the status cell changes with the edit itself and not with the save
    // that follows.
    QVERIFY(stateKey(0) != done);
    QCOMPARE(stateKey(2), done);
    QVERIFY(m_s->main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("已修改 1 条字幕，需要重新配音")));
}

void TestVideoView::uploadAsksBeforeReplacingRows()
{
    auto page = pageWith(QStringLiteral("upload"), {QStringLiteral("edited row")});
    QVERIFY(page);
    page->up_subcachepath();  // the rows are a translation's
    waitSaved(*page);
    const QString chosen = m_s->tmp.filePath(QStringLiteral("mine.srt"));
    writeFile(chosen, srtOf({QStringLiteral("uploaded")}));
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scope(dialogs);

    // Answers "no" first. The refused upload must leave neither a copy in the draft nor a changed
    // row.
    m_s->sink.answer = 0;
    const int asked = m_s->sink.runs;
    page->on_upsubtitle_file();
    QCOMPARE(m_s->sink.runs, asked + 1);
    QVERIFY(!QFileInfo::exists(page->working_file(VideoView::Source::Upload)));
    QCOMPARE(texts(page->rows()), QStringList{QStringLiteral("edited row")});

    // The same file is chosen again, this time with "yes", so the answer is the sole difference
    // between the two tries.
    m_s->sink.answer = 1;
    page->on_upsubtitle_file();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*page, 0, 0), QStringLiteral("uploaded"), 2000);
    QVERIFY(page->source_flag(VideoView::Source::Upload));
    QCOMPARE(sourceFlags(*page), 1);
    // Edits now go to the uploaded file, although the draft had a translation before. The replaced
    // source may not remain the save target.
    QCOMPARE(page->_silent_save_target(), page->working_file(VideoView::Source::Upload));
    QVERIFY(!formPart(*page, QStringLiteral("TransparentToolButton"))->isHidden());

    // Removing the upload goes back to the transcription.
    page->_clear_upsub_file();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*page, 0, 0), QStringLiteral("edited row"), 2000);
    // The cell text cannot tell which file was opened, as the transcription and the translation
    // had the same row. The flag can.
    QVERIFY(page->source_flag(VideoView::Source::Asr));
    QCOMPARE(sourceFlags(*page), 1);
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_19"))->text(), QStringLiteral("上传已有字幕"));
}

// A second upload while edits of the first are still to be written: the copy is the file chosen,
// and the rows stored beside it are its rows.
void TestVideoView::uploadOverQueuedEdits()
{
    auto page = pageWith(QStringLiteral("reupload"), {QStringLiteral("transcribed")});
    QVERIFY(page);
    const QString first = m_s->tmp.filePath(QStringLiteral("first.srt"));
    writeFile(first, srtOf({QStringLiteral("first upload")}));
    const QString second = m_s->tmp.filePath(QStringLiteral("second.srt"));
    const QByteArray chosen = srtOf({QStringLiteral("second upload")});
    writeFile(second, chosen);
    seamfakes::AnsweringFileDialogs dialogs;
    const ScopedFileDialogs scope(dialogs);
    // "Yes" to every question about replacing rows, as both uploads meet rows on the table.
    m_s->sink.answer = 1;
    dialogs.answer = {first};
    page->on_upsubtitle_file();
    QTRY_COMPARE_WITH_TIMEOUT(cell(*page, 0, 0), QStringLiteral("first upload"), 2000);

    page->table()->item(0, 0)->setText(QStringLiteral("edited once"));
    page->table()->item(0, 0)->setText(QStringLiteral("edited twice"));
    // The edits still wait for their write. They were made for the first upload, but the working
    // file they are aimed at is the one the second upload is about to replace.
    QVERIFY(page->save_queue()->pending());
    dialogs.answer = {second};
    page->on_upsubtitle_file();
    QCOMPARE(readFile(page->working_file(VideoView::Source::Upload)), chosen);
    QTRY_COMPARE_WITH_TIMEOUT(cell(*page, 0, 0), QStringLiteral("second upload"), 2000);
    // The copy is compared a second time after the queue has settled: a leftover save of the first
    // upload would overwrite the new file only now.
    waitSaved(*page);
    QCOMPARE(readFile(page->working_file(VideoView::Source::Upload)), chosen);
    QVERIFY(!readFile(page->list_file()).contains("edited"));
}

// Each row gives the content of the chosen file and the message expected for it. The bytes "fifo"
// are a marker: the test creates a named pipe in that case instead of writing them.
void TestVideoView::unreadableUploadIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("neither UTF-8 nor GBK") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\x80\xff\xfe\x81\x7f\xff\n")
                                           << subtitlefiles::unknown_encoding;
    QTest::newRow("empty") << QByteArray() << subtitlefiles::read_failed;
    // What the cards say of a file without cues.
    QTest::newRow("no cue") << QByteArray("Just some prose.\nNo times here.\n") << subtitlefiles::no_cue_message(1);
    QTest::newRow("cues without text") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\n")
                                       << subtitlefiles::no_cue_message(0);
    // No one writes it: a reader that opened it would wait for good.
    QTest::newRow("a FIFO") << QByteArray("fifo") << srtfile::not_a_regular_file;
}

// A subtitle file that cannot be read replaces nothing: no copy, no "字幕已上传", the rows stay.
void TestVideoView::unreadableUploadIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    auto page = pageWith(QStringLiteral("badupload"), {QStringLiteral("edited row")});
    const QString chosen = m_s->tmp.filePath(QStringLiteral("bad.srt"));
    // mkfifo() fails when the name is already taken, so the path has to be free.
    QFile::remove(chosen);
    if (bytes == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
    else
        writeFile(chosen, bytes);
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scope(dialogs);
    // "Yes" is the stricter choice here: if the page did ask about replacing, the upload would go
    // ahead and the checks below would catch it.
    m_s->sink.answer = 1;
    const int asked = m_s->sink.runs;
    page->on_upsubtitle_file();
    QCOMPARE(m_s->sink.runs, asked + 1);  // the read failure, and no question about replacing
    QCOMPARE(m_s->sink.content, message);
    QVERIFY(!QFileInfo::exists(page->working_file(VideoView::Source::Upload)));
    QVERIFY(!page->source_flag(VideoView::Source::Upload));
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_19"))->text(), QStringLiteral("上传已有字幕"));
    QCOMPARE(texts(page->rows()), QStringList{QStringLiteral("edited row")});
    QCOMPARE(cell(*page, 0, 0), QStringLiteral("edited row"));
}

void TestVideoView::rowEditsAreLockedWhileAJobRuns()
{
    auto page = pageWith(QStringLiteral("locked"), {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(page);
    // Puts the page into its working state without starting a job, so the lock can be tested
    // without waiting for one.
    page->_set_start_view();
    QVERIFY(page->page_busy());
    QVERIFY(!pivot(*page)->isEnabled());
    page->table()->hover_widget->current_row = 0;
    // Both buttons still receive their clicks. It is the handling behind them that must leave the
    // table and the rows alone.
    page->table()->hover_widget->btn_delete->click();
    page->table()->hover_widget->btn_cut->click();
    QCOMPARE(page->table()->rowCount(), 2);
    QCOMPARE(page->rows().size(), 2);
    page->_set_stop_view();
    QVERIFY(pivot(*page)->isEnabled());
    // Stopping also clears the row editor. The row to delete is therefore set again below instead
    // of relying on an earlier selection.
    QVERIFY(formPart<CueTextEdit>(*page, QStringLiteral("LineEdit_3"))->text().isEmpty());
    page->table()->hover_widget->current_row = 0;
    // The counterpart to the blocked click: the same steps now remove a row, which shows that the
    // lock and not the setup stopped them before.
    page->table()->hover_widget->btn_delete->click();
    QCOMPARE(page->rows().size(), 1);
}

void TestVideoView::uploadedAudioIsTranscribed()
{
    const QString dir = draft(QStringLiteral("audio"));
    const QVariantMap record = videoRecord(dir);
    auto page = makePage(m_s->main, record);
    page->add_iteminfo(record);
    // The upper-case ending tests that the file type is accepted in any case and that the copy
    // keeps it as written: audio_up_path.MP3. The content is not checked on upload, so any bytes
    // will do.
    const QString chosen = m_s->tmp.filePath(QStringLiteral("voice.MP3"));
    writeFile(chosen, "not really audio");
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scope(dialogs);
    QSignalSpy stored(&videosBus, &SectionSignalBus::up_home_dbdata);

    page->on_upaudio_file();
    QCOMPARE(m_s->sink.content, QStringLiteral("如果你的视频中存在音轨，则无需重复上传音频文件。"));
    const QString copy = QDir(dir).filePath(QStringLiteral("audio_up_path.MP3"));
    QCOMPARE(readFile(copy), QByteArray("not really audio"));
    // One upload stores one field of the record: the path of the copy goes into value7, which is
    // what a later opening reads.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first(), (QList<QVariant>{QStringLiteral("vid-1"), QStringLiteral("value7"), copy}));
    // The uploaded file takes precedence over the record's audio_path, which is used again once
    // the upload has been removed.
    QCOMPARE(page->_asr_payload().value("audio_file").toString(), copy);
    QCOMPARE(formPart<kit::PushButton>(*page, QStringLiteral("PushButton_20"))->text(), QStringLiteral("音频已上传"));

    // The hint comes once per page; reopening the draft restores the upload from value7.
    const int hints = m_s->sink.runs;
    page->on_upaudio_file();
    QCOMPARE(m_s->sink.runs, hints);
    auto again = makePage(m_s->main, page->record());
    again->add_iteminfo(page->record());
    QCOMPARE(again->_asr_payload().value("audio_file").toString(), copy);

    // A value7 naming a file outside the draft (an edited record) leaves that file alone.
    const QString outside = m_s->tmp.filePath(QStringLiteral("keep.mp3"));
    writeFile(outside, "mine");
    QVariantMap crafted = page->record();
    crafted.insert(QStringLiteral("value7"), outside);
    auto edited = makePage(m_s->main, crafted);
    edited->add_iteminfo(crafted);
    // Clearing may delete a file only inside the draft folder. The file outside stays, and so does
    // the first page's copy, which this record does not name.
    edited->_clear_upaudio_file();
    QVERIFY(QFileInfo::exists(outside));
    QVERIFY(QFileInfo::exists(copy));

    page->_clear_upaudio_file();
    QVERIFY(!QFileInfo::exists(copy));
    // An empty value7 is stored as well. Otherwise the record would go on naming a file that has
    // just been deleted.
    QCOMPARE(stored.last(), (QList<QVariant>{QStringLiteral("vid-1"), QStringLiteral("value7"), QString()}));
    QCOMPARE(page->_asr_payload().value("audio_file").toString(), record.value("audio_path").toString());
    QVERIFY(formPart(*page, QStringLiteral("TransparentToolButton_4"))->isHidden());
}

// The mode decides what becomes of the length field: mode 0 sends 0 although the field says 50,
// mode 1 sends the field, so 37 stays 37, and mode 2 sends 900. For the language, index 1 is
// Chinese and 2 is English.
void TestVideoView::transcriptionPayload_data()
{
    QTest::addColumn<bool>("dubbing");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("duanmaxcount");
    QTest::newRow("smart breaks") << false << 2 << 0 << 50 << "cuda" << "English" << 0;
    QTest::newRow("own length") << false << 2 << 1 << 37 << "cpu" << "English" << 37;
    QTest::newRow("no breaks") << false << 1 << 2 << 50 << "cuda" << "Chinese" << 900;
    // The dubbing page's Chinese has no name: the engine detects the language.
    QTest::newRow("dubbing, Chinese") << true << 1 << 0 << 50 << "cuda" << "" << 0;
    QTest::newRow("dubbing, English") << true << 2 << 0 << 50 << "cpu" << "English" << 0;
}

void TestVideoView::transcriptionPayload()
{
    QFETCH(bool, dubbing);
    QFETCH(int, language);
    QFETCH(int, mode);
    QFETCH(int, length);
    QFETCH(QString, device);
    QFETCH(QString, name);
    QFETCH(int, duanmaxcount);
    const QVariantMap record = videoRecord(draft(QStringLiteral("payload")));
    const std::unique_ptr<VideoView> page = dubbing ? makeDubbingPage(m_s->main, record) : makePage(m_s->main, record);
    page->add_iteminfo(record);
    // Connected after add_iteminfo(), so it counts just what the choices below store.
    QSignalSpy stored(&videosBus, &SectionSignalBus::up_home_dbdata);
    formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_4"))->setCurrentIndex(language);
    formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_3"))->setCurrentIndex(mode);
    // The length field is shown in mode 1 alone, the one mode that uses its value.
    QCOMPARE(formPart(*page, QStringLiteral("CompactSpinBox"))->isHidden(), mode != 1);
    formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox"))->setValue(length);
    formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_gpu"))->setCurrentText(device);
    m_s->main.clearToasts();
    formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_2"))->setChecked(dubbing);
    // Without separated tracks the switch warns of the cost; the record keeps no separation choice.
    QCOMPARE(m_s->main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("开启人声分离功能，可能增加耗时。")), dubbing);

    const QVariantMap payload = page->_asr_payload();
    QCOMPARE(payload.value("language").toString(), name);
    QCOMPARE(payload.value("duanmaxcount").toInt(), duanmaxcount);
    QCOMPARE(payload.value("select_backend").toString(), device);
    QCOMPARE(payload.value("audio_sep").toBool(), dubbing);
    QCOMPARE(payload.value("audio_file").toString(), record.value("audio_path").toString());
    QCOMPARE(payload.value("out_srt_path").toString(), page->transcription_target());
    QVERIFY(payload.value("srt_state").toBool());
    // The spy sees every field that is stored, so this also shows that mode, length, device and
    // separation store nothing. Index 2 is the current one already, and selecting it again is no
    // change.
    QCOMPARE(stored.size(), language == 2 ? 0 : 1);  // the record held 2 already
}

void TestVideoView::failedTranscriptionKeepsTheEarlierFiles()
{
    // The audio the job is given does not exist: the run fails.
    auto page = pageWith(QStringLiteral("keep"), {QStringLiteral("earlier")}, QStringLiteral("asr_subtitle.srt"),
                         {{QStringLiteral("audio_path"), m_s->tmp.filePath(QStringLiteral("gone.wav"))}});
    QVERIFY(page);
    // Written after the page has opened, so the transcription remains the source. The file is
    // there to show that a failed run does not clear an upload away.
    writeFile(page->working_file(VideoView::Source::Upload), srtOf({QStringLiteral("uploaded")}));
    const QByteArray asr = readFile(page->working_file(VideoView::Source::Asr));
    formPart<kit::PushButton>(*page, QStringLiteral("PrimaryPushButton"))->click();
    QVERIFY(page->page_busy());
    // The page is busy as soon as the button was clicked and is released when the job ends, also
    // when it fails. The long limit allows for a slow start of the job.
    QTRY_VERIFY_WITH_TIMEOUT(!page->page_busy(), 60000);
    QCOMPARE(m_s->sink.title, QStringLiteral("任务失败"));
    // Compared byte for byte: a run may replace the earlier transcription only once it has
    // succeeded.
    QCOMPARE(readFile(page->working_file(VideoView::Source::Asr)), asr);
    QVERIFY(QFileInfo::exists(page->working_file(VideoView::Source::Upload)));
    QCOMPARE(texts(page->rows()), QStringList{QStringLiteral("earlier")});
    QVERIFY(!formPart(*page, QStringLiteral("CardWidget_tables"))->isHidden());
    QVERIFY(!formPart(*page, QStringLiteral("PrimaryPushButton"))->isHidden());
    QVERIFY(formPart(*page, QStringLiteral("PushButton_5"))->isHidden());
}

// The box is 550 wide and its height follows the resolution: 550 * 1080 / 1920 = 309.4 gives 309,
// and 550 * 617 / 1100 = 308.5 gives 308, as a half goes to the even number. Heights stop at 310,
// which cuts the 412.5 of 1440x1080. Portrait gets a square of 310. A value that cannot be used
// gives 550 x 310, while a missing one counts as 1920x1080.
void TestVideoView::videoBox_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QSize>("box");
    QTest::newRow("1920x1080") << QVariant("1920x1080") << QSize(550, 309);
    QTest::newRow("2560x1080") << QVariant("2560x1080") << QSize(550, 232);
    QTest::newRow("half to even") << QVariant("1100x617") << QSize(550, 308);
    QTest::newRow("4:3 is cut") << QVariant("1440x1080") << QSize(550, 310);
    QTest::newRow("portrait") << QVariant("1080x1920") << QSize(310, 310);
    QTest::newRow("empty") << QVariant("") << QSize(550, 310);
    QTest::newRow("zero") << QVariant("0x0") << QSize(550, 310);
    QTest::newRow("three parts") << QVariant("1920x1080x2") << QSize(550, 310);
    QTest::newRow("missing") << QVariant() << QSize(550, 309);
}

void TestVideoView::videoBox()
{
    QFETCH(QVariant, resolution);
    QFETCH(QSize, box);
    QVariantMap record = videoRecord(draft(QStringLiteral("box")));
    // An empty string is still a valid QVariant, so the rows "empty" and "missing" take different
    // branches and may have different results.
    if (resolution.isValid())
        record.insert(QStringLiteral("fenbianlv"), resolution);
    else
        record.remove(QStringLiteral("fenbianlv"));
    auto page = makePage(m_s->main, record);
    // Where the page has the room, the card takes the whole box.
    page->resize(1900, 760);
    // The sizes come from the layout, which settles only once the page is shown. The comparison
    // below therefore waits.
    page->show();
    QTRY_COMPARE(formPart(*page, QStringLiteral("CardWidget_video"))->size(), box);
    // The row is the box's height, or taller where the step controls need it: the row editor's
    // two-line fields keep their height.
    QVERIFY(formPart(*page, QStringLiteral("frame_2"))->maximumHeight() >= box.height());
    const QWidget *field = formPart(*page, QStringLiteral("LineEdit_3"));
    // A field squeezed by the row's height would fall below its own minimum hint. Equality shows
    // that it has exactly the height it asks for.
    QCOMPARE(field->height(), field->minimumSizeHint().height());
}

void TestVideoView::fitsASmallScreen_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("narrows");
    // The page's width in the program's maximised window beside the navigation rail, as measured
    // on screens 1366 and 1280 pixels wide; on the wider one the step controls leave the video
    // its box.
    QTest::newRow("1188 wide (1366x768 screen)") << 1188 << false;
    QTest::newRow("1102 wide (1280x720 screen)") << 1102 << true;
}

// On a small screen the video narrows before any step control leaves the page: every step of the
// workbench fits without sideways scrolling, and a wide window gives the video its box again.
void TestVideoView::fitsASmallScreen()
{
    QFETCH(int, room);
    QFETCH(bool, narrows);
    auto page = makePage(m_s->main, videoRecord(draft(QStringLiteral("small"))));
    auto *steps = formPart<QStackedWidget>(*page, QStringLiteral("stackedWidget"));
    // Guards the loop below, which would pass without testing anything if the stack had no steps.
    QVERIFY(steps->count() >= 3);
    // A widget in a layout does not shrink below its minimum, so a larger one would keep the page
    // from ever reaching this width.
    QVERIFY2(page->minimumSizeHint().width() <= room, qPrintable(QString::number(page->minimumSizeHint().width())));
    QWidget *card = formPart(*page, QStringLiteral("CardWidget_video"));
    page->resize(1900, 760);
    page->show();
    QTRY_COMPARE(card->width(), 550);
    // Measured in the wide window and used twice: the narrow page is compared with it, and the
    // last check expects this very size back.
    const QSize box = card->size();
    page->resize(room, 700);
    if (narrows)
        QTRY_VERIFY(card->width() < box.width());
    else
        QTRY_COMPARE(page->width(), room);
    for (int step = 0; step < steps->count(); ++step) {
        steps->setCurrentIndex(step);
        QWidget *shown = steps->currentWidget();
        // A newly chosen step gets its size when the layout has run, hence the wait. Narrower than
        // its minimum hint, its controls would be cut off.
        QTRY_VERIFY(shown->width() >= shown->minimumSizeHint().width());
        // The step's rectangle is translated into the page's coordinates, as the step may have its
        // full width and still stick out at the side.
        QVERIFY(page->rect().contains(QRect(shown->mapTo(page.get(), QPoint(0, 0)), shown->size())));
    }
    page->resize(1900, 760);
    QTRY_COMPARE(card->size(), box);
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code, which is required here because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(TestVideoView)
#include "tst_videoview.moc"
