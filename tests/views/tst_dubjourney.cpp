// The dubbing section as a new user meets it: a card makes a draft, the tool page dubs it with a
// voice through the stand-in speech server, the result plays and exports, and the draft reopens
// from its row as it was left.
#include "bus/dubsbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/asrviewfixture.h"
#include "component/tables/dubsubtablewidget.h"
#include "component/dubviewfixture.h"
#include "component/section/homeitem.h"
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "multimedia/playbutton.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "server/steps/subtitlesavestep.h"
#include "support/flowdialogs.h"
#include "support/screenshot.h"
#include "utils/media/folders.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/draftfiles.h"
#include "views/dubs/dubdrafts.h"
#include "views/dubs/dubsview.h"
#include "views/dubs/view/dubtoolpages.h"
#include "views/dubs/view/text_to_dub.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"
#include "widgets/soundsplitpushbutton.h"

#include "component/section/drafttable.h"
#include "component/section/recorditem.h"
#include "component/section/sectionhome.h"

#include "kit/dropdownbutton.h"
#include "kit/flowlayout.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"

#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>
#include <QUuid>

using namespace asrviewfixture;
using namespace dubviewfixture;

namespace {

// The flow dialogs of the cards, and the voice picker answered by a click on its first voice.
class JourneyDialogs final : public DialogRunner {
public:
    // Stands where a modal dialog would block the test. The voice picker is answered here on the
    // spot; other dialogs are passed to the flow answers.
    int exec(QDialog &dialog) override
    {
        auto *picker = qobject_cast<SoundBox *>(&dialog);
        if (!picker)
            return flows.exec(dialog);
        ++pickerRuns;
        // The wait runs the event loop, which lets the picker fill its list. If no voice appears
        // within 3 seconds nothing is clicked.
        if (QTest::qWaitFor([picker] { return picker->SoundBoxView->FlowLayout->count() > 0; }, 3000)) {
            auto *voice = qobject_cast<SoundSplitPushButton *>(picker->SoundBoxView->FlowLayout->itemAt(0)->widget());
            emit voice->clicked();
        }
        // The handler of the click decides the result. Without a click it is still the 0 that a
        // new QDialog starts with, the same as a rejected dialog.
        return dialog.result();
    }
    AnsweringFlowDialogs flows;
    // Journey::dub() expects exactly one picker after its click, so it can be called once per
    // Journey.
    int pickerRuns = 0;
};

// Length of a media file in seconds, as ffprobe prints it: a bare number such as 1.250000. ffprobe
// has to be in PATH and gets up to 30 seconds; output that is no number gives 0.
double seconds(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

// Reads the draft's record anew on each call, so it shows what the section has stored up to now.
// An unknown id gives an empty map, whose values read as empty strings and 0.
QVariantMap stored(const QString &vid) { return dub_drafts().get(vid).value_or(QVariantMap()); }

}  // namespace

// Each test builds its own Journey, acts through the widgets a user would click and compares the
// page with the stored record. The engine is set up once for all of them.
class TestDubJourney : public QObject {
    Q_OBJECT
    dubviewfixture::EngineRun engine;

    // What both journeys share: the section in the main window, the draft root, the user's voice.
    struct Journey {
        explicit Journey(const QString &voice)
        {
            // The draft root has to be in place before a card makes its draft, and before a test
            // asks get_draftdir_path for a folder.
            appglobal.draftdir = s.tmp.filePath("drafts");
            appglobal.serviceisdown = true;
            // The user has a single voice, so the first one in the picker is this one, and its
            // title is what the voice button has to show afterwards.
            voice_data.myvoicesList = {{{"id", 1}, {"title", "my voice"}, {"wavpath16k", voice}, {"lang", 1}}};
            s.main.window.show();
            section = new DubsView(&s.main.window);
            section->resize(1300, 820);
            section->show();
        }
        // These values are global and outlive the Journey. They are put back here so that the next
        // test does not start with this one's voice.
        ~Journey()
        {
            voice_data.myvoicesList.clear();
            appglobal.serviceisdown = false;
        }

