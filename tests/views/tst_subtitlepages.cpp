// The four tool pages of the subtitle section as the section opens them: the refusals of
// init_iteminfo, the header, the play bar for the draft's audio and the loading of stored drafts.
#include "views/subtitlepagefixture.h"

#include "bus/subtitlesbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/subtablewidget.h"
#include "server/engine/asrthread.h"
#include "server/steps/subtitlesavestep.h"
#include "server/steps/transcribestep.h"
#include "support/fakemediaplayer.h"
#include "utils/records/draftfiles.h"
#include "utils/records/subtitlesplit.h"
#include "views/subtitles/mediaalignview.h"
#include "views/subtitles/mediaasrview.h"
#include "views/subtitles/mediatoalign.h"
#include "views/subtitles/mediatosrt.h"
#include "views/subtitles/mediatotxt.h"
#include "views/subtitles/mediatxtview.h"
#include "views/subtitles/srttotrans.h"
#include "views/subtitles/subtitlesview.h"
#include "views/subtitles/transsubtitletable.h"

#include "kit/label.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"
#include "multimedia/simplemediaplaybar.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStackedLayout>

using namespace pagefixture;
using asrviewfixture::readFile;
using asrviewfixture::srtOf;
using asrviewfixture::writeFile;
using testsupport::formPart;

