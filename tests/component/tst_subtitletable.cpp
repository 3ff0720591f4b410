/*
 * Drives the subtitle table page from outside: a fixture builds it inside a window, and the tests
 * act on its buttons, shortcuts and slots, then read back widget state, signals, toasts and the
 * working file. Widgets without an accessor are found by object name, so renaming one breaks the
 * lookup. Shown texts and item orders are compared literally. Settings and appglobal are shared by
 * the whole process, which is why a value that matters to the page is set before the Table is
 * built. Loading and autosaving finish later than the call that starts them, so their results are
 * polled for instead of read at once.
 */
#include "component/tables/gridsearch.h"
#include "bus/signalbus.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/tablesearchbar.h"
#include "subtitletablefixture.h"
#include "support/screenshot.h"
#include "utils/settings/regsettings.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/progressring.h"
#include "kit/roundmenu.h"
#include "kit/spinbox.h"
#include "kit/theme.h"

#include <QShortcut>
#include <QSignalSpy>

using tablefixture::formPart;
using tablefixture::Table;

namespace {

// Texts in menu order, so a comparison also pins the order in which the actions are offered.
QStringList actionTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out.append(a->text());
    return out;
}

// Reads the entries by index, so a missing, extra or moved entry shows up in one list comparison.
QStringList itemTexts(const kit::ComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// Has to run before a Table is built when a test wants the stored position to decide the initial
// selection.
void storeModel(qint64 position)
{
    RegWindowSettings.setValue(QString::fromLatin1(settingkeys::llm_model), position);
}

}  // namespace