        template <class Page>
        Page *page() const
        {
            // Null when no tool page is open or when it is of another type. The section is asked
            // anew each time because going back and reopening replaces the page.
            return qobject_cast<Page *>(section->workflow_page.data());
        }
        // Clicks the home card `name`; the tool page it opened, null without one.
        template <class Page>
        Page *openCard(const char *name) const
        {
            auto *card = section->home_page->findChild<HomeItemWidget *>(QString::fromLatin1(name));
            if (!card)
                return nullptr;
            // The mouse click is delivered at once and the card's dialogs are answered inside it,
            // so the new page is already open when this returns.
            QTest::mouseClick(card, Qt::LeftButton);
            return page<Page>();
        }
        // Picks the voice, starts and waits for the run's end without a failure notice.
        void dub(DubView &editor)
        {
            // The picker runs inside this click, which is why its count and the button's new text
            // can be compared right away.
            testsupport::formPart<kit::DropDownPushButton>(editor, "DropDownPushButton_dub_3")->click();
            QCOMPARE(dialogs.pickerRuns, 1);
            QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(editor, "DropDownPushButton_dub_3")->text(), QStringLiteral("my voice"));
            testsupport::formPart<kit::PrimaryPushButton>(editor, "PrimaryPushButton_dub")->click();
            QVERIFY(editor.run_thread());
            // The run is over when the editor no longer has a thread. The event loop keeps turning
            // during the wait, for up to three minutes.
            QTRY_VERIFY_WITH_TIMEOUT(!editor.run_thread(), 180000);
            QCOMPARE(s.sink.content, QString());
            QVERIFY(s.main.toasts().contains(QStringLiteral("配音已完成")));
        }
        // The finished audio is in the bar, stored with the draft, and plays.
        void checkFinished(DubFlowPage &page, const QString &vid)
        {
            const QString finished = page.SrtDubView->dub_panel()->dub_wav_path();
            QVERIFY(QFileInfo(finished).isFile());
            // The audio must lie below the draft's own folder, so that it belongs to the draft and
            // not to some temporary place.
            QVERIFY(finished.startsWith(stored(vid).value("draftdir").toString()));
            QVERIFY(page.audiobar->isVisible() && page._palyBodyLabel->isVisible());
            QCOMPARE(page.audiobar->player->source(), QUrl::fromLocalFile(finished));
            // Status 1 goes with a finished draft, and value5 holds the same path as the panel;
            // the row on the home page and the reopened page are built from this record.
            QCOMPARE(stored(vid).value("status").toInt(), 1);
            QCOMPARE(stored(vid).value("value5").toString(), finished);
            // The player loads its source in the background, and the duration stays 0 until that
            // is done. Playing starts only after it is known.
            QTRY_VERIFY_WITH_TIMEOUT(page.audiobar->player->duration() > 0, 10000);
            page.audiobar->playButton->click();
            QTRY_VERIFY_WITH_TIMEOUT(page.audiobar->player->position() > 0, 10000);
            // The same button stops what it started, so a second click must leave the player not
            // playing.
            page.audiobar->playButton->click();
            QVERIFY(!page.audiobar->player->isPlaying());
        }
        // Exports the finished audio as WAV through the export menu.
        void exportWav(DubView &editor, const QString &target)
        {
            seamfakes::AnsweringFileDialogs files;
            // Answers the file dialog with the target. The scope is declared after the answers it
            // refers to and therefore ends before them.
            files.answer = {target};
            const ScopedFileDialogs scope(files);
            QAction *wav = nullptr;
            for (QAction *action : testsupport::formPart<kit::DropDownPushButton>(editor, "DropDownPushButton_dub_1")->menu()->actions())
                if (action->text() == QLatin1String(".wav"))
                    wav = action;
            // The action is looked up by its text, and a menu without ".wav" leaves the pointer
            // null; the test has to stop here rather than trigger it.
            QVERIFY(wav);
            wav->trigger();
            QVERIFY(QFileInfo(target).isFile());
            // Converting may shift the length slightly, so less than a tenth of a second is
            // allowed: 2.00 against 2.05 passes, 2.00 against 2.15 does not.
            QVERIFY(qAbs(seconds(target) - seconds(editor.dub_panel()->dub_wav_path())) < 0.1);
        }
        // Back to the home page, then the draft's row opens it again.
        void reopen(const QString &vid, const QString &status = QStringLiteral("已完成"))
        {
            section->findChild<QPushButton *>("header_back_button")->click();
            QCOMPARE(section->stacked_layout->currentWidget(), section->home_page);
            // Objects given to deleteLater() are not freed while a test function simply runs on,
            // so their deletion is forced here. After it the home page must be the one page left
            // in the stack.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(section->stacked_layout->count(), 1);
            openRow(vid, status);
        }
        // The section as a new start of the program builds it, over the same database.
        void restart()
        {
            // Deleted at once, not later, so that the old section is completely gone before the
            // new one reads the database. Pages and editors taken from it are dead after this and
            // have to be fetched again.
            delete section;
            section = new DubsView(&s.main.window);
            section->resize(1300, 820);
            section->show();
        }
        void openRow(const QString &vid, const QString &status)
        {
            RecordItem *row = nullptr;
            // The home page may fill its list later, so the lookup is repeated until the row
            // exists. The inner brackets keep the assignment one expression, and `row` holds the
            // result of the last try.
            QTRY_VERIFY((row = section->home_page->findChild<RecordItem *>("RecordItem_" + vid)));
            QCOMPARE(row->findChild<QLabel *>("BodyLabel_2")->text(), status);
            row->findChild<QPushButton *>("PushButton")->click();
            // The page has to be open as soon as the click returns; callers take it from the
            // section right after this.
            QVERIFY(section->workflow_page);
        }

