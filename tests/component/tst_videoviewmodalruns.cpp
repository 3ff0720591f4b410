// The dialogs the video workbench runs, through their real modal runs with no dialog runner
// installed: a timer works each dialog while its exec() runs, then the page's state is checked.
#include "bus/videosbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "component/videoviewfixture.h"
#include "multimedia/mediaplaybarbutton.h"
#include "config/voicesdata.h"
#include "server/export/videoexportworker.h"
#include "support/modalrun.h"
#include "support/seamfakes.h"
#include "support/voicepicks.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/voicerecord.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"
#include "widgets/soundsplitpushbutton.h"
#include "widgets/ttsconfigbox.h"

#include "kit/dropdownbutton.h"
#include "kit/messagebox.h"
#include "kit/flowlayout.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"
#include "kit/toolbutton.h"

#include <QDialog>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace videoviewfixture;
using testsupport::voiceRecord;
using testsupport::formPart;

namespace {

// Writes an empty video where it is told to and reports success, instead of running ffmpeg.
class WritingWorker final : public VideoExportWorker {
public:
    using VideoExportWorker::VideoExportWorker;

protected:
    // Opening for writing creates the empty file, and the temporary QFile closes it when the
    // statement ends, so the file is on disk before run_finished is emitted. out_path is
    // dereferenced unchecked, so it has to hold a path before run() starts.
    void run() override
    {
        QFile(*out_path).open(QIODevice::WriteOnly);
        emit run_finished(true, *out_path);
    }
};

class WritingFactory final : public ExportWorkerFactory {
public:
    // The worker gets a null parent because the returned unique_ptr is its owner; a QObject parent
    // would be a second one.
    std::unique_ptr<VideoExportWorker> create(const QVariantMap &videoinfo) override
    {
        return std::make_unique<WritingWorker>(nullptr, videoinfo);
    }
};

}  // namespace

class TestVideoViewModalRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useFakePlayer(); }
    void init() { m_s = gpuSession(); }
    // Runs after each data row, also when a check returned early. voice_data is global, so voices
    // left by voicePicker() would otherwise show up in the next test. Pages are locals of the test
    // functions and are gone before the session is reset here.
    void cleanup()
    {
        voice_data.myvoicesList.clear();
        m_s.reset();
    }

    void voicePicker_data();
    void voicePicker();
    void exportDialog_data();
    void exportDialog();
    void advancedParameters();
    void playDialog();
    void uploadRemovalQuestion_data();
    void uploadRemovalQuestion();

private:
    std::unique_ptr<VideoView> loadedPage(bool dubbing)
    {
        return openOnTranscript(*m_s, videoRecord(m_s->tmp.filePath(QStringLiteral("draft"))), numberedLines(2), dubbing);
    }
    std::unique_ptr<Session> m_s;
};

namespace {

// Runs every message box through its own modal loop, as the program does.
class ModalMessages final : public MessageSink {
public:
    // Hands the box's own result back, so the page acts on the button that was really clicked.
    int exec(kit::MessageBox &box) override { return box.exec(); }
};

}  // namespace

void TestVideoViewModalRuns::uploadRemovalQuestion_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
}