// Qt Test runs the private slots as tests, except init and the functions ending in _data, which
// feed rows to the test of the same name.
class TestSubtitleTable : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a model
    // position stored by one case never preselects a model in the next.
    void init() { RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::llm_model)); }

    // Pins what a freshly built page looks like before any file is loaded: layout order, hidden
    // parts, default choices and flags.
    void setUpState()
    {
        // Set before the Table is built, since the batch size box is expected to start from it;
        // 120 is read back below both from the box and through batch_size().
        appglobal.trans_batch_size = 120;
        Table t;
        SubtitleTable &e = *t.table;
        QCOMPARE(e.objectName(), QStringLiteral("SubtitleEditView"));
        QCOMPARE(e.record().value("vid").toString(), QStringLiteral("vid-1"));
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->contentsMargins(), QMargins());
        // The order is fixed: the controls card, the search bar, the card with the table, then the
        // empty view. The bar and the table card start hidden, so at first the empty view follows
        // the controls directly.
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->count(), 4);
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->itemAt(0)->widget(), formPart<kit::CardWidget>(e, "CardWidget_3"));
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->itemAt(1)->widget(), &t.searchBar());
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->itemAt(2)->widget(), formPart<kit::CardWidget>(e, "CardWidget_tables"));
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout")->itemAt(3)->widget(), &t.emptyView());
        // isHidden() reports a widget that was itself hidden, not one whose window has yet to be
        // shown. The checks therefore work although this test never shows the window.
        QVERIFY(t.searchBar().isHidden());
        QVERIFY(formPart<kit::CardWidget>(e, "CardWidget_tables")->isHidden());
        QVERIFY(!t.emptyView().loading->isHidden());
        QVERIFY(e.translation_panel()->PushButton_17->isHidden());
        QVERIFY(e.translation_panel()->BodyLabel_15->isHidden() && e.translation_panel()->ComboBox_12->isHidden());
        QCOMPARE(e.translation_panel()->PrimaryPushButton_2->text(), QStringLiteral("开始翻译"));
        QCOMPARE(e.translation_panel()->CompactSpinBox_5->value(), 120);
        QCOMPARE(e.translation_panel()->batch_size(), 120);
        QVERIFY(e.translation_panel()->streaming());
        QVERIFY(!e.busy() && !e.translated_before() && !e.reads_working_copy());
        QVERIFY(!e.translation_panel()->step()->online_worker() && !e.translation_panel()->step()->local_worker());

        QCOMPARE(itemTexts(formPart<kit::ComboBox>(e, "ComboBox_2")), (QStringList{"译文在上", "原文在上", "仅译文", "仅原文"}));
        QCOMPARE(formPart<kit::ComboBox>(e, "ComboBox_2")->currentText(), QStringLiteral("译文在上"));
        QCOMPARE(e.translation_panel()->ComboBox_9->count(), language_data.langTitleList.size());
        QCOMPARE(e.translation_panel()->ComboBox_9->currentIndex(), 0);
        QCOMPARE(itemTexts(e.translation_panel()->ComboBox_10), (QStringList{"DeepSeek", "本地离线模型"}));
        // The model list belongs to the selected vendor. Index 0 is DeepSeek here, so its two
        // models are listed until the vendor changes further down.
        QCOMPARE(itemTexts(e.translation_panel()->ComboBox_11), (QStringList{"deepseek-chat", "deepseek-reasoner"}));
        QCOMPARE(actionTexts(formPart<kit::DropDownPushButton>(e, "DropDownPushButton")->menu()), (QStringList{"srt 格式", "vtt 格式", "txt 格式"}));
        QCOMPARE(actionTexts(formPart<kit::DropDownPushButton>(e, "DropDownPushButton_2")->menu()), (QStringList{"全部", "原文", "译文"}));
        // The cast also proves that both buttons carry a kit::RoundMenu; a plain QMenu would give
        // a null pointer here.
        for (const kit::DropDownPushButton *button : {formPart<kit::DropDownPushButton>(e, "DropDownPushButton"), formPart<kit::DropDownPushButton>(e, "DropDownPushButton_2")})
            QCOMPARE(qobject_cast<kit::RoundMenu *>(button->menu())->itemHeight(), 38);
        QVERIFY(t.shortcut(QKeySequence(QStringLiteral("Ctrl+F"))));
        QVERIFY(t.shortcut(QKeySequence(Qt::Key_Delete)));
        QCOMPARE(e.translation_panel()->prompt(), appglobal.llmconfig.value("trans_prompt").toString());

        // Another vendor offers its own models.
        e.translation_panel()->ComboBox_10->setCurrentIndex(1);
        QCOMPARE(itemTexts(e.translation_panel()->ComboBox_11), QStringList{QStringLiteral("翻译模型")});
        e.translation_panel()->CheckBox_5->setChecked(false);
        QVERIFY(!e.translation_panel()->streaming());
        // appglobal outlives this Table, so the 120 from the top would otherwise still stand in
        // the tests that follow.
        appglobal.trans_batch_size = 80;
    }

    // The export strip leads the run row and the search ends the choices row: two rows in all.
    void cardHasTwoRows()
    {
        Table t;
        SubtitleTable &e = *t.table;
        TranslationPanel &panel = *e.translation_panel();
        QCOMPARE(formPart<QVBoxLayout>(e, "verticalLayout_4")->count(), 1);
        QCOMPARE(panel.row_run->itemAt(0)->widget(), formPart<QFrame>(e, "frame_2"));
        QCOMPARE(panel.row_run->itemAt(1)->widget(), panel.frame_6);
        QCOMPARE(panel.row_models->itemAt(panel.row_models->count() - 1)->widget(), formPart<kit::TransparentToolButton>(e, "TransparentToolButton"));
        // The positions and heights below come from the layouts, which are only settled once the
        // window has been shown.
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        // Vertical centre of a widget in the coordinates of the controls card. Widgets of
        // different heights and parents become comparable: equal centres mean the same row, a
        // larger value means a lower row.
        const auto middle = [&e](const QWidget *w) { return w->mapTo(formPart<kit::CardWidget>(e, "CardWidget_3"), w->rect().center()).y(); };
        QCOMPARE(middle(formPart<kit::TransparentToolButton>(e, "TransparentToolButton")), middle(panel.ComboBox_9));
        QCOMPARE(middle(formPart<kit::ComboBox>(e, "ComboBox_2")), middle(panel.PrimaryPushButton_2));
        QVERIFY(middle(formPart<kit::ComboBox>(e, "ComboBox_2")) > middle(panel.ComboBox_9));
        // The limit grows with the combo box height, which depends on style and font. A combo box
        // 30 pixels high gives 2 * 30 + 46 + 24 = 130 as the height the card must stay below.
        QVERIFY(formPart<kit::CardWidget>(e, "CardWidget_3")->height() < 2 * formPart<kit::ComboBox>(e, "ComboBox_2")->height() + 46 + 24);
    }

    // One stored position that fits the two DeepSeek models and one that does not; the latter
    // falls back to the first model.
    void storedModel_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("second model") << qint64(1) << 1;
        QTest::newRow("outside the list") << qint64(5) << 0;
    }
    void storedModel()
    {
        QFETCH(qint64, stored);
        QFETCH(int, selected);
        // Stored before the Table is built, because the panel picks its model from the setting
        // while it is being set up.
        storeModel(stored);
        Table t;
        QCOMPARE(t.table->translation_panel()->ComboBox_11->currentIndex(), selected);
        // Restoring wrote nothing back.
        QCOMPARE(RegWindowSettings.getValue(QString::fromLatin1(settingkeys::llm_model)).toLongLong(), stored);
        // Takes the index that is not selected, so the selection really changes. In the row with 5
        // stored, index 0 is shown, 1 is chosen, and 1 replaces the 5 in the settings.
        t.table->translation_panel()->ComboBox_11->setCurrentIndex(selected == 0 ? 1 : 0);
        QCOMPARE(RegWindowSettings.getValue(QString::fromLatin1(settingkeys::llm_model)).toLongLong(),
                 qint64(selected == 0 ? 1 : 0));
    }

    // Opening a record happens in two stages: the caption, the record and the button text change
    // at once, while the rows arrive later and swap the empty view for the table.
    void openingARecord()
    {
        Table t;
        QSignalSpy caption(t.table.get(), &SubtitleTable::CaptionLabelBus);
        QSignalSpy count(t.table.get(), &SubtitleTable::upsrt_count);
        const QString path = testsupport::writeFixture(t.dir.path(), "a.srt", tablefixture::srtText(3));
        // A text left over from an earlier run, so that the reset to the start text can be seen.
        t.table->translation_panel()->PrimaryPushButton_2->setText(QStringLiteral("继续"));
        t.table->init_subitem({{"vid", "other"}, {"file_path", path}});
        QCOMPARE(caption.size(), 1);
        QCOMPARE(caption.first().first().toString(), path);
        QCOMPARE(t.table->record().value("vid").toString(), QStringLiteral("other"));
        QCOMPARE(t.table->translation_panel()->PrimaryPushButton_2->text(), QStringLiteral("开始翻译"));
        // Lets the event loop run for a while to show that the load is still pending; the table
        // card must not appear before there are rows.
        QTest::qWait(150);
        QVERIFY(formPart<kit::CardWidget>(*t.table, "CardWidget_tables")->isHidden());
        QTRY_COMPARE(count.size(), 1);
        // The signal carries the id the table was built with and the number of rows, 3 for the
        // three cues of the fixture file.
        QCOMPARE(count.first(), (QVariantList{QStringLiteral("vid-1"), 3}));
        QVERIFY(!formPart<kit::CardWidget>(*t.table, "CardWidget_tables")->isHidden());
        QVERIFY(t.emptyView().isHidden());
        // The first row is selected by a later step, so it is polled for as well.
        QTRY_COMPARE(t.grid().currentRow(), 0);
    }

    // Despite their names, _hide_fanyibutton() puts the page into the busy state and
    // _show_fanyibutton() takes it out again. Both must tolerate a call that changes nothing.
    void busyAndIdle()
    {
        Table t;
        t.load(tablefixture::srtText(4));
        // Created after the load, so the spy records only what the calls below send.
        QSignalSpy taskbar(&signalBus, &MainSignalBus::taskbarProgress);
        SubtitleTable &e = *t.table;
        e._show_fanyibutton();  // never busy: no overlay to hide
        QVERIFY(taskbar.isEmpty());  // the run's end resets the taskbar, in the panel
        QVERIFY(!t.overlay());

        e._hide_fanyibutton();
        LoadtextWidget *overlay = t.overlay();
        // Going busy twice must reuse the overlay. A second one would stay on top of the table
        // after the first is hidden.
        e._hide_fanyibutton();
        QCOMPARE(t.overlay(), overlay);
        QCOMPARE(formPart<kit::CardWidget>(e, "CardWidget_tables")->findChildren<LoadtextWidget *>().size(), 1);
        QCOMPARE(overlay->BodyLabel->text(), QStringLiteral("正在翻译"));
        QVERIFY(e.busy());
        QVERIFY(!formPart<QFrame>(e, "frame_2")->isEnabled() && !formPart<kit::TransparentToolButton>(e, "TransparentToolButton")->isEnabled());
        // Results land by row number: no row may move while busy.
        QVERIFY(!e.grid()->hover_widget->btn_delete->isEnabled());
        QVERIFY(!e.grid()->hover_widget->btn_cut->isEnabled());
        // Deleting is blocked by key as well as by button, while searching stays available because
        // it moves no rows.
        QVERIFY(!t.shortcut(QKeySequence(Qt::Key_Delete))->isEnabled());
        QVERIFY(t.shortcut(QKeySequence(QStringLiteral("Ctrl+F")))->isEnabled());
        // Emits the signal directly, so the connected slot runs without a key press or keyboard
        // focus.
        t.shortcut(QKeySequence(QStringLiteral("Ctrl+F")))->activated();
        QVERIFY(!t.searchBar().isHidden());

        e._show_fanyibutton();
        QVERIFY(!e.busy());
        QVERIFY(formPart<QFrame>(e, "frame_2")->isEnabled() && formPart<kit::TransparentToolButton>(e, "TransparentToolButton")->isEnabled());
        // The overlay pointer is still used here: going idle hides the widget and does not delete
        // it.
        QVERIFY(overlay->isHidden());
        QVERIFY(e.grid()->hover_widget->btn_delete->isEnabled());
        QVERIFY(e.grid()->hover_widget->btn_cut->isEnabled());
        QVERIFY(t.shortcut(QKeySequence(Qt::Key_Delete))->isEnabled());
    }

    // Search through the page's own wiring; replacements reach the working file.
    void searchBarCounterAndAutosave()
    {
        Table t;
        t.load(tablefixture::srtText(3));
        SubtitleTable &e = *t.table;
        t.window.show();
        // Keyboard focus and the simulated keys need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        // With the file gone, its later content can only come from a save caused by the
        // replacement.
        QFile::remove(t.workingFile);
        t.takeToasts();

        formPart<kit::TransparentToolButton>(e, "TransparentToolButton")->click();
        QVERIFY(!t.searchBar().isHidden());
        QCOMPARE(QApplication::focusWidget(), t.searchBar().search_input);
        QTest::keyClicks(t.searchBar().search_input, QStringLiteral("line"));
        // The counter shows the current match and the total. Typing selects the first of the
        // three, one per row.
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("1/3 处"));
        // Stepping wraps at both ends: back from 1 leads to 3, which is row 2 of the grid, and
        // forward from 3 leads to 1 again.
        QTest::mouseClick(t.searchBar().btn_prev, Qt::LeftButton);
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("3/3 处"));
        QCOMPARE(e.grid()->currentRow(), 2);
        QTest::mouseClick(t.searchBar().btn_next, Qt::LeftButton);
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("1/3 处"));

        // The C++ literal stands for $1\row. It must land in the cell as typed, with neither the
        // $1 taken as a capture group nor the backslash as an escape.
        t.searchBar().replace_input->setText(QStringLiteral("$1\\row"));
        QTest::mouseClick(t.searchBar().btn_replace, Qt::LeftButton);
        QCOMPARE(t.cell(0, 2), QStringLiteral("This is the English source text of $1\\row 0"));
        // The replaced row no longer matches, so two matches remain and the next one becomes
        // current.
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("1/2 处"));
        // The save follows the edit with a delay, hence the polling.
        QTRY_VERIFY(t.workingBytes().contains("$1\\row 0"));

        QTest::mouseClick(t.searchBar().btn_replace_all, Qt::LeftButton);
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("0/0 处"));
        QCOMPARE(t.takeToasts().last(), QStringLiteral("替换完成，共替换了 2 处内容"));
        // Replacing all must reach the row list too, not just the grid cells.
        QCOMPARE(e.rows().at(2).text, QStringLiteral("This is the English source text of $1\\row 2"));

        // No current match: nothing changes, no save, the counter stays.
        t.searchBar().search_input->setText(QStringLiteral("absent"));
        QFile::remove(t.workingFile);
        QTest::mouseClick(t.searchBar().btn_replace, Qt::LeftButton);
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("0/0 处"));
        QVERIFY(!QFile::exists(t.workingFile));
        QTest::mouseClick(t.searchBar().btn_replace_all, Qt::LeftButton);
        QCOMPARE(t.takeToasts().last(), QStringLiteral("替换完成，共替换了 0 处内容"));
        QVERIFY(!QFile::exists(t.workingFile));

        formPart<kit::TransparentToolButton>(e, "TransparentToolButton")->click();
        QVERIFY(t.searchBar().isHidden());
        // The same button closes the bar again, and the search text is kept for the next time it
        // is opened.
        QCOMPARE(t.searchBar().search_input->text(), QStringLiteral("absent"));
    }

    // Brings the page into a state where record, rows, flags, overlay and search bar are all in
    // use, then checks that one reset call clears them.
    void resetForAnotherRecord()
    {
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(3));
        SubtitleTable &e = *t.table;
        QVERIFY(e.reads_working_copy() && e.translated_before());
        // Busy on purpose: the reset must also end a running state, or the next record would open
        // with its controls locked.
        e._hide_fanyibutton();
        t.searchBar().show();
        t.searchBar().scope_combo->setCurrentIndex(1);
        e._clear_fuction();
        QVERIFY(e.record().isEmpty() && e.rows_filepath().isEmpty());
        QVERIFY(!e.reads_working_copy() && !e.translated_before() && !e.busy());
        QCOMPARE(e.grid()->rowCount(), 0);
        QVERIFY(e.rows().isEmpty());
        // No file is left to read.
        e.init_data();
        // With an empty path init_data() must not start a read.
        QVERIFY(!subtitleload::reading(e));
        QVERIFY(t.searchBar().isHidden());
        QCOMPARE(t.searchBar().lbl_count->text(), QStringLiteral("0/0 处"));
    }

    // The busy picture is taken in the dark theme only, so there are three rows instead of four.
    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("busy");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("dark, translating") << true << true;
    }
    void screenshots()
    {
        // Runs only on request, because it writes image files and compares nothing.
        if (!testsupport::screenshotsWanted())
            QSKIP("VESK_SCREENSHOT_DIR is not set");
        QFETCH(bool, dark);
        QFETCH(bool, busy);
        // The theme is chosen before the page is built, so the widgets are created with it.
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        Table t;
        t.loadWorkingCopy(tablefixture::srtText(14, {3, 9}));
        auto *layout = new QVBoxLayout(&t.window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(t.table.get());
        QPalette backdrop = t.window.palette();
        // The window paints its own backdrop, as the page is grabbed here outside the program's
        // main window.
        backdrop.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf3, 0xf3, 0xf3));
        t.window.setPalette(backdrop);
        t.window.setAutoFillBackground(true);
        t.table->translation_panel()->ComboBox_9->setCurrentIndex(2);
        t.searchBar().show();
        t.searchBar().search_input->setText(QStringLiteral("line 1"));
        t.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.window));
        if (busy)
            t.table->_hide_fanyibutton();
        // Gives pending events and animations time to finish before the window is grabbed.
        QTest::qWait(400);
        t.takeToasts();
        // The two-argument arg() fills both places in one pass; the dark busy row gives
        // subtitletable-dark-busy.
        testsupport::saveScreenshot(t.window, QStringLiteral("subtitletable-%1%2")
                                                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                       busy ? QStringLiteral("-busy") : QString()));
        // The theme applies to the whole process, so it is set back for whatever runs next.
        kit::setTheme(kit::Theme::Light);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its .moc must be included here, or its
// meta-object would be missing.
QTEST_MAIN(TestSubtitleTable)
#include "tst_subtitletable.moc"