        // Members are destroyed in reverse order, so the dialog scope ends before the dialogs it
        // points to, and both end before the session.
        Session s;
        JourneyDialogs dialogs;
        ScopedDialogRunner dialogScope{dialogs};
        DubsView *section = nullptr;
    };

private slots:
    void initTestCase()
    {
        engine.setUp();
    }

    void subtitleFileToDubbedAudio()
    {
        Journey j(engine.voice16k);
        const QString srt = j.s.tmp.filePath("greetings.srt");
        writeFile(srt, srtOf({"good morning", "see you later"}));
        // A new id of 32 hex digits without dashes for each run, so that neither the folder nor
        // the record can be one from before.
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        // What the upload dialog hands back, given here in place of a real analysis of the file.
        // md5 and draftdir use the same id, and file_path names the subtitle written above.
        j.dialogs.flows.analysed = ojson::Value::object({{"md5", id},
                                                         {"title", "greetings"},
                                                         {"file_path", srt},
                                                         {"filesize", "1 KB"},
                                                         {"adddate", "2026-12-19 11:00"},
                                                         {"base_name", "greetings.srt"},
                                                         {"draftdir", utool::get_draftdir_path("audio", id)},
                                                         {"ext", "srt"},
                                                         {"file_name", "greetings"},
                                                         {"duration", 0},
                                                         {"strtime", "00:00"}});
        auto *page = j.openCard<SrtToDub>("srt_to_dub");
        QVERIFY(page);
        const QPointer<SrtToDub> first = page;  // its address may come again for the next page
        const QString vid = page->item.value("vid").toString();
        DubView &editor = *page->SrtDubView;
        // The section is really shown, so isVisible() can be used; the table card appears once the
        // two rows are loaded.
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::formPart<kit::CardWidget>(editor, "CardWidget_tables")->isVisible(), 3000);
        QCOMPARE(editor.dub_table()->rowCount(), 2);

        j.dub(editor);
        // A failed check inside dub() returns from dub() alone and the test would carry on, so the
        // failure is looked up here. The same goes for the other helpers.
        if (QTest::currentTestFailed())
            return;
        // Besides the joined track, each row needs its own clip on disk and its mark as dubbed.
        for (const srtrow::srt_row &row : editor.segments())
            QVERIFY(row.state && QFileInfo(row.successpath.value_or(QString())).isFile());
        j.checkFinished(*page, vid);
        if (QTest::currentTestFailed())
            return;
        j.exportWav(editor, j.s.tmp.filePath("greetings-dub.wav"));
        editor.dub_table()->selectRow(1);
        testsupport::saveThemedScreenshots(*j.section, QStringLiteral("srttodub-after-run"));
        // Copied now because the page, and the editor with it, is destroyed when the draft is
        // reopened.
        const QString finished = editor.dub_panel()->dub_wav_path();
        const QString voiceRecord = stored(vid).value("value2").toString();

