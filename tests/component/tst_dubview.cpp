// The dubbing editor without the engine: segments and draft file, row edits, modes and voices,
// emotion, restore, start checks, result recording, playback timeline, export refusal, search.
#include "component/tables/gridsearch.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "bus/dubsbus.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/dubviewfixture.h"
#include "utils/jsonmanager.h"
#include "support/heldread.h"
#include "support/subtitlefixtures.h"
#include "component/steps/subtitleload.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/media/retryremove.h"
#include "component/tables/tablesearchbar.h"
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "multimedia/simplemediaplaybar.h"
#include "support/fakemediaplayer.h"
#include "support/voicepicks.h"
#include "utils/messages/dialogrunner.h"
#include "widgets/emptyview.h"
#include "utils/records/emojson.h"
#include "utils/records/voicerecord.h"

#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/toolbutton.h"

#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace asrviewfixture;
using namespace dubviewfixture;
using testsupport::PickingRunner;
using testsupport::voiceRecord;

namespace {

// The records the editor reported, field by field, in order.
struct RecordSpy {
    // The spy connects when the struct is built, so a test declares it after its setup and sees
    // just the reports that follow. Arguments 1 and 2 of the signal are read as the field name and
    // its value.
    QSignalSpy spy{&dubsBus, &SectionSignalBus::up_home_dbdata};
    QList<QPair<QString, QString>> fields() const
    {
        QList<QPair<QString, QString>> out;
        // A QSignalSpy is itself a list with one entry per emission, so this walk keeps the order
        // in which the fields were reported.
        for (const QList<QVariant> &call : spy)
            out.append({call.at(1).toString(), call.at(2).toString()});
        return out;
    }
    // Later reports overwrite earlier ones, so the result is what the field would hold now. A
    // field that was not reported since the spy was built gives a null string, which fails a
    // comparison with the expected JSON.
    QString last(const QString &field) const
    {
        QString value;
        for (const auto &[name, text] : fields())
            if (name == field)
                value = text;
        return value;
    }
};

// The shortcut is found by its key sequence because the editor gives no accessor for it here. The
// result is nullptr if no child shortcut is bound to Delete.
QShortcut *deleteKey(const DubView &view)
{
    for (QShortcut *shortcut : view.findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(QKeySequence::Delete))
            return shortcut;
    return nullptr;
}

// Gives the first GridSearch among the editor's children, or nullptr if it has none.
GridSearch *gridSearch(const DubView &view) { return view.findChild<GridSearch *>(); }

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Each test builds its own Session and keeps its files in that session's
// temporary folder. The global appglobal and voice_data outlive a test, so a test that changes
// them has to leave them fit for the next.
class TestDubView : public QObject {
    Q_OBJECT

    QString srtIn(Session &s, const QStringList &texts)
    {
        // The name is fixed, so a second call in the same session overwrites the first file. Tests
        // use this to change the subtitles behind a path the editor already knows. The helper
        // stands above the slots section, so QtTest does not run it as a test.
        const QString path = s.tmp.filePath("talk.srt");
        writeFile(path, srtOf(texts));
        return path;
    }

private slots:
    void initTestCase()
    {
        // This has to be in place before the first media bar is built. The playback test relies on
        // it when it casts the bar's player to FakeMediaPlayer and reports positions by hand.
        kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
        appglobal.backend = QStringLiteral("cuda");  // no CPU notice unless a test asks for it
    }

    // Deleted segments stay deleted on reopening: a draft whose segments were all deleted opens
    // empty and says so, instead of reading every segment back from the subtitle file.
    void deletedSegmentsStayDeleted()
    {
        Session s;
        const QVariantMap record = dubRecord(s.tmp.filePath("d"));
        const QString list = s.tmp.filePath("d/srt_dub_data.json");
        {
            // The inner scope destroys this editor before the draft is opened again, so the second
            // editor can learn of the deletions only from the files on disk.
            const auto view = makeEditor(s.main, record);
            loadSegments(*view, srtIn(s, {"zero", "one", "two"}));
            QCOMPARE(view->segments().size(), 3);
            // The counter is the number of rows expected after each deletion: 2, 1, then 0. Table
            // and segment list are compared every time, because a row removed from just one of
            // them would shift the later ones.
            for (int left = 2; left >= 0; --left) {
                // The delete button acts on the bar's current row. No mouse moves in this test, so
                // the row is set by hand before each click.
                view->dub_table()->hover_widget->current_row = 0;
                view->dub_table()->hover_widget->btn_delete->click();
                QCOMPARE(view->dub_table()->rowCount(), left);
                QCOMPARE(view->segments().size(), left);
            }
        }
        // There is no waiting here: the last deletion must be on disk by the time the editor is
        // destroyed. An empty array is what tells an emptied draft from one that has no list yet.
        QCOMPARE(readFile(list), QByteArray("[]"));
        const auto reopened = makeEditor(s.main, record);
        // The subtitle file still holds its three cues, so an empty result can come only from the
        // stored list.
        QVERIFY(reopened->_load_segments(s.tmp.filePath("talk.srt")));
        // Read from the subtitle file, the list would hold its cues now; a fill only shows them.
        QVERIFY(reopened->segments().isEmpty());
        QCOMPARE(reopened->dub_table()->rowCount(), 0);
        // The editor is not shown in this test, so isVisible() would be false for every part.
        // isHidden() reports whether the part itself was hidden, which is the state of interest.
        QVERIFY(testsupport::formPart<kit::CardWidget>(*reopened, "CardWidget_tables")->isHidden());
        QCOMPARE(emptyView(*reopened)->desc->text(), QStringLiteral("字幕已全部删除"));
        QVERIFY(!emptyView(*reopened)->desc->isHidden() && emptyView(*reopened)->loading->isHidden());
        // Opening an emptied draft must leave its list as it was, or the next opening would behave
        // differently.
        QCOMPARE(readFile(list), QByteArray("[]"));
    }

    // A subtitle file without a cue leaves no list behind, so it is not taken for an emptied
    // draft: once the file has cues, the draft opens with them.
    void aFileWithoutCuesIsReadAgain()
    {
        Session s;
        const QVariantMap record = dubRecord(s.tmp.filePath("d"));
        const QString srt = s.tmp.filePath("talk.srt");
        // The text has neither a number nor a time line, so parsing gives no segments, though the
        // file itself can be read.
        writeFile(srt, "no cue here\n");
        {
            const auto view = makeEditor(s.main, record);
            QVERIFY(view->_load_segments(srt));
            // The outcome comes back through a message, not through the return value. Waiting for
            // it makes sure that the read has finished before the list is checked.
            QTRY_COMPARE(s.sink.runs, 1);
            QVERIFY(view->segments().isEmpty());
        }
        // Checked after the editor is gone, because closing also writes what is pending. An empty
        // array here would make the next opening report deleted subtitles and ignore the file.
        QVERIFY(!QFileInfo::exists(s.tmp.filePath("d/srt_dub_data.json")));
        const auto reopened = makeEditor(s.main, record);
        // This overwrites the same talk.srt, so the second editor meets the path that gave nothing
        // before.
        loadSegments(*reopened, srtIn(s, {"now a cue"}));
        QCOMPARE(reopened->segments().size(), 1);
    }