namespace {

// The values serve as indices into kFlowNames, kTitles and the page list of
// sectionOpensEachToolsPage, so a new or moved value needs the same change in those lists. Being
// unscoped, the enum converts to int without a cast for the data columns; the tests turn it back
// with Tool(tool).
enum Tool { Trans, Srt, Txt, Align };

// In the order of Tool: kFlowNames[Srt] is "media_to_srt". The names also label the data rows, so
// a failing row tells which tool it ran for.
const QStringList kFlowNames{"srt_to_trans", "media_to_srt", "media_to_txt", "media_to_align"};
const QStringList kTitles{"字幕翻译", "音视频转字幕", "音视频转文本", "文稿匹配字幕"};

// Builds the page without loading anything; the caller still has to call init_iteminfo, which lets
// refusesMissingDrafts look at what that call returns. The caller owns the page, and the tests
// declare it after their PageSession, so it is destroyed before the window it was given as parent.
std::unique_ptr<SubtitleFlowPage> makePage(Tool tool, QWidget *parent, const QVariantMap &record)
{
    switch (tool) {
    case Trans: return std::make_unique<SrtToTrans>(parent, record);
    case Srt: return std::make_unique<MediaToSrt>(parent, record);
    case Txt: return std::make_unique<MediaToTxt>(parent, record);
    case Align: return std::make_unique<MediaToAlign>(parent, record);
    }
    // The four values return inside the switch, so this is reached just for a number cast to Tool
    // that has no enumerator. The switch has no default, which lets compilers warn when a new
    // value is left out.
    return nullptr;
}

// Searches the page's whole widget tree by object name. A missing label gives an empty string, so
// a comparison with the expected text fails with a readable message instead of crashing on a null
// pointer.
QString headerText(const QWidget &page, const char *name)
{
    const auto *label = page.findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

}  // namespace

// Each test builds its own PageSession, stores a draft through it and reads questions and messages
// back from s.sink and s.main. What outlives a test is global: the media player factory, set once
// for the whole run, and appglobal.shuyukulist, which the tests that fill it clear again at their
// end. A spy on subtitlesBus has to be created before the action it watches, because it records
// nothing emitted earlier.
class TestSubtitlePages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Has to be in place before the first page creates its play bar; from then on a new bar
        // gets the fake player, and the tests need no audio device or real media file.
        kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
    }
    // An empty function takes the place of the lambda, so the fake is no longer handed out after
    // the last test.
    void cleanupTestCase() { kit::setMediaPlayerFactory({}); }

    // The section opens each tool's drafts in that tool's page.
    void sectionOpensEachToolsPage()
    {
        PageSession s;
        SubtitlesView section(&s.main.window);
        // Listed in the order of Tool, since the loop reads pages[tool]. Comparing meta objects
        // demands the exact class, where a qobject_cast would also accept a subclass.
        const QList<const QMetaObject *> pages{&SrtToTrans::staticMetaObject, &MediaToSrt::staticMetaObject,
                                               &MediaToTxt::staticMetaObject, &MediaToAlign::staticMetaObject};
        for (const Tool tool : {Trans, Srt, Txt, Align}) {
            const Draft draft = storeDraft(s.tmp.path(), kFlowNames[tool], kTitles[tool]);
            // Nothing is waited for after the signal, so the section has to create and show the
            // page before emit returns.
            emit subtitlesBus.opentoedit(draft.record);
            // Checked before the next line dereferences it; the flow name in the message tells
            // which round of the loop failed.
            QVERIFY2(section.workflow_page, qPrintable(kFlowNames[tool]));
            QCOMPARE(section.workflow_page->metaObject(), pages[tool]);
            QCOMPARE(section.stacked_layout->currentWidget(), section.workflow_page.data());
            // Goes home before the next draft is opened, so the next round does not start with the
            // previous tool's page in front.
            section.go_to_home();
        }
        // Checked once after the loop: the count covers the four openings and the four ways home,
        // none of which may raise a question.
        QCOMPARE(s.sink.runs, 0);
    }

    void refusesMissingDrafts_data()
    {
        // Two rows for each of the four tools, eight in all, such as "srt_to_trans, no vid". The
        // tool travels as an int and is cast back in the test.
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("message");
        for (const Tool tool : {Trans, Srt, Txt, Align}) {
            QTest::addRow("%s, no vid", qPrintable(kFlowNames[tool])) << int(tool) << false
                                                                       << "数据不存在，错误码：db-00001";
            QTest::addRow("%s, deleted", qPrintable(kFlowNames[tool])) << int(tool) << true
                                                                        << "数据不存在，错误码：db-00002";
        }
    }
    void refusesMissingDrafts()
    {
        QFETCH(int, tool);
        QFETCH(bool, deleted);
        QFETCH(QString, message);
        PageSession s;
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[tool], kTitles[tool]);
        // The row is deleted in both cases; they differ just in the id passed to init_iteminfo. An
        // empty id must be refused with db-00001, and the id of the deleted draft, looked up and
        // not found, with db-00002. The page can still be built because draft.record is a copy
        // held in memory.
        QVERIFY(DbDatabse().delete_subtitle(draft.vid));
        const auto page = makePage(Tool(tool), &s.main.window, draft.record);
        QVERIFY(!page->init_iteminfo(deleted ? draft.vid : QString()));
        QCOMPARE(s.sink.runs, 1);
        QCOMPARE(s.sink.content, message);
        // Loading starts 300 ms after a successful init_iteminfo. Waiting 700 ms gives a wrongly
        // scheduled load time to run and create the play bar or the editor that the next checks
        // would then find.
        QTest::qWait(700);  // nothing was scheduled either
        QVERIFY(!page->audiobar);
        if (auto *trans = qobject_cast<SrtToTrans *>(page.get()))
            QVERIFY(!trans->SubtitleTable);
        // The header shows the record that was handed over.
        QCOMPARE(headerText(*page, "header_title"), kTitles[tool]);
    }

    // Each page keeps the record read back and shows what the draft folder holds, 300 ms later.
    void mediaToSrtLoadsTheStoredResult()
    {
        PageSession s;
        // selectid2 and selectid3 hold the options of the transcription panel: the 3 must come
        // back as the index of ComboBox_2 and the 1 as a checked CheckBox_2 further down.
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Srt], kTitles[Srt], {}, {.selectid2 = 3, .selectid3 = 1});
        writeFile(QDir(draft.draftdir).filePath(draftfiles::asr_subtitle), srtOf({"first", "second", "third"}));
        // Both spies are set up before the page opens, since the row count is reported while the
        // draft loads, and a write caused by restoring the options would come during opening too.
        QSignalSpy counts(&subtitlesBus, &SectionSignalBus::upsrtcount);
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        const auto page = open<MediaToSrt>(s.main, draft);
        QCOMPARE(page->objectName(), QStringLiteral("MediaToSrt"));
        QCOMPARE(headerText(*page, "header_title"), QStringLiteral("音视频转字幕"));
        QCOMPARE(headerText(*page, "header_file_text"), draft.record.value("file_path").toString());
        QVERIFY(page->audiobar);
        QCOMPARE(page->audiobar->height(), 40);
        QVERIFY(page->audiobar->isVisible());
        QVERIFY2(page->audiobar->width() >= 260, qPrintable(QString::number(page->audiobar->width())));
        // At the right end of the header card.
        QVERIFY(page->audiobar->geometry().right() > page->width() - 80);
        QCOMPARE(page->audiobar->parentWidget()->objectName(), QStringLiteral("CardWidget_header"));
        QCOMPARE(page->audiobar->player->source(), QUrl::fromLocalFile(draft.record.value("audio_path").toString()));
        // The view has to use the very bar in the header, not one of its own; the comparison is of
        // pointers.
        QCOMPARE(page->_MediaAsrView->play_bar(), page->audiobar);

        MediaAsrView &view = *page->_MediaAsrView;
        QCOMPARE(view.objectName(), QStringLiteral("_MediaAsrView"));
        QCOMPARE(view.transcription_panel()->PushButton_5->text(), QStringLiteral("停止转写"));
        QCOMPARE(view.transcription_panel()->step().run_title, QStringLiteral("转写字幕"));
        QCOMPARE(view.transcription_panel()->ComboBox_2->currentIndex(), 3);
        QVERIFY(view.transcription_panel()->CheckBox_2->isChecked());
        // The rows arrive asynchronously, so they are waited for. Three cues in the file give
        // three rows, and the same 3 is then expected in the single upsrtcount signal.
        QTRY_COMPARE_WITH_TIMEOUT(view.subtitle_table()->rowCount(), 3, 3000);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(counts.first(), (QVariantList{draft.vid, 3}));
        QCOMPARE(stored.size(), 0);  // restoring the options stores nothing
        QCOMPARE(page->item.value("flow_name").toString(), QStringLiteral("media_to_srt"));
    }

    // These drafts have no result file in their folder, which is what leads to the placeholder.
    // Each row pairs a tool with the text its view must show.
    void newMediaDraftShowsItsPlaceholder_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("description");
        QTest::newRow("media_to_srt") << int(Srt) << "请先转写字幕";
        QTest::newRow("media_to_txt") << int(Txt) << "请先转写文本";
        QTest::newRow("media_to_align") << int(Align) << "请先\"添加/编辑文稿\"然后开始匹配对齐字幕吧";
    }
    void newMediaDraftShowsItsPlaceholder()
    {
        QFETCH(int, tool);
        QFETCH(QString, description);
        PageSession s;
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[tool], kTitles[tool]);
        auto page = makePage(Tool(tool), &s.main.window, draft.record);
        QVERIFY(page->init_iteminfo(draft.vid));
        // isVisible is true just when the widget's ancestors are shown as well, so without this
        // the wait below would time out.
        page->show();
        // Looked up by the base class AsrView, which lets one test body serve the three media
        // pages although each holds a view of its own type.
        auto *view = page->findChild<AsrView *>();
        QTRY_VERIFY_WITH_TIMEOUT(view->empty_view()->desc->isVisible(), 2000);
        QCOMPARE(view->empty_view()->desc->text(), description);
        // isHidden looks at the widget's own hidden state, not at its ancestors', so this proves
        // the table card itself was hidden.
        QVERIFY(formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden());
    }

    void draftWithoutAudioHasNoPlayBar()
    {
        PageSession s;
        // The empty audio_path replaces the one storeDraft would put into the record. Without
        // audio there is neither a bar in the header nor a play button on the hovered row.
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Align], kTitles[Align], {{"audio_path", QString()}});
        const auto page = open<MediaToAlign>(s.main, draft);
        QVERIFY(!page->audiobar);
        QVERIFY(page->_MediaAlignView->subtitle_table()->hover_widget->btn_play->isHidden());
    }

    void backGoesHomeWhenIdle_data()
    {
        QTest::addColumn<int>("tool");
        for (const Tool tool : {Trans, Srt, Txt, Align})
            QTest::newRow(qPrintable(kFlowNames[tool])) << int(tool);
    }
    void backGoesHomeWhenIdle()
    {
        QFETCH(int, tool);
        PageSession s;
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[tool], kTitles[tool]);
        auto page = makePage(Tool(tool), &s.main.window, draft.record);
        QVERIFY(page->init_iteminfo(draft.vid));
        // Longer than the 300 ms the pages wait before loading, so the click comes after that
        // point and not while the load is still scheduled.
        QTest::qWait(400);
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        // The click runs its handlers before it returns, so the home signal can be counted on the
        // next line without waiting.
        page->findChild<QPushButton *>(QStringLiteral("header_back_button"))->click();
        QCOMPARE(home.size(), 1);
        QCOMPARE(s.sink.runs, 0);  // nothing to ask
    }

    // The translation page's editor is built from the stored record: its choices come back and
    // storing them again is not asked for.
    void translationDraftRestoresItsChoices()
    {
        PageSession s;
        // Position 0 is the "none" entry with empty content. Just the middle entry has an id,
        // which makes the two ways of storing a choice, by position and by id, both show up below.
        appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}},
                                 QVariantMap{{"id", 4}, {"title", "电影"}, {"content", "Neo=尼奥"}},
                                 QVariantMap{{"title", "游戏"}, {"content", "HP=生命值"}}};
        // A stored selectid1 that is not negative is read as a position: 2 picks the third entry,
        // "游戏", whose content is "HP=生命值". selectid 5 is the index of the target language.
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {}, {.selectid = 5, .selectid1 = 2});
        // Created before the page opens, so that filling the boxes from the record would be caught
        // if it were mistaken for a choice by the user.
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        const auto page = open<SrtToTrans>(s.main, draft);
        TransSubtitleTable &table = *page->SubtitleTable;
        QCOMPARE(table.objectName(), QStringLiteral("SrtToTrans-View"));
        QCOMPARE(table.translation_panel()->ComboBox_9->currentIndex(), 5);
        QCOMPARE(table.translation_panel()->ComboBox_12->currentText(), QStringLiteral("游戏"));
        QVERIFY(!table.translation_panel()->ComboBox_12->isHidden());
        QCOMPARE(table.translation_panel()->glossary(), QStringLiteral("HP=生命值"));
        QCOMPARE(stored.size(), 0);
        QVERIFY(!page->audiobar);

        // Three changes by hand, three writes. Language 7 is stored as its index. Glossary 1 has
        // the id 4 and is stored as -4, the sign telling an id from a position. Glossary 0 has no
        // id and is stored as plain 0.
        table.translation_panel()->ComboBox_9->setCurrentIndex(7);
        table.translation_panel()->ComboBox_12->setCurrentIndex(1);
        QCOMPARE(table.translation_panel()->glossary(), QStringLiteral("Neo=尼奥"));
        table.translation_panel()->ComboBox_12->setCurrentIndex(0);
        QCOMPARE(table.translation_panel()->glossary(), QString());
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0), (QVariantList{draft.vid, "selectid", 7}));
        QCOMPARE(stored.at(1), (QVariantList{draft.vid, "selectid1", qint64(-4)}));  // by id
        QCOMPARE(stored.at(2), (QVariantList{draft.vid, "selectid1", 0}));
        // The list is global; left filled, it would offer these glossaries to the tests that
        // follow.
        appglobal.shuyukulist.clear();
    }

    void translationDraftWithADeletedGlossaryShowsNone()
    {
        PageSession s;
        appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}}};
        // Position 4 does not exist in a list of one entry, so the choice has to fall back to "无"
        // with an empty glossary rather than leave the box without a selection.
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {}, {.selectid1 = 4});
        const auto page = open<SrtToTrans>(s.main, draft);
        QCOMPARE(page->SubtitleTable->translation_panel()->ComboBox_12->currentText(), QStringLiteral("无"));
        QCOMPARE(page->SubtitleTable->translation_panel()->glossary(), QString());
        appglobal.shuyukulist.clear();
    }

    // The working copy is what a reopening shows; without it the draft's own subtitle file.
    void translationDraftOpensItsWorkingCopy_data()
    {
        QTest::addColumn<bool>("working");
        QTest::newRow("working copy") << true;
        QTest::newRow("source only") << false;
    }
    void translationDraftOpensItsWorkingCopy()
    {
        QFETCH(bool, working);
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("movie.srt"));
        writeFile(source, srtOf({"Hello", "World"}));
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {{"file_path", source}});
        // In the working copy the translation stands above the source: "世界\nWorld" must put "世界"
        // into column 3 and "World" into column 2.
        if (working)
            writeFile(QDir(draft.draftdir).filePath(draftfiles::trans_srt), srtOf({"你好\nHello", "世界\nWorld"}));
        const auto page = open<SrtToTrans>(s.main, draft);
        SubtitleTable &table = *page->SubtitleTable;
        QTRY_COMPARE_WITH_TIMEOUT(table.grid()->rowCount(), 2, 3000);
        QCOMPARE(table.reads_working_copy(), working);
        QCOMPARE(table.translated_before(), working);
        QCOMPARE(table.grid()->item(1, 2)->text(), QStringLiteral("World"));
        // A row without a translation may have no item in column 3 at all, so a null item counts
        // as empty text.
        const QTableWidgetItem *translation = table.grid()->item(1, 3);
        QCOMPARE(translation ? translation->text() : QString(), working ? QStringLiteral("世界") : QString());
    }

    // The user splits a row, edits one into two lines and clears the translations: reopened, the
    // draft shows the rows as the user left them, every translation empty, never the source file's.
    void clearingTranslationsKeepsTheRowsAsLeft()
    {
        namespace split = records::subtitle_split;
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("movie.srt"));
        writeFile(source, srtOf({"Hello", "World"}));
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {{"file_path", source}});
        const QString working = QDir(draft.draftdir).filePath(draftfiles::trans_srt);
        writeFile(working, srtOf({"你好\nHello", "世界\nWorld"}));
        auto page = open<SrtToTrans>(s.main, draft);
        SubTableWidget &grid = *page->SubtitleTable->grid();
        QTRY_COMPARE_WITH_TIMEOUT(grid.rowCount(), 2, 3000);
        // The split applies to the hovered row, which is set by hand here since no mouse moves.
        // Row 1, "World", becomes "Wor" from 2000 to 2450 ms and "ld" from 2450 to 2900 ms, so the
        // table grows from two rows to three.
        grid.hover_widget->current_row = 1;
        grid._up_cut_data(split::result(split::line(QStringLiteral("Wor"), QStringLiteral("世"), 2000, 2450),
                                        split::line(QStringLiteral("ld"), QStringLiteral("界"), 2450, 2900)));
        grid.item(0, 2)->setText(QStringLiteral("Hello\nthere"));
        QCOMPARE(grid.rowCount(), 3);

        // The answer has to be set before the click, because the question is asked and answered
        // while click() runs.
        s.sink.answer = 0;  // cancelled: nothing changes
        page->SubtitleTable->translation_panel()->PushButton_16->click();
        QCOMPARE(s.sink.content, QStringLiteral("确定要清空所有译文吗？"));
        QCOMPARE(grid.item(0, 3)->text(), QStringLiteral("你好"));

        s.sink.answer = 1;
        s.main.clearToasts();
        // Started after the edits and the cancelled attempt, so the status 0 searched for below
        // can come just from the confirmed clearing.
        QSignalSpy stored(&subtitlesBus, &SectionSignalBus::up_home_dbdata);
        page->SubtitleTable->translation_panel()->PushButton_16->click();
        QCOMPARE(grid.item(0, 3)->text(), QString());
        QCOMPARE(s.main.toasts(), QStringList{QStringLiteral("已成功清空所有译文")});
        auto *saves = page->SubtitleTable->findChild<SubtitleSaveStep *>();
        // Saving goes on after the cells are empty. A queued save and one being written are
        // separate states, and both must be over before the files are compared and the draft is
        // reopened.
        QTRY_VERIFY(!saves->pending() && !saves->running());
        // No translation is left: the draft's row no longer says "已完成".
        QVERIFY(stored.contains(QVariantList{draft.vid, "status", 0}));
        // Edits and clearing go to the draft's working copy; the file the user chose keeps its
        // content byte for byte.
        QCOMPARE(readFile(source), srtOf({"Hello", "World"}));

        // Destroys the first page, so the rows checked below can come just from disk. The
        // reference grid dangles from here on.
        page.reset();
        const auto again = open<SrtToTrans>(s.main, draft);
        SubTableWidget &reopened = *again->SubtitleTable->grid();
        // Three rows already show that the source file was not read, as it holds two.
        QTRY_COMPARE_WITH_TIMEOUT(reopened.rowCount(), 3, 3000);
        QVERIFY(again->SubtitleTable->reads_working_copy());
        QCOMPARE(reopened.item(0, 2)->text(), QStringLiteral("Hello\nthere"));
        QCOMPARE(reopened.item(1, 2)->text(), QStringLiteral("Wor"));
        QCOMPARE(reopened.item(2, 2)->text(), QStringLiteral("ld"));
        // Column 0 is the start time: the second half of the split begins at 2450 ms, so the cut
        // survived the round trip.
        QCOMPARE(reopened.item(2, 0)->text(), QStringLiteral("00:00:02,450"));
        for (int r = 0; r < 3; ++r) {
            const QTableWidgetItem *translation = reopened.item(r, 3);
            QCOMPARE(translation ? translation->text() : QString(), QString());
        }
    }

    // Two cells edited within a second, then cleared: the first write is under way and the second
    // waits for its second. Neither may land after the clear and bring the translations back.
    void clearingSettlesTheQueuedSaves()
    {
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("movie.srt"));
        writeFile(source, srtOf({"Hello", "World"}));
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {{"file_path", source}});
        const QString working = QDir(draft.draftdir).filePath(draftfiles::trans_srt);
        const QString rowList = QDir(draft.draftdir).filePath(draftfiles::trans_rows);
        writeFile(working, srtOf({"你好\nHello", "世界\nWorld"}));
        auto page = open<SrtToTrans>(s.main, draft);
        SubTableWidget &grid = *page->SubtitleTable->grid();
        QTRY_COMPARE_WITH_TIMEOUT(grid.rowCount(), 2, 3000);
        auto *saves = page->SubtitleTable->findChild<SubtitleSaveStep *>();
        QVERIFY(saves);

        grid.item(0, 3)->setText(QStringLiteral("你好呀"));
        grid.item(1, 3)->setText(QStringLiteral("世界呀"));
        // Makes sure a save really is queued when the clearing starts; otherwise the test would
        // pass without touching the case it is about.
        QVERIFY(saves->pending());
        s.sink.answer = 1;
        page->SubtitleTable->translation_panel()->PushButton_16->click();
        QCOMPARE(grid.item(1, 3)->text(), QString());
        QTRY_VERIFY(!saves->pending() && !saves->running());
        QVERIFY(QFileInfo::exists(working));
        // The row list is kept beside the working copy, and clearing must leave both files in
        // place for the next opening.
        QVERIFY(QFileInfo::exists(rowList));

        page.reset();
        const auto again = open<SrtToTrans>(s.main, draft);
        SubTableWidget &reopened = *again->SubtitleTable->grid();
        QTRY_COMPARE_WITH_TIMEOUT(reopened.rowCount(), 2, 3000);
        // The empty cells below would prove little alone: the source file has no translations
        // either, so a page that fell back to it would look the same.
        QVERIFY(again->SubtitleTable->reads_working_copy());
        for (int r = 0; r < 2; ++r) {
            const QTableWidgetItem *translation = reopened.item(r, 3);
            QCOMPARE(translation ? translation->text() : QString(), QString());
        }
    }

    // A draft whose subtitle file cannot be read (damaged since, say) stops loading and says so.
    void unreadableFileEndsTheLoading()
    {
        PageSession s;
        const QString source = s.tmp.filePath(QStringLiteral("damaged.srt"));
        // From a fixed seed: some draws read as a legacy text.
        QRandomGenerator draw(20261228);
        // 2048 bytes with 0xff at indices 0, 5, 10 and so on, and drawn values from 0 to 255
        // between them. The byte 0xff cannot occur in valid UTF-8, so that reading is ruled out
        // whatever is drawn.
        QByteArray noise(2048, '\0');
        for (qsizetype i = 0; i < noise.size(); ++i)
            noise[i] = char(i % 5 == 0 ? 0xff : draw.bounded(256));
        writeFile(source, noise);
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans], {{"file_path", source}});
        const auto page = open<SrtToTrans>(s.main, draft);
        ::EmptyView &empty = *page->SubtitleTable->findChild<::EmptyView *>();
        // Right after opening, the loading sign must be up; otherwise its absence later would not
        // show that the failure took it down.
        QVERIFY(empty.loading->isVisible());
        const QString failed = QStringLiteral("无法识别字幕文件的编码，请将文件另存为 UTF-8 编码后重试。");
        // The message is the sign that reading has ended, so it is waited for first and the view
        // is examined afterwards. The same text has to remain in the view's description once the
        // dialog is gone.
        QTRY_COMPARE_WITH_TIMEOUT(s.sink.content, failed, 3000);
        QVERIFY(!empty.loading->isVisible());
        QVERIFY(empty.desc->isVisible());
        QCOMPARE(empty.desc->text(), failed);
        QVERIFY(page->SubtitleTable->findChild<kit::CardWidget *>(QStringLiteral("CardWidget_tables"))->isHidden());
    }

    // A crafted record naming a folder outside the draft root: clearing removes nothing there.
    void clearingLeavesAFileOutsideTheDraftRoot()
    {
        PageSession s;
        QTemporaryDir outside(testsupport::testHome() + QStringLiteral("/outsideXXXXXX"));
        const QString source = s.tmp.filePath(QStringLiteral("movie.srt"));
        writeFile(source, srtOf({"Hello", "World"}));
        const QString theirs = QDir(outside.path()).filePath(draftfiles::trans_srt);
        writeFile(theirs, srtOf({"你好\nHello", "世界\nWorld"}));
        // The draftdir given here replaces the folder storeDraft made, so the file at theirs lies
        // exactly where the draft's working copy would be.
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Trans], kTitles[Trans],
                                       {{"file_path", source}, {"draftdir", outside.path()}});
        auto page = open<SrtToTrans>(s.main, draft);
        // Both files hold two cues, so this wait just tells that loading is over, not which file
        // was read.
        QTRY_COMPARE_WITH_TIMEOUT(page->SubtitleTable->grid()->rowCount(), 2, 3000);
        s.sink.answer = 1;
        page->SubtitleTable->translation_panel()->PushButton_16->click();
        QCOMPARE(page->SubtitleTable->grid()->item(0, 3)->text(), QString());
        // (The section never opens such a record; this is the delete's own confinement.)
        QVERIFY(QFileInfo::exists(theirs));
    }

    void alignmentDraftReadsItsScript()
    {
        PageSession s;
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Align], kTitles[Align]);
        // Written before the page opens, because the script is compared straight after opening,
        // without a wait.
        writeFile(QDir(draft.draftdir).filePath(draftfiles::align_text), QStringLiteral("大家好，欢迎收看。").toUtf8());
        const auto page = open<MediaToAlign>(s.main, draft);
        MediaAlignView &view = *page->_MediaAlignView;
        QCOMPARE(view.script(), QStringLiteral("大家好，欢迎收看。"));
        QCOMPARE(view.script_button()->text(), QStringLiteral("编辑文稿"));
        QVERIFY(!formPart<QFrame>(view, "frame")->isHidden());
        QCOMPARE(view.transcription_panel()->PrimaryPushButton->text(), QStringLiteral("开始匹配"));

        // The script button shows the script; a confirmed one is stored trimmed.
        s.dialogs.typed = QStringLiteral("\n  大家好，欢迎收看本期节目。  \n");
        // The fake dialog answers at once with s.dialogs.typed and keeps what it was opened with
        // in textConfig, so both the offered text and the stored result can be checked when
        // click() returns.
        view.script_button()->click();
        QCOMPARE(s.dialogs.textConfig.value("content").toString(), QStringLiteral("大家好，欢迎收看。"));
        QCOMPARE(s.dialogs.textConfig.value("title").toString(), QStringLiteral("待对齐的文稿"));
        QCOMPARE(QString::fromUtf8(readFile(view.script_file())), QStringLiteral("大家好，欢迎收看本期节目。"));
        // No value at all stands for a cancelled dialog, which differs from confirming an empty
        // text.
        s.dialogs.typed.reset();  // cancelled: the file stays
        view.script_button()->click();
        QCOMPARE(QString::fromUtf8(readFile(view.script_file())), QStringLiteral("大家好，欢迎收看本期节目。"));
    }

    void textDraftLoadsItsTranscript()
    {
        PageSession s;
        const Draft draft = storeDraft(s.tmp.path(), kFlowNames[Txt], kTitles[Txt]);
        // Written with CRLF line ends, which the editor turns into "\n"; hence the different text
        // expected below.
        writeFile(QDir(draft.draftdir).filePath(draftfiles::txt_subtitle), "第一行\r\n第二行\r\n");
        const auto page = open<MediaToTxt>(s.main, draft);
        MediaTxtView &view = *page->_MediaTxtView;
        QVERIFY(formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden());
        QVERIFY(formPart<QFrame>(view, "frame_3")->isHidden());
        QCOMPARE(formPart<kit::PushButton>(view, "PushButton_11")->text(), QStringLiteral("保存"));
        QTRY_VERIFY_WITH_TIMEOUT(view.text_editor()->isVisible(), 2000);
        QCOMPARE(view.text_editor()->toPlainText(), QStringLiteral("第一行\n第二行\n"));
        // saved_text must hold the text as the editor gives it back, not as the file had it.
        // Compared with the CRLF form, an untouched transcript would count as edited, and going
        // back would ask about saving.
        QCOMPARE(view.saved_text(), view.text_editor()->toPlainText());
        // Untouched, going back asks nothing.
        QSignalSpy home(&subtitlesBus, &SectionSignalBus::opentohome);
        page->on_backhome();
        QCOMPARE(s.sink.runs, 0);
        QCOMPARE(home.size(), 1);
    }
};

// Supplies main() with the application object that widgets need and runs the private slots in the
// order of their declaration. The moc include after it is required because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestSubtitlePages)
#include "tst_subtitlepages.moc"