        j.reopen(vid);
        if (QTest::currentTestFailed())
            return;
        auto *again = j.page<SrtToDub>();
        QVERIFY(again && !first);  // a page of its own, the first one gone
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::formPart<kit::CardWidget>(*again->SrtDubView, "CardWidget_tables")->isVisible(), 3000);
        QCOMPARE(again->SrtDubView->dub_panel()->dub_wav_path(), finished);
        QCOMPARE(again->audiobar->player->source(), QUrl::fromLocalFile(finished));
        QVERIFY(again->audiobar->isVisible());
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*again->SrtDubView, "DropDownPushButton_dub_3")->text(), QStringLiteral("my voice"));
        QCOMPARE(again->SrtDubView->segments().size(), 2);
        // The rows come back with their marks, so an opened draft does not count as undubbed.
        for (const srtrow::srt_row &row : again->SrtDubView->segments())
            QVERIFY(row.state);
        // Opening a draft must leave its stored voice as it was: the record is compared with the
        // copy taken before the reopening.
        QCOMPARE(stored(vid).value("value2").toString(), voiceRecord);
    }

    void typedTextToDubbedAudio()
    {
        Journey j(engine.voice16k);
        // The answer to the card's text dialog, and so the text the draft is created with.
        j.dialogs.flows.typed = QStringLiteral("hello from the text card");
        auto *page = j.openCard<TextToDub>("text_to_dub");
        QVERIFY(page);
        const QPointer<TextToDub> first = page;  // its address may come again for the next page
        const QString vid = page->item.value("vid").toString();
        // The text page keeps its editor in the member inherited from the subtitle page. The
        // object behind it is a TextDubView, which makes the cast valid.
        auto &editor = static_cast<TextDubView &>(*page->SrtDubView);
        QTRY_COMPARE(typedText(editor)->toPlainText(), QStringLiteral("hello from the text card"));

        // Replaces the text from the card, so that the reopened editor has to show the later text
        // and not the one the draft began with.
        typedText(editor)->setPlainText(QStringLiteral("good evening everyone"));
        j.dub(editor);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(editor.dub_panel()->dub_wav_path().contains("/success_cut/"));
        j.checkFinished(*page, vid);
        if (QTest::currentTestFailed())
            return;
        j.exportWav(editor, j.s.tmp.filePath("evening-dub.wav"));
        testsupport::saveThemedScreenshots(*j.section, QStringLiteral("texttodub-after-run"));
        // Taken before the reopening, which destroys this editor, and compared with what the new
        // one finds.
        const QString finished = editor.dub_panel()->dub_wav_path();

        j.reopen(vid);
        if (QTest::currentTestFailed())
            return;
        auto *again = j.page<TextToDub>();
        QVERIFY(again && !first);  // a page of its own, the first one gone
        auto &reopened = static_cast<TextDubView &>(*again->SrtDubView);
        QTRY_COMPARE(typedText(reopened)->toPlainText(), QStringLiteral("good evening everyone"));
        QCOMPARE(reopened.dub_panel()->dub_wav_path(), finished);
        QCOMPARE(again->audiobar->player->source(), QUrl::fromLocalFile(finished));
        QVERIFY(again->audiobar->isVisible());
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(reopened, "DropDownPushButton_dub_3")->text(), QStringLiteral("my voice"));
    }

    // What is typed is the draft's text, never dubbed or not: kept when the user leaves before the
    // write ran, once the write has landed, and when the program starts again.
    void typedTextIsKept()
    {
        Journey j(engine.voice16k);
        j.dialogs.flows.typed = QStringLiteral("hello from the text card");
        auto *page = j.openCard<TextToDub>("text_to_dub");
        QVERIFY(page);
        const QString vid = page->item.value("vid").toString();
        // The file in the draft folder that holds the rows; for a text draft the typed text ends
        // up there. It is read directly further down to see that the write reached the disk.
        const QString rowList = QDir(stored(vid).value("draftdir").toString()).filePath(draftfiles::srt_dub_data);
        auto *editor = &static_cast<TextDubView &>(*page->SrtDubView);
        QTRY_COMPARE(typedText(*editor)->toPlainText(), QStringLiteral("hello from the text card"));

        // With everything selected the first key replaces the old text. Real key events are sent,
        // as from a user, in place of setting the text from code.
        typedText(*editor)->selectAll();
        QTest::keyClicks(typedText(*editor), QStringLiteral("first words"));
        QVERIFY(editor->save_queue()->pending());  // the last keys wait for their second
        // Leaves the page while the write is still pending, so the last words survive only if
        // leaving does not drop it. The row shows the draft as unfinished, since nothing was
        // dubbed.
        j.reopen(vid, QStringLiteral("未完成"));
        if (QTest::currentTestFailed())
            return;
        // The editor from before was destroyed with its page, so the pointer has to be taken anew
        // from the page now open.
        editor = &static_cast<TextDubView &>(*j.page<TextToDub>()->SrtDubView);
        QTRY_COMPARE(typedText(*editor)->toPlainText(), QStringLiteral("first words"));

        QSignalSpy saved(editor->save_queue(), &SubtitleSaveStep::saved);
        // Freshly loaded text leaves the cursor at the start; without this move the new words
        // would land before "first words".
        typedText(*editor)->moveCursor(QTextCursor::End);
        QTest::keyClicks(typedText(*editor), QStringLiteral(", then more"));
        // All three conditions are needed. A save may already have landed for the first few keys
        // while later ones still wait or are being written; only when none is pending or running
        // does the file hold the last key.
        QTRY_VERIFY(!saved.isEmpty() && !editor->save_queue()->pending() && !editor->save_queue()->running());
        QVERIFY(saved.last().at(0).value<subtitlefiles::ExportResult>().ok());
        QVERIFY(readFile(rowList).contains("first words, then more"));

        // Unlike the first reopening, this one builds a new section after the write has landed, so
        // nothing held by the old one can supply the text.
        j.restart();
        j.openRow(vid, QStringLiteral("未完成"));
        if (QTest::currentTestFailed())
            return;
        editor = &static_cast<TextDubView &>(*j.page<TextToDub>()->SrtDubView);
        QTRY_COMPARE(typedText(*editor)->toPlainText(), QStringLiteral("first words, then more"));
        testsupport::saveThemedScreenshots(*j.section, QStringLiteral("texttodub-typed-reopened"));
    }
};

QTEST_MAIN(TestDubJourney)
#include "tst_dubjourney.moc"