    // A subtitle file that cannot be read ends the loading: the editor says so in its place.
    void unreadableSubtitleEndsTheLoading()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        const QString srt = s.tmp.filePath("damaged.srt");
        // The byte 0xFF cannot occur in UTF-8, so the cue's text cannot be decoded, although its
        // number and time line are well formed.
        writeFile(srt, QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\xff\xfe\xff\n"));
        // The call returns true because the read could be started. The failure shows up later,
        // which is why the message is waited for.
        QVERIFY(view->_load_segments(srt));
        const QString failed = QStringLiteral("无法识别字幕文件的编码，请将文件另存为 UTF-8 编码后重试。");
        QTRY_COMPARE(s.sink.content, failed);
        QVERIFY(emptyView(*view)->loading->isHidden());
        QCOMPARE(emptyView(*view)->desc->text(), failed);
        QVERIFY(!emptyView(*view)->desc->isHidden());
        // The table card stays hidden, so the message stands in the table's place and not beside
        // an empty grid.
        QVERIFY(testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    }

    // A film's subtitles are read on a worker thread: the editor shows it is loading and fills the
    // table once the read has landed.
    void filmSizedFileIsReadOffTheInterfaceThread()
    {
        constexpr int cues = 5000;
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        view->show();
        // The hold is set up before the load is asked for. Made afterwards, it could miss the
        // read, and the loading state below would depend on timing.
        testsupport::HeldRead held;
        QVERIFY(view->_load_segments(testsupport::writeFixture(s.tmp.path(), "film.srt", testsupport::filmSrt(cues))));
        // Held on its worker, the read leaves the editor live and loading.
        QVERIFY(held.startedElsewhere());
        // While the read is held, the loading state cannot pass by unseen, so these checks need no
        // waiting.
        QVERIFY(subtitleload::reading(*view));
        QVERIFY(!emptyView(*view)->loading->isHidden());
        QVERIFY(testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
        // From here the read may finish. Its result still has to reach the interface thread, so
        // the next check runs the event loop until the table card appears.
        held.letGo();
        // The table card becomes visible once the rows are filled, so it marks the end of the
        // load. The long limit leaves room for slow machines and costs nothing when the load is
        // quick.
        QTRY_VERIFY_WITH_TIMEOUT(!testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden(), 60000);
        QCOMPARE(view->dub_table()->rowCount(), cues);
        // The cue texts carry their number counted from one, so the last of 5000 rows shows that
        // the order was kept and the end was not cut off.
        QCOMPARE(view->segments().last().text, QStringLiteral("Line 5000 of a long film"));
        QVERIFY(emptyView(*view)->isHidden());
        // The list is saved after the table is filled, so the file is read afresh on each try
        // until it holds every cue.
        QTRY_COMPARE(JsonManager(s.tmp.filePath("d/srt_dub_data.json")).get_json()->size(), qsizetype(cues));
    }

    // Each row names what happens while the large file is being read. The test compares the first
    // two names and treats the remaining one as its else branch.
    void readLandsOnlyWhereItWasAsked_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("editor closed") << "close";
        QTest::newRow("another subtitle file") << "file";
        QTest::newRow("another draft's stored list") << "list";
    }
    // What the user does while a film's file is read wins: the read lands on no editor closed or
    // given other segments meanwhile.
    void readLandsOnlyWhereItWasAsked()
    {
        QFETCH(QString, then);
        Session s;
        const QString list = s.tmp.filePath("d/srt_dub_data.json");
        // The pointer is not const here, because one of the rows destroys the editor in the middle
        // of the read.
        auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        view->show();
        const QString film = testsupport::writeFixture(s.tmp.path(), "film.srt", testsupport::filmSrt(5000));
        QVERIFY(view->_load_segments(film));
        // The case means something only if the read is still under way at this point, so that is
        // checked before anything interferes.
        QVERIFY(subtitleload::reading(*view));
        if (then == "close") {
            view.reset();
        } else if (then == "file") {
            // A second, short file is loaded over the running read. The late result of the film
            // must then be dropped and not replace the single row.
            loadSegments(*view, srtIn(s, {"short"}));
        } else {
            // No list existed when the first read began. Now one does, so asking for the same film
            // again opens the stored segment and not the cues of the file.
            writeFile(list, "[{\"row\": 0, \"start\": \"00:00:01,000\", \"end\": \"00:00:02,000\", \"text\": \"short\"}]");
            QVERIFY(view->_load_segments(film));
            QTRY_VERIFY(!testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
        }
        // The background reads are brought to an end before the checks. Otherwise the missing
        // toast could merely mean that the film had not arrived yet.
        testsupport::settleBackgroundReads();
        QVERIFY(!s.main.toasts().contains(QStringLiteral("共加载 5000 条字幕")));
        // The pointer is empty only in the row that closed the editor. There the abandoned read
        // must not have written a list into the draft either.
        if (!view) {
            QVERIFY(!QFileInfo::exists(list));
            return;
        }
        QCOMPARE(view->dub_table()->rowCount(), 1);
        QCOMPARE(view->segments().size(), 1);
        QCOMPARE(view->segments().first().text, QStringLiteral("short"));
        // The file is inspected once nothing is waiting or being written, so a late save of the
        // wrong segments would be caught.
        QTRY_VERIFY(!view->save_queue()->pending() && !view->save_queue()->running());
        // Every cue of the film contains these words, so a single stray segment in the list would
        // be found.
        QVERIFY(!readFile(list).contains("long film"));
    }

    // Outside text in the editor's messages shows as typed: a row's text and the engine's failure.
    void outsideTextShowsAsTyped()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        // The text looks like markup on purpose: shown as rich text, the part in angle brackets
        // would vanish from the question.
        loadSegments(*view, srtIn(s, {"a<b c>d"}));
        // The answer 0 declines the question, so its text can be checked without starting a
        // dubbing run.
        s.sink.answer = 0;
        view->dub_panel()->on_tts_sinle_bus(0);
        QCOMPARE(s.sink.content, QStringLiteral("为[a<b c>d]生成单条配音吗？"));
        QCOMPARE(s.sink.format, Qt::PlainText);
        // The presenter's slot is called directly in place of the engine. The failure text holds a
        // real tag, which must come through with the angle brackets intact.
        view->dub_panel()->dub_presenter().dub_run_failed(QStringLiteral("<i>Hi</i>"));
        QCOMPARE(s.sink.content, QStringLiteral("<i>Hi</i>"));
        QCOMPARE(s.sink.format, Qt::PlainText);
        QCOMPARE(s.sink.titleFormat, Qt::PlainText);
    }

    void parsedSegmentsAreWrittenWithTheirDubKeys()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"你好", "second"}));
        QCOMPARE(view->dub_table()->rowCount(), 2);
        QVERIFY(s.main.toasts().contains(QStringLiteral("共加载 2 条字幕")));
        const QByteArray file = readFile(s.tmp.filePath("d/srt_dub_data.json"));
        QVERIFY2(file.contains("\"text\": \"你好\""), file.constData());
        // A fresh segment is stored with an empty voices object, a false state and an empty
        // successpath. After a split the path becomes null instead, so readers of the list have to
        // accept both forms.
        QVERIFY(file.contains("\"voices\": {}") && file.contains("\"state\": false") && file.contains("\"successpath\": \"\""));
        QVERIFY(!file.contains("translation"));
    }

    // While a job runs its results address rows by position: no row may go or be split.
    void rowEditsAreLockedWhileAJobRuns()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "b", "c"}));
        s.main.window.show();
        view->show();
        view->activateWindow();
        // Calling the presenter's slot puts the editor into its running state without an engine.
        view->dub_panel()->dub_presenter().dub_run_started();
        auto *bar = view->dub_table()->hover_widget;
        QVERIFY(!bar->btn_delete->isEnabled() && !bar->btn_cut->isEnabled());
        view->dub_table()->selectRow(1);
        // The Delete key is a second way to remove a row, separate from the bar's button, so it
        // needs its own lock.
        QVERIFY(!deleteKey(*view)->isEnabled());
        // A click on a disabled button is ignored by Qt, so the row count shows the effect of the
        // lock and not just the look of the button.
        bar->btn_delete->click();
        QCOMPARE(view->dub_table()->rowCount(), 3);
        // The split arrives as finished data and does not pass through the disabled button, so the
        // handler must refuse it by itself. The parts are well formed, 0 to 10 ms and 10 to 20 ms,
        // which leaves the running job as the reason for the refusal.
        view->_on_cut_srt_data({{"row", 0}, {"part1", QVariantMap{{"text", "x"}, {"start_ms", 0}, {"end_ms", 10}}},
                                {"part2", QVariantMap{{"text", "y"}, {"start_ms", 10}, {"end_ms", 20}}}});
        QCOMPARE(view->segments().size(), 3);
        view->dub_panel()->dub_presenter().dub_run_stopped();
        // The locks last as long as the run: once it stops, both ways of deleting work again.
        QVERIFY(bar->btn_delete->isEnabled() && deleteKey(*view)->isEnabled());
    }

    // The Delete key removes the row under the hover bar, as the bar's delete button does, not
    // the selected row.
    void deleteKeyActsOnTheHoverBarRow()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"zero", "one", "two"}));
        s.main.window.show();
        // Shortcuts fire only in the active window, so the key press below needs the window to be
        // active first.
        QVERIFY(QTest::qWaitForWindowActive(&s.main.window));
        s.main.window.show();
        view->show();
        // Row 2 is selected and the bar is put over row 0, so the two candidates differ and the
        // surviving texts tell which of them was removed.
        view->dub_table()->selectRow(2);
        // The mouse over row 0 moves the bar there.
        view->dub_table()->hover_widget->place_over_row(*view->dub_table(), 0);
        QCOMPARE(view->dub_table()->hover_widget->current_row, 0);
        QTest::keyClick(view->dub_table(), Qt::Key_Delete);
        // The confirmation quotes the text of the row about to go. This shows that the right row
        // was chosen before the deletion, not only afterwards.
        QCOMPARE(s.sink.content, QStringLiteral("zero"));
        QCOMPARE(view->dub_table()->rowCount(), 2);
        QCOMPARE(view->segments().at(0).text, QStringLiteral("one"));
        QCOMPARE(view->segments().at(1).text, QStringLiteral("two"));
    }

    void splitIsHiddenWithoutAudio()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        QVERIFY(view->dub_table()->hover_widget->btn_cut->isHidden());
        // Deleting does not depend on audio, so its button must stay when the split button goes.
        QVERIFY(!view->dub_table()->hover_widget->btn_delete->isHidden());
    }

    void splitReplacesTheSegmentByItsParts()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "bc", "d"}));
        // The row is given a clip beforehand, so that the split has a dubbed state to clear.
        markDubbed(*view, 1, QStringLiteral("/x.wav"));
        // Both parts meet at 2400 ms, the end of the first being the start of the second. Row 1 is
        // replaced by two segments, so the list grows from three to four.
        view->_on_cut_srt_data({{"row", 1},
                                {"part1", QVariantMap{{"text", "b"}, {"translation", ""}, {"start_ms", 2000}, {"end_ms", 2400}}},
                                {"part2", QVariantMap{{"text", "c"}, {"translation", ""}, {"start_ms", 2400}, {"end_ms", 2900}}}});
        QCOMPARE(view->segments().size(), 4);
        // The segment numbers must run 0, 1, 2, 3 again after the insertion, because a run's
        // results find their segment by position.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(view->segments()[i].row, i);
        const srtrow::srt_row &second = view->segments()[2];
        QCOMPARE(second.text, QStringLiteral("c"));
        // The parts carry milliseconds while a segment holds subtitle time text: 2400 becomes
        // 00:00:02,400.
        QCOMPARE(second.start.value_or(QString()), QStringLiteral("00:00:02,400"));
        // The old clip speaks the whole text, so it fits neither half. The new segment starts
        // without state or clip.
        QVERIFY(!second.state && !second.successpath);
        QTRY_VERIFY(readFile(s.tmp.filePath("d/srt_dub_data.json")).contains("\"successpath\": null"));
    }

    // A split whose second half is empty adds no row to the table, nor to the list: after the
    // save every other row keeps its own clip and state.
    void splitWithAnEmptySecondHalfKeepsRowsAligned()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "bc", "d"}));
        // Each row gets a clip named after its position, so a shifted list shows up as a wrong
        // clip name.
        for (int i = 0; i < 3; ++i)
            markDubbed(*view, i, QStringLiteral("/clip%1.wav").arg(i));
        const QVariantMap result{
            {"row", 1},
            {"part1", QVariantMap{{"text", "bc"}, {"translation", ""}, {"start_ms", 2000}, {"end_ms", 2400}}},
            {"part2", QVariantMap{{"text", ""}, {"translation", ""}, {"start_ms", 2400}, {"end_ms", 2900}}}};
        // The table's own update is called directly further down, without the mouse, so the bar is
        // placed on the split row first.
        view->dub_table()->hover_widget->current_row = 1;
        // The table's order: the list first, then the table, whose edit signal saves.
        emit view->dub_table()->cut_srt_data(result);
        view->dub_table()->_up_cut_data(result);
        QCOMPARE(view->dub_table()->rowCount(), 3);
        QCOMPARE(view->segments().size(), 3);
        // The first part is still applied when the second is empty: the segment now ends at 2400
        // ms. Its clip is dropped, although the text stayed the same.
        QCOMPARE(view->segments()[1].end.value_or(QString()), QStringLiteral("00:00:02,400"));
        QVERIFY(!view->segments()[1].successpath);
        QCOMPARE(view->segments()[0].successpath.value_or(QString()), QStringLiteral("/clip0.wav"));
        // An empty segment added to the list would push this text to index 3, while the table kept
        // it in row 2. From then on the clip would belong to the wrong row.
        QCOMPARE(view->segments()[2].text, QStringLiteral("d"));
        QCOMPARE(view->segments()[2].successpath.value_or(QString()), QStringLiteral("/clip2.wav"));
        QVERIFY(view->segments()[2].state);
        QTRY_VERIFY(!view->save_queue()->running() && !view->save_queue()->pending());
        const QByteArray file = readFile(s.tmp.filePath("d/srt_dub_data.json"));
        QVERIFY2(file.contains("/clip2.wav"), file.constData());
    }

    // Results of a run go the edits' way: at most one write a second, off this thread, none beside
    // another, and the rest once the interval is over.
    void resultsOfARunAreWrittenTogether()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "b", "c"}));
        // Loading itself causes a save. Waiting for it to finish gives a steady count to measure
        // the run's writes against.
        QTRY_VERIFY(!view->save_queue()->running() && !view->save_queue()->pending());
        const int before = view->save_queue()->writes();
        view->dub_panel()->dub_presenter().dub_run_started();
        // The three results come in one go, without a return to the event loop, so the limit on
        // writes has to hold them back.
        for (int row = 0; row < 3; ++row)
            view->dub_panel()->dub_presenter().dub_row_dubbed(row, s.tmp.filePath(QStringLiteral("clip%1.wav").arg(row)));
        // At most one write may have begun at once, and the rest must be marked as waiting. Three
        // writes here would mean that each result is saved separately.
        QVERIFY(view->save_queue()->writes() <= before + 1);
        QVERIFY(view->save_queue()->pending());
        view->dub_panel()->dub_presenter().dub_run_stopped();
        // The limit of three seconds covers the one-second interval between writes and leaves time
        // for the write itself.
        QTRY_VERIFY_WITH_TIMEOUT(!view->save_queue()->running() && !view->save_queue()->pending(), 3000);
        // One or two writes are right for the three results: perhaps one at once, then one for
        // whatever was left when the interval ended.
        QVERIFY(view->save_queue()->writes() > before && view->save_queue()->writes() <= before + 2);
        const QByteArray file = readFile(s.tmp.filePath("d/srt_dub_data.json"));
        QCOMPARE(file.count("\"state\": true"), 3);
        QVERIFY(file.contains("clip2.wav"));
        QVERIFY(s.main.toasts().contains(QStringLiteral("配音已停止")));
        // A row outside the list is dropped without harm.
        view->dub_panel()->dub_presenter().dub_row_dubbed(7, QStringLiteral("/nowhere.wav"));
        QCOMPARE(view->segments().size(), 3);
    }

    // The editor can go through its close hook or by plain destruction. Both have to flush the
    // waiting save and report a failure.
    void closingReportsTheLastWrite_data()
    {
        QTest::addColumn<bool>("byTheCloseHook");
        QTest::newRow("page closed") << true;
        QTest::newRow("editor destroyed") << false;
    }
    // The last change is written as the editor goes; a write that fails is shown, not dropped.
    void closingReportsTheLastWrite()
    {
        QFETCH(bool, byTheCloseHook);
        Session s;
        auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "b"}));
        // The first save must be over before the file is swapped, or it could still write to the
        // path while the test prepares it.
        QTRY_VERIFY(!view->save_queue()->running() && !view->save_queue()->pending());
        const QString list = s.tmp.filePath("d/srt_dub_data.json");
        QVERIFY(QFile::remove(list));
        // A folder under the list's name makes the coming write fail, since a file cannot take the
        // place of a folder.
        QVERIFY(QDir().mkpath(list));
        view->dub_table()->hover_widget->current_row = 1;
        view->dub_table()->hover_widget->btn_delete->click();
        // The deletion must still be unsaved here. Otherwise closing would have nothing to write,
        // and no error could be expected.
        QVERIFY(view->save_queue()->pending() || view->save_queue()->running());
        // Earlier toasts are cleared so that the count below covers just what closing reports.
        s.main.clearToasts();
        if (byTheCloseHook)
            QVERIFY(view->_close_stop_thread());
        else
            view.reset();
        const QStringList errors = s.main.toasts(kit::InfoBarIcon::ERROR);
        QCOMPARE(errors.size(), 1);
        // Only the beginning is compared, because the text after the colon is the reason for the
        // failure and can differ between systems.
        QVERIFY2(errors.first().startsWith(QStringLiteral("最后的修改未能保存：")), qPrintable(errors.first()));
    }

    // A new run keeps the finished track until a new one exists; a failed run gives it back.
    void finishedTrackIsReplacedOnlyByANewOne()
    {
        Session s;
        const QString draft = draftFolder(s.tmp, "d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        SimpleMediaPlayBar bar;
        kit::BodyLabel label;
        view->_init_audiobar(&bar, &label);
        const QString old_track = makeClip(draft + "/old.wav", 0.2);
        view->dub_panel()->restore_track(old_track);
        view->dub_panel()->_init_success_wav(false);
        // This mode passes the start checks without a voice or a reference file, so the click
        // below really starts a run.
        view->dub_panel()->_select_voice_type("roles", "分角色配音");
        RecordSpy stored;

        testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->click();  // confirmed
        QVERIFY(QFileInfo::exists(old_track));
        // The old track is hidden during the run but its file stays, so that it can come back if
        // the run fails.
        QVERIFY(bar.isHidden());
        view->dub_panel()->dub_presenter().dub_run_failed(QStringLiteral("配音服务未启动"));
        QVERIFY(QFileInfo::exists(old_track));
        QVERIFY(!bar.isHidden());
        // After the failure the bar must point to the old file again; being visible alone would
        // not show that it can be played.
        QCOMPARE(bar.player->source(), QUrl::fromLocalFile(old_track));

        const QString new_track = makeClip(draft + "/new.wav", 0.2);
        view->dub_panel()->dub_presenter().dub_run_done(new_track);
        QCOMPARE(view->dub_panel()->dub_wav_path(), new_track);
        QCOMPARE(bar.player->source(), QUrl::fromLocalFile(new_track));
        // The old file goes only after the bar has moved on to the new one. The removal may need
        // more than one try, so the check waits.
        QTRY_VERIFY(!QFileInfo::exists(old_track));
        // The last two reports are compared in order: the status comes first, then the path of the
        // new track.
        QCOMPARE(stored.fields().mid(stored.fields().size() - 2),
                 (QList<QPair<QString, QString>>{{"status", "1"}, {"value5", new_track}}));
        QVERIFY(s.main.toasts().contains(QStringLiteral("配音已完成")));
    }

    void startChecks_data()
    {
        // The last column is the expected error toast, and an empty text means that the start is
        // accepted. The word "gone" in emotionInput is a marker for the test and not an emotion
        // text.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("voiceFile");
        QTest::addColumn<int>("emotion");
        QTest::addColumn<QString>("emotionInput");
        QTest::addColumn<QString>("error");
        QTest::newRow("no mode") << "" << false << 0 << "" << "请选择一种配音方式";
        QTest::newRow("voice without file") << "voice" << false << 0 << "" << "请选择一个音色";
        QTest::newRow("clone without upload") << "clone" << false << 0 << "" << "请上传和字幕对应的音频文件作为克隆参考音色";
        QTest::newRow("clone whose file is gone") << "clone" << false << 0 << "gone" << "克隆音频文件不存在，请重新上传";
        QTest::newRow("unknown mode") << "duet" << false << 0 << "" << "不支持的配音方式";
        QTest::newRow("reference emotion without audio") << "voice" << true << 2 << "" << "请上传和字幕对应的音频文件作为情感参考";
        QTest::newRow("text emotion without text") << "voice" << true << 3 << "" << "请输入情感控制的描述文本";
        // Emotion 3 without a text is refused in the fixed-voice row above. The same setting
        // passes here and in the roles row, so the emotion is checked only where it is used.
        QTest::newRow("clone ignores emotion") << "clone" << true << 3 << "" << "";
        QTest::newRow("roles needs nothing") << "roles" << false << 3 << "" << "";
    }

    // Every refused start forgets a pending single segment, so the next click dubs them all.
    void startChecks()
    {
        QFETCH(QString, mode);
        QFETCH(bool, voiceFile);
        QFETCH(int, emotion);
        QFETCH(QString, emotionInput);
        QFETCH(QString, error);
        Session s;
        // The voice list is emptied so that a missing voice leads to the notice about having none
        // and not to a picker.
        voice_data.myvoicesList.clear();
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"one"}));
        DubPanel::Stored stored;
        stored.mode = ojson::Value::object({{"name", mode}});
        // The path lies in the draft, but no file is created there. This separates a reference
        // that was lost from one that was not chosen.
        if (mode == "clone" && emotionInput == "gone")
            stored.mode->insert("clone_path", s.tmp.filePath("d/up_clone.wav"));
        if (voiceFile) {
            // One flag serves two settings: in clone mode the clip becomes the mode's clone_path,
            // and otherwise it becomes the file of the fixed voice.
            const QString sample = makeClip(s.tmp.filePath("voice.wav"), 0.1);
            if (mode == "clone")
                stored.mode->insert("clone_path", sample);
            else
                stored.voice = ojson::Value::object({{"title", "v"}, {"wavpath16k", sample}});
        }
        stored.emotion = ojson::Value::object({{"index", emotion}});
        view->dub_panel()->restore(stored);
        // The row's redo, confirmed, is the pending segment of this start.
        view->dub_panel()->on_tts_sinle_bus(0);
        const QStringList errors = s.main.toasts(kit::InfoBarIcon::ERROR);
        if (error.isEmpty())
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        else
            QCOMPARE(errors, QStringList{error});
        // This holds for accepted starts as well as refused ones: the single-segment request must
        // not linger into the next start.
        QVERIFY(!view->dub_panel()->get_tts_single());
        if (mode == "voice" && !voiceFile)  // the picker was asked for: no voices, so the notice
            QCOMPARE(s.sink.content, QStringLiteral("还没有可用的音色，请在音色库上传音色或在音色广场添加音色。"));
    }

    void refusedCpuNoticeStartsNothing()
    {
        Session s;
        // This is set before the start, and the answer 0 below declines the notice about the slow
        // processor.
        appglobal.backend = QStringLiteral("cpu");
        s.sink.answer = 0;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        // The empty mode would itself be refused with an error toast. As no error is expected
        // below, the notice must come before the start checks and end the attempt there.
        view->dub_panel()->restore({.mode = ojson::Value::object({{"name", ""}})});
        testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->click();
        // Restored before the checks, because a failed check leaves the test at once and would
        // pass the CPU setting on to the following tests.
        appglobal.backend = QStringLiteral("cuda");
        QCOMPARE(s.sink.content, QStringLiteral("当前设备没有英伟达显卡，将尝试使用CPU推理，CPU推理过程较慢。"));
        QVERIFY(s.main.toasts(kit::InfoBarIcon::ERROR).isEmpty());
    }

    void progressAndStates()
    {
        Session s;
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d")));
        view->dub_panel()->dub_presenter().dub_run_started();
        QCOMPARE(testsupport::formPart<kit::BodyLabel>(*view, "runload_text_dub")->text(), QStringLiteral("正在配音"));
        QVERIFY(view->run_thread() && !testsupport::formPart<QFrame>(*view, "frame_dub_4")->isEnabled() && testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->isHidden());
        view->dub_panel()->dub_presenter().dub_run_progress(40);
        QCOMPARE(testsupport::formPart<kit::ProgressRing>(*view, "ProgressRing_dub_1")->value(), 40);
        QCOMPARE(testsupport::formPart<kit::BodyLabel>(*view, "runload_text_dub")->text(), QStringLiteral("配音进度: 40%"));
        // A second start during the run is refused by an error toast and does not replace the
        // running job.
        view->dub_panel()->on_tts_sinle_bus(0);
        QVERIFY(s.main.toasts(kit::InfoBarIcon::ERROR).contains(QStringLiteral("已有配音线程正在运行")));
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_5")->click();  // not running: the worker reports the stop at once
        QVERIFY(!view->run_thread() && testsupport::formPart<QFrame>(*view, "frame_dub_4")->isEnabled() && testsupport::formPart<QFrame>(*view, "frame_dub_runload")->isHidden());
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_5")->text(), QStringLiteral("正在停止"));
    }

    // Each use of a picker is a fresh choice: closing it without a click changes nothing.
    void eachPickIsFresh()
    {
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        loadSegments(*view, srtIn(s, {"a", "b"}));
        voice_data.myvoicesList = {voiceRecord(3, "小明", "/v/3.wav")};
        PickingRunner runner;
        // The runner answers the two pickers in turn: the first with a voice, the second with
        // nothing, as if it were closed without a click.
        runner.choices = {voiceRecord(3, "小明", "/v/3.wav"), {}};
        const ScopedDialogRunner scope(runner);
        RecordSpy stored;
        view->dub_panel()->_select_voice_type("roles", "分角色配音");
        view->dub_panel()->_on_soundselect_Box(0);
        view->dub_panel()->_on_soundselect_Box(1);
        QCOMPARE(runner.runs, 2);
        QCOMPARE(records::voice_record::title(view->segments()[0].voices), QStringLiteral("小明"));
        // The second segment keeps its empty object. A choice left over from the first picker
        // would show up here as the same voice.
        QCOMPARE(view->segments()[1].voices, ojson::Value::object());
        QCOMPARE(view->dub_table()->item(0, 6)->text(), QStringLiteral("小明"));
        // The last voice picked for a segment is the fixed voice "voice" shows, stored in its
        // own key order with escapes.
        view->dub_panel()->_select_voice_type("voice", "固定音色");
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_3")->text(), QStringLiteral("小明"));
        QCOMPARE(stored.last("value2"),
                 QStringLiteral("{\"id\": 3, \"title\": \"\\u5c0f\\u660e\", \"content\": \"\", \"fav\": 0, \"lang\": 0, "
                                "\"add_time\": 1700000000, \"wavpath\": \"/v/3.wav\", \"wavpath16k\": \"/v/3.wav\"}"));
        // Column 6 holds the voice of each segment, which has no use when one voice speaks them
        // all.
        QVERIFY(view->dub_table()->isColumnHidden(6));
        voice_data.myvoicesList.clear();
    }

    void cloneUploadAndClear()
    {
        Session s;
        const QString draft = draftFolder(s.tmp, "d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        view->dub_panel()->_select_voice_type("clone", "原声克隆");
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        // The source name has two suffixes on purpose. The copy drops the name and keeps the last
        // suffix, so speech.mp3.wav becomes up_clone.wav in the draft.
        dialogs.answer = {makeClip(s.tmp.filePath("speech.mp3.wav"), 0.1)};
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->click();
        const QString copy = draft + "/up_clone.wav";
        QCOMPARE(readFile(copy), readFile(dialogs.answer.first()));
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->text(), QStringLiteral("使用克隆音频"));
        QCOMPARE(view->dub_panel()->clone_wav_path(), copy);
        QCOMPARE(dialogs.asked.last().caption, QStringLiteral("上传参考音频"));

        // The escapes spell the title of the clone mode. A cleared reference is stored as null,
        // and the key itself stays in the object.
        const QString cleared = QStringLiteral("{\"name\": \"clone\", \"title\": \"\\u539f\\u58f0\\u514b\\u9686\", "
                                               "\"clone_path\": null}");
        // Cancelling a second upload says so and forgets the reference; its copy stays.
        dialogs.answer.clear();
        RecordSpy stored;
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->click();
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::ERROR), QStringList{QStringLiteral("上传克隆音频失败")});
        QVERIFY(view->dub_panel()->clone_wav_path().isEmpty());
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->text(), QStringLiteral("上传克隆音频"));
        QVERIFY(testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_0")->isHidden());
        QCOMPARE(stored.last("value3"), cleared);
        // Cancelling only forgets the reference, whereas the clear button further down also
        // deletes the copy.
        QVERIFY(QFileInfo::exists(copy));

        // The new upload goes to the same fixed name, so it has to replace the copy that the
        // cancelled upload left behind.
        dialogs.answer = {makeClip(s.tmp.filePath("again.wav"), 0.1)};
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->click();
        QCOMPARE(view->dub_panel()->clone_wav_path(), copy);
        testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_0")->click();
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->text(), QStringLiteral("上传克隆音频"));
        QCOMPARE(stored.last("value3"), cleared);
    }

    // The emotion reference is kept when its dialog is cancelled.
    void cancelledEmotionUploadKeepsTheReference()
    {
        Session s;
        const QString draft = draftFolder(s.tmp, "d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        dialogs.answer = {makeClip(s.tmp.filePath("feel.wav"), 0.1)};
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9")->click();
        const QString copy = draft + "/up_emo_clone.wav";
        QCOMPARE(records::emo_json::audio(view->dub_panel()->emo_json()), copy);
        dialogs.answer.clear();
        // The spy starts after the first upload, so the check that nothing was stored covers the
        // cancelled one alone.
        RecordSpy stored;
        testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9")->click();
        // Two requests show that the second dialog really opened. Without this, a click that did
        // nothing would pass too.
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(records::emo_json::audio(view->dub_panel()->emo_json()), copy);
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9")->text(), QStringLiteral("使用情感参考音频"));
        QVERIFY(stored.spy.isEmpty());
        QVERIFY(s.main.toasts(kit::InfoBarIcon::ERROR).isEmpty());
    }

    // A path from a stored record is deleted only when it lies in the draft's folder.
    void deletionsStayInsideTheDraft()
    {
        Session s;
        const QString draft = draftFolder(s.tmp, "d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        // The file sits beside the draft folder, in the session's temporary folder, so it stands
        // for a file of the user's own.
        const QString outside = makeClip(s.tmp.filePath("mine.wav"), 0.1);
        const auto clone_of = [](const QString &path) {
            return DubPanel::Stored{.mode = ojson::Value::object({{"name", "clone"}, {"clone_path", path}})};
        };
        const auto emotion_of = [](const QString &path) {
            return DubPanel::Stored{.emotion = ojson::Value::object({{"index", 2}, {"audio", path}})};
        };
        view->dub_panel()->restore(clone_of(outside));
        testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_0")->click();
        QVERIFY(QFileInfo::exists(outside));
        // As text this path begins with the draft's folder, but it resolves to the file beside it.
        // Comparing plain prefixes would therefore delete the wrong file.
        view->dub_panel()->restore(clone_of(draft + "/../mine.wav"));
        testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_0")->click();
        QVERIFY(QFileInfo::exists(outside));
        const QString inside = makeClip(draft + "/up_emo_clone.wav", 0.1);
        view->dub_panel()->restore(emotion_of(inside));
        testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_7")->click();
        // The counterpart to the refusals above: a file that does lie in the draft is deleted, so
        // the rule does not simply block every removal.
        QVERIFY(!QFileInfo::exists(inside));
        // A crafted draftdir (here the draft root itself) widens nothing.
        const auto crafted = makeEditor(s.main, dubRecord(s.tmp.path()));
        crafted->dub_panel()->restore(emotion_of(outside));
        testsupport::formPart<kit::TransparentToolButton>(*crafted, "TransparentToolButton_dub_7")->click();
        crafted->dub_panel()->restore(clone_of(outside));
        testsupport::formPart<kit::TransparentToolButton>(*crafted, "TransparentToolButton_dub_0")->click();
        QVERIFY(QFileInfo::exists(outside));
    }

    // A file that cannot be removed yet is tried again later, also once the editor that asked is
    // gone. (The editor's own check refuses a folder, so the retry is asked for directly here.)
    void deletionRetryOutlivesTheEditor()
    {
        Session s;
        const QString draft = draftFolder(s.tmp, "d");
        const QString held = draft + "/up_emo_clone.wav";
        // A folder in the file's place makes each removal fail until the test puts a file there.
        QVERIFY(QDir().mkpath(held + "/inner"));
        {
            const auto view = makeEditor(s.main, dubRecord(draft));
            utool::remove_file_retrying(held, 5);
            // The first try has failed by now, and the editor is destroyed at the end of this
            // scope while the removal is still wanted.
            QVERIFY(QFileInfo::exists(held));
        }
        QVERIFY(QDir(held).removeRecursively());
        // A plain file now has the awaited name, so the next retry can succeed. Its disappearance
        // proves that the retry does not depend on the editor.
        writeFile(held, "RIFF");
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(held), 5000);
    }

    void emotionModes()
    {
        Session s;
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d")));
        RecordSpy stored;
        view->dub_panel()->_select_emo_type(3, "使用文本情感控制");
        QVERIFY(testsupport::formPart<QFrame>(*view, "frame_dub_emo_text")->isVisible() && testsupport::formPart<QFrame>(*view, "frame_dub_2")->isVisible());
        QVERIFY(!testsupport::formPart<QFrame>(*view, "frame_dub_emo_audio")->isVisible());
        // The escapes are the title passed in above. The remaining values are the defaults: a
        // weight of 0.6, no audio and an empty text.
        QCOMPARE(stored.last("value4"), QStringLiteral("{\"index\": 3, \"title\": \"\\u4f7f\\u7528\\u6587\\u672c\\u60c5\\u611f\\u63a7\\u5236\", "
                                                         "\"emotion_alpha\": 0.6, \"audio\": null, \"emotion_text\": \"\"}"));
        testsupport::formPart<kit::CompactDoubleSpinBox>(*view, "DoubleSpinBox_dub_1")->setValue(0.0);
        // A whole number is stored with its decimal place, as 0.0 and not 0.
        QVERIFY(stored.last("value4").contains("\"emotion_alpha\": 0.0"));
        testsupport::formPart<kit::CompactDoubleSpinBox>(*view, "DoubleSpinBox_dub_1")->stepBy(3);
        // Three steps of 0.1 must be stored as exactly 0.3. The comma in the expected text rules
        // out a tail such as 0.30000000000000004, which plain binary addition would give.
        QVERIFY(stored.last("value4").contains("\"emotion_alpha\": 0.3,"));
        view->dub_panel()->_select_emo_type(5, "x");  // unknown: nothing changes
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_4")->text(), QStringLiteral("使用文本情感控制"));
    }

    // An empty record opens in the fixed-voice mode and stores the defaults in their byte form.
    void restoreOfAnEmptyRecordStoresTheDefaults()
    {
        Session s;
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d")));
        // Built after the editor, so the defaults below come from the restore that follows and not
        // from construction.
        RecordSpy stored;
        QVERIFY(view->add_iteminfo(dubRecord(s.tmp.filePath("d"))));
        // No voice is stored as an empty object, whereas a missing clone path or emotion audio is
        // stored as null.
        QCOMPARE(stored.last("value2"), QStringLiteral("{}"));
        QCOMPARE(stored.last("value3"),
                 QStringLiteral("{\"name\": \"voice\", \"title\": \"\\u56fa\\u5b9a\\u97f3\\u8272\", \"clone_path\": null}"));
        QCOMPARE(stored.last("value4"),
                 QStringLiteral("{\"index\": 0, \"title\": \"\\u4e0e\\u97f3\\u8272\\u60c5\\u611f\\u76f8\\u540c\", "
                                "\"emotion_alpha\": 0.6, \"audio\": null, \"emotion_text\": \"\"}"));
        // The button names the choice as its menu item does.
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_4")->text(), QStringLiteral("与音色情感相同"));
        QVERIFY(!testsupport::formPart<QFrame>(*view, "frame_dub_2")->isVisible() && !testsupport::formPart<QFrame>(*view, "frame_dub_emo_audio")->isVisible() && !testsupport::formPart<QFrame>(*view, "frame_dub_emo_text")->isVisible());
        // The default mode shows the first page of the stack, while the three emotion frames stay
        // hidden because index 0 needs no further input.
        QVERIFY(testsupport::formPart<QStackedWidget>(*view, "stackedWidget_dub")->isVisible() && testsupport::formPart<QStackedWidget>(*view, "stackedWidget_dub")->currentIndex() == 0);
        QVERIFY(view->dub_panel()->clone_wav_path().isEmpty());
    }

    void restoreOfStoredSettings()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const auto view = makeShownEditor(s.main, dubRecord(draft));
        QVariantMap record = dubRecord(draft);
        // The weight and a title are missing: their defaults stand in.
        record.insert("value4", QStringLiteral("{\"index\": 3, \"emotion_text\": \"用惊恐的语气\", \"emotion_alpha\": 0}"));
        // No such file is created, yet the reference is restored and shown as in use. A missing
        // clone file is refused when a run is started, as the start checks show.
        record.insert("value3", QStringLiteral("{\"name\": \"clone\", \"clone_path\": \"%1/up_clone.wav\"}").arg(draft));
        // The track's file does not exist either, but here the path is dropped during the restore,
        // so no finished track is offered.
        record.insert("value5", draft + "/gone.wav");
        RecordSpy stored;
        QVERIFY(view->add_iteminfo(record));
        QCOMPARE(testsupport::formPart<kit::LineEdit>(*view, "LineEdit_dub_1")->text(), QStringLiteral("用惊恐的语气"));
        // The stored weight 0 is a real value and must not be replaced by the default of 0.6.
        QCOMPARE(testsupport::formPart<kit::CompactDoubleSpinBox>(*view, "DoubleSpinBox_dub_1")->value(), 0.0);
        QCOMPARE(records::emo_json::title(view->dub_panel()->emo_json()), QStringLiteral("使用文本情感控制"));
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_4")->text(), QStringLiteral("使用文本情感控制"));
        // The record held the integer 0, and the restore reports it back in the decimal form 0.0.
        QVERIFY(stored.last("value4").contains("\"emotion_alpha\": 0.0,"));
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_2")->text(), QStringLiteral("原声克隆"));
        QCOMPARE(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->text(), QStringLiteral("使用克隆音频"));
        QVERIFY(testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_0")->isVisible());
        QVERIFY(view->dub_panel()->dub_wav_path().isEmpty());
    }

    void restoreReportsAnUnreadableRecord()
    {
        Session s;
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d")));
        QVariantMap record = dubRecord(s.tmp.filePath("d"));
        // The JSON breaks off after the colon, so it cannot be parsed. The restore returns false
        // and tells the user.
        record.insert("value3", QStringLiteral("{\"name\": "));
        QVERIFY(!view->add_iteminfo(record));
        QCOMPARE(s.sink.content, QStringLiteral("读取配音设置失败，请检查草稿是否损坏。"));
        // A failed restore must also end the loading display, or the editor would seem to be
        // waiting still.
        QVERIFY(!emptyView(*view)->loading->isVisible());
    }

    // On the finished track the segments lie where their clips were joined, not at their
    // subtitle times.
    void playAllFollowsTheMergedTrack()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        // The cues start at 1, 5 and 9 seconds, far from where their clips lie in the track, so
        // the two ways of placing a segment cannot be confused.
        writeFile(s.tmp.filePath("t.srt"), "1\n00:00:01,000 --> 00:00:02,000\na\n\n2\n00:00:05,000 --> 00:00:06,000\nb\n\n"
                                            "3\n00:00:09,000 --> 00:00:10,000\nc\n\n");
        loadSegments(*view, s.tmp.filePath("t.srt"));
        SimpleMediaPlayBar bar;
        kit::BodyLabel label;
        view->_init_audiobar(&bar, &label);
        // Row 1 is not dubbed: it is not in the track.
        markDubbed(*view, 0, makeClip(draft + "/c0.wav", 0.5));
        // The clips last 0.5 and 1.0 seconds, which gives the merged length of 1.5. Row 0 covers 0
        // to 500 ms of the track and row 2 covers 500 to 1500 ms.
        markDubbed(*view, 2, makeClip(draft + "/c2.wav", 1.0));
        view->dub_panel()->restore_track(makeClip(draft + "/merged.wav", 1.5));
        view->dub_panel()->_init_success_wav(true);
        // The cast holds because the factory set in initTestCase builds every player as a
        // FakeMediaPlayer.
        auto &player = *static_cast<testsupport::FakeMediaPlayer *>(bar.player);
        // No row is current beforehand, so the row found later was set by the playback.
        view->dub_table()->setCurrentCell(-1, -1);
        view->_on_play_all();
        QCOMPARE(player.requested.last(), 0);
        // At 700 ms the first clip is over and the second is playing, so the table moves from row
        // 0 to row 2 and passes over the undubbed row 1.
        player.report(700);
        QCOMPARE(view->dub_table()->currentRow(), 2);
        player.report(1500);
        QVERIFY(!player.playing);
        // Play-all has ended: the next press starts it again instead of pausing.
        view->_on_play_all();
        QVERIFY(player.playing);

        view->_on_play(view->segments()[2]);
        // Row 2 begins where the first clip ends, at 500 ms, although its subtitle time is 9
        // seconds.
        QCOMPARE(player.requested.last(), 500);
        // One millisecond before the end the segment still plays, and at 1500 it stops. The pair
        // pins the exact end of the range.
        player.report(1499);
        QVERIFY(player.playing);
        player.report(1500);
        QVERIFY(!player.playing);

        // Another file in the bar: the subtitle times place the segments.
        bar.player->setSource(QUrl::fromLocalFile(draft + "/c0.wav"));
        view->_on_play(view->segments()[1]);
        // Row 1 is not dubbed but can be played here, since its subtitle start of 5 seconds is
        // enough to place it.
        QCOMPARE(player.requested.last(), 5000);
    }

    void exportRefusesWithoutClips()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        // Without a finished track the export ends with a toast.
        view->dub_panel()->_save_audio_file("mp3");
        QVERIFY(s.main.toasts().contains(QStringLiteral("没有可导出的文件 请先完成配音")));
        loadSegments(*view, srtIn(s, {"a"}));
        // Now there is a track, but no segment has a clip. This second refusal comes as a message
        // box and not as a toast.
        view->dub_panel()->restore_track(makeClip(draft + "/merged.wav", 0.2));
        view->dub_panel()->_save_audio_file("mp3");
        QCOMPARE(s.sink.title, QStringLiteral("导出失败"));
        QCOMPARE(s.sink.content, QStringLiteral("没有已配音的片段，无法导出音频。"));
        // Both refusals come before the user is asked where to save.
        QVERIFY(dialogs.asked.isEmpty());
    }

    void searchCountsWithoutOverlaps()
    {
        Session s;
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d")));
        // Replacing in an empty table must give a notice, not a report of zero replacements.
        gridSearch(*view)->replace_all("a", "b");
        QVERIFY(s.main.toasts().contains(QStringLiteral("没有字幕内容可搜索")));
        // The search for "aa" finds two places in "aaaa", since a match begins after the end of
        // the one before, then one in "xaax" and none in "none". That makes three; with overlaps
        // it would be five minus one, that is four.
        loadSegments(*view, srtIn(s, {"aaaa", "xaax", "none"}));
        gridSearch(*view)->toggle();
        QVERIFY(view->findChild<TableSearchBar *>()->isVisible());
        view->findChild<TableSearchBar *>()->search_input->setText(QStringLiteral("aa"));
        QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("1/3 处"));
        // The total stays the same and only the position moves on, from the first match to the
        // second.
        gridSearch(*view)->next();
        QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("2/3 处"));
        gridSearch(*view)->replace_all("aa", "b");
        QVERIFY(s.main.toasts().contains(QStringLiteral("替换完成，共替换了 3 处内容")));
        // Two matches became two letters, which confirms that the replacement counts matches in
        // the same way as the search.
        QCOMPARE(view->segments()[0].text, QStringLiteral("bb"));
        // The count is taken again after the replacement. The bar still searches for "aa", which
        // no longer occurs, so it shows zero of zero.
        QCOMPARE(view->findChild<TableSearchBar *>()->lbl_count->text(), QStringLiteral("0/0 处"));
        gridSearch(*view)->toggle();
        QVERIFY(!view->findChild<TableSearchBar *>()->isVisible());
    }
};

// The macro supplies main() with a Qt application for the widgets. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDubView)
#include "tst_dubview.moc"