// The "×" beside "字幕已上传" asks in its real dialog, naming what goes; cancelled, nothing goes.
void TestVideoViewModalRuns::uploadRemovalQuestion()
{
    QFETCH(bool, confirm);
    auto page = loadedPage(false);
    // Uploaded through "上传字幕", the rows it replaces given up when asked.
    const QString chosen = m_s->tmp.filePath(QStringLiteral("up.srt"));
    // Three rows against the transcript's two, so the row count alone tells which subtitles the
    // table shows.
    writeFile(chosen, srtOf({"up 0", "up 1", "up 2"}));
    {
        // The block limits the faked file dialog to the upload. The question about replacing rows
        // is answered by the session's sink, which is still the active one at this point.
        seamfakes::AnsweringFileDialogs dialogs;
        dialogs.answer = {chosen};
        const ScopedFileDialogs scope(dialogs);
        m_s->sink.answer = 1;
        formPart<kit::PushButton>(*page, QStringLiteral("PushButton_19"))->click();
    }
    QTRY_COMPARE(page->table()->rowCount(), 3);
    waitSaved(*page);
    // This is the one translation that the question below has to count.
    page->table()->item(0, 1)->setText(QStringLiteral("译文"));
    waitSaved(*page);
    // Installed only after the upload: earlier, the upload's own question would have entered a
    // real modal loop with no callback waiting to answer it.
    ModalMessages modal;
    const ScopedMessageSink real(modal);
    QString asked;
    // Must exist before the click below, which does not return until the box has closed. The text
    // is copied inside the callback, while the box is certain to be alive.
    testsupport::WhenModal<kit::MessageBox> answer([confirm, &asked](kit::MessageBox &box) {
        asked = box.contentLabel->text();
        // The cast gives both branches of the conditional one pointer type.
        QTest::mouseClick(confirm ? static_cast<QWidget *>(box.yesButton) : box.cancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(formPart<kit::TransparentToolButton>(*page, QStringLiteral("TransparentToolButton")), Qt::LeftButton);
    QVERIFY(answer.worked);
    QVERIFY(!answer.forced);
    QCOMPARE(asked, QStringLiteral("将删除已上传的字幕和 1 条译文，删除后无法恢复，确定要继续吗？"));
    // Cancelled, the upload flag stays set and the "×" stays visible; confirmed, the flag is
    // cleared and the button hides.
    QCOMPARE(page->source_flag(VideoView::Source::Upload), !confirm);
    QCOMPARE(formPart<kit::TransparentToolButton>(*page, QStringLiteral("TransparentToolButton"))->isHidden(), confirm);
    // Confirmed, the transcription's rows stand in the upload's place.
    QTRY_COMPARE(texts(page->rows()),
                 confirm ? (QStringList{"line 0", "line 1"}) : (QStringList{"up 0", "up 1", "up 2"}));
    QCOMPARE(page->rows()[0].translation.value_or(QString()), confirm ? QString() : QStringLiteral("译文"));
}

void TestVideoViewModalRuns::voicePicker_data()
{
    QTest::addColumn<int>("pick");  // the voice clicked; -1: the picker is closed without one
    // Positions count from 0, so 1 is the voice with id 4 in the list that voicePicker() sets up.
    QTest::newRow("second voice") << 1;
    QTest::newRow("closed") << -1;
}

// The picker a fixed-voice dub opens: the clicked voice is shown on the page and stored.
void TestVideoViewModalRuns::voicePicker()
{
    QFETCH(int, pick);
    auto page = loadedPage(true);
    voice_data.myvoicesList = {voiceRecord(3, "小明", "/v/3.wav"), voiceRecord(4, "小红", "/v/4.wav")};
    auto *button = formPart<kit::DropDownPushButton>(*page, QStringLiteral("DropDownPushButton_dub_3"));
    const QString before = button->text();
    // Created after the page has loaded, so writes made while opening are not counted.
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    int listed = -1;
    // listed starts at -1 and is set only once the list has filled. If the wait runs out, the
    // callback returns early and the comparison with 2 after the dialog fails, which reports the
    // problem from the test function itself.
    testsupport::WhenModal<SoundBox> choose([pick, &listed](SoundBox &box) {
        kit::FlowLayout *list = box.SoundBoxView->FlowLayout;
        // The picker fills its list shortly after it shows.
        if (!QTest::qWaitFor([list] { return list->count() == 2; }, 3000))
            return;
        listed = list->count();
        if (pick < 0) {
            QTest::mouseClick(box.SoundBoxView->findChild<QAbstractButton *>(QStringLiteral("close_button")),
                              Qt::LeftButton);
            return;
        }
        // Emits the signal directly, so the result does not depend on where in the split button a
        // mouse click would land. If the item is not of this type, nothing is chosen.
        if (auto *voice = qobject_cast<SoundSplitPushButton *>(list->itemAt(pick)->widget()))
            emit voice->clicked();
    });
    // Blocks in the picker's modal loop; the callback above runs inside this call.
    formPart<kit::DropDownPushButton>(*page, "DropDownPushButton_dub_3")->click();

    QVERIFY(choose.worked);
    QVERIFY(!choose.forced);
    QCOMPARE(listed, 2);
    // Closing without a choice must leave the label, the panel's voice path and the stored record
    // alone.
    if (pick < 0) {
        QCOMPARE(button->text(), before);
        QVERIFY(page->dub_panel()->clone_wav_path().isEmpty());
        QVERIFY(updatesOf(stored, QStringLiteral("value2")).isEmpty());
        return;
    }
    QCOMPARE(button->text(), QStringLiteral("小红"));
    QCOMPARE(page->dub_panel()->clone_wav_path(), QStringLiteral("/v/4.wav"));
    // Each entry holds the signal's arguments: draft id, column name, value. Index 2 is therefore
    // the stored JSON text, searched here for the chosen voice's file.
    const QList<QVariantList> writes = updatesOf(stored, QStringLiteral("value2"));
    QCOMPARE(writes.size(), 1);
    QVERIFY(writes.first().at(2).toString().contains(QStringLiteral("\"wavpath16k\": \"/v/4.wav\"")));
}

void TestVideoViewModalRuns::exportDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("exported") << true;
    QTest::newRow("closed") << false;
}

// The export dialog over the page: a written video marks the draft done, a closed dialog does not.
void TestVideoViewModalRuns::exportDialog()
{
    QFETCH(bool, confirm);
    // Declared before its scope object, so the factory is destroyed after the scope has ended.
    WritingFactory factory;
    const ScopedExportWorkerFactory workers(factory);
    auto page = loadedPage(false);
    const QString folder = m_s->tmp.filePath(QStringLiteral("exported"));
    QDir().mkpath(folder);
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    QString status;
    QString written;
    // The callback does the whole export inside the dialog's modal loop: it sets the folder,
    // starts, and waits up to five seconds while events keep running. A timeout returns with
    // status and written still empty.
    testsupport::WhenModal<SaveVideoBox> run([&](SaveVideoBox &box) {
        savevideo::uiWidget &ui = *box.ui_widget;
        if (confirm) {
            ui.LineEdit->setText(folder);
            QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
            if (!QTest::qWaitFor([&ui] { return !ui.is_exporting(); }, 5000))
                return;
            // Copied before the closing click, because the dialog deletes itself and its widgets
            // cannot be read afterwards.
            status = ui.CaptionLabel_9->text();
            written = ui.outpath.value_or(QString());
        }
        QTest::mouseClick(ui.PushButton, Qt::LeftButton);
    });
    formPart<QPushButton>(*page, QStringLiteral("PrimaryPushButton_3"))->click();

    QVERIFY(run.worked);
    QVERIFY(!run.forced);
    QVERIFY(!run.dialog);  // it deletes itself on closing
    const QList<QVariantList> done = updatesOf(stored, QStringLiteral("status"));
    // Closing must write no status, leave the page's record without one and put nothing in the
    // folder.
    if (!confirm) {
        QVERIFY(done.isEmpty());
        QVERIFY(page->record().value(QStringLiteral("status")).isNull());
        QVERIFY(QDir(folder).isEmpty());
        return;
    }
    QCOMPARE(status, QStringLiteral("导出完成"));
    // Both the location and the existence are checked: a reported path alone would not show that
    // the worker wrote there.
    QCOMPARE(QFileInfo(written).absolutePath(), folder);
    QVERIFY(QFileInfo(written).isFile());
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toString(), QStringLiteral("vid-1"));
    QCOMPARE(done.first().at(2).toInt(), 1);
    QCOMPARE(page->record().value(QStringLiteral("status")).toInt(), 1);
}

// Confirmed parameters only reach the diagnostic console: the page stores nothing of them.
void TestVideoViewModalRuns::advancedParameters()
{
    auto page = loadedPage(true);
    // Taken before the dialog opens, to compare with the panel's value afterwards.
    const ojson::Value emotion = page->dub_panel()->emo_json();
    QSignalSpy stored(&videosBus, &VideosSignalBus::up_home_dbdata);
    ojson::Value confirmed;
    // The result is read right after the confirming click, still inside the callback, since the
    // box no longer exists once the button's click() returns.
    testsupport::WhenModal<TTSconfigBox> set([&confirmed](TTSconfigBox &box) {
        box.top_k_input->setValue(7);
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
        confirmed = box.result_data;
    });
    formPart<QAbstractButton>(*page, QStringLiteral("TransparentToolButton_3"))->click();

    QVERIFY(set.worked);
    QVERIFY(!set.forced);
    QCOMPARE(confirmed.value(QStringLiteral("top_k")).toInt(), 7);
    // Counts updates to any column, so no write of any kind may follow the confirmation.
    QCOMPARE(stored.size(), 0);
    QCOMPARE(page->dub_panel()->emo_json(), emotion);
    QVERIFY(page->findChildren<TTSconfigBox *>().isEmpty());
}

// The full-screen button pauses the page's video and plays the draft's video in a window of its own.
void TestVideoViewModalRuns::playDialog()
{
    auto page = loadedPage(false);
    // The file has to exist, or the page reports it missing instead of opening the window. Its
    // content does not matter.
    writeFile(page->record().value(QStringLiteral("file_path")).toString(), "not decoded by the fake player");
    // Started first, so that finding it stopped at the end shows a real pause and not the state it
    // opened in.
    player(*page).play();
    QVERIFY(player(*page).isPlaying());
    QString title;
    testsupport::WhenModal<QDialog> watch([&title](QDialog &dialog) {
        title = dialog.windowTitle();
        // Ends the modal loop, which lets the button's click() below return.
        dialog.close();
    });
    playBar(*page)->skipFullButton->click();

    QVERIFY(watch.worked);
    QVERIFY(!watch.forced);
    QVERIFY(!watch.dialog);  // gone when the call returned
    QCOMPARE(title, QStringLiteral("clip.mp4"));
    QVERIFY(!player(*page).isPlaying());
    // A missing video would have been announced by a toast, so an empty list confirms the window
    // opened normally.
    QVERIFY(m_s->main.toasts().isEmpty());
}

QTEST_MAIN(TestVideoViewModalRuns)
#include "tst_videoviewmodalruns.moc"
