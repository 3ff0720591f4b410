#include "component/tables/actiongroupwidget.h"
#include "component/split/subsplit.h"
#include "component/tables/subtablewidget.h"
#include "support/mainwindowstandin.h"
#include "support/seamfakes.h"
#include "support/splitanswer.h"
#include "config/appglobal.h"
#include "utils/messages/message.h"
#include "utils/messages/dialogrunner.h"
#include "utils/numeric.h"
#include "utils/records/subtitlesplit.h"

#include "support/formcheck.h"

#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>

#include <functional>

namespace split = records::subtitle_split;

namespace {

using testsupport::SplitAnswer;

using ConfirmAnswer = seamfakes::AnsweringMessageSink;

// A missing item yields a marker instead of a null dereference, which also keeps it distinct from
// an empty cell.
QString cell(const SubTableWidget &grid, int row, int col)
{
    const QTableWidgetItem *it = grid.item(row, col);
    return it ? it->text() : QStringLiteral("<none>");
}

// Covers the two times and two texts; column 4, the action cell, is checked separately where it
// matters.
QStringList rowTexts(const SubTableWidget &grid, int row)
{
    return {cell(grid, row, 0), cell(grid, row, 1), cell(grid, row, 2), cell(grid, row, 3)};
}

// Rows "00:00:0r,000" to "00:00:0r,900" with texts "s<r>" and "t<r>", loaded as the owners do.
void load(SubTableWidget &grid, int rows)
{
    // Stops the announcements add_data would otherwise cause, so a spy created before a load stays
    // unchanged.
    const QSignalBlocker quiet(grid);
    // The row number becomes the seconds, padded to two digits: row 7 runs from 00:00:07,000 to
    // 00:00:07,900. Rows must stay below 60 for the times to be valid, and the largest load here
    // is exactly 60.
    for (int r = 0; r < rows; ++r)
        grid.add_data(QStringLiteral("00:00:%1,000").arg(r, 2, 10, QLatin1Char('0')),
                      QStringLiteral("00:00:%1,900").arg(r, 2, 10, QLatin1Char('0')), QStringLiteral("s%1").arg(r),
                      QStringLiteral("t%1").arg(r));
}

bool editable(const QTableWidgetItem *it) { return it->flags().testFlag(Qt::ItemIsEditable); }

}  // namespace

class TestSubTableWidget : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function, so no window state carries
    // over from one test to the next.
    void init() { m_window = std::make_unique<testsupport::MainWindowStandIn>(); }
    void cleanup() { m_window.reset(); }

    void columnsAndSelection()
    {
        SubTableWidget grid;
        grid.resize(800, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QStringList headers;
        for (int c = 0; c < grid.columnCount(); ++c)
            headers << grid.horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"开始时间", "结束时间", "字幕原文(双击字幕可修改)", "字幕译文(双击字幕可修改)",
                                       "管理"}));
        QVERIFY(!grid.showGrid());
        QVERIFY(grid.verticalHeader()->isVisible());
        QCOMPARE(grid.smoothMode(), kit::SmoothMode::NO_SMOOTH);
        // Checks shrinking as well as the starting width, so the text columns must also give space
        // back.
        for (const int width : {800, 640}) {
            grid.resize(width, 400);
            // The 330 is the three fixed columns of 110. With a header 700 wide, the two text
            // columns share 370, or 185 each.
            QTRY_COMPARE(grid.columnWidth(2) + grid.columnWidth(3) + 330, grid.horizontalHeader()->width());
            QCOMPARE(grid.columnWidth(0), 110);
            QCOMPARE(grid.columnWidth(1), 110);
            QCOMPARE(grid.columnWidth(4), 110);
            // An odd number of remaining pixels cannot be halved, so a difference of one is
            // allowed.
            QVERIFY(std::abs(grid.columnWidth(2) - grid.columnWidth(3)) <= 1);
        }

        load(grid, 3);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(1, 2)).center());
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 1);
        // One click in a text cell selects the whole row, and the action column counts because it
        // holds an item too.
        QCOMPARE(grid.selectedItems().size(), 5);
    }

    void addDataAnnouncesEachTextCell()
    {
        SubTableWidget grid;
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"), QStringLiteral("你好"));
        // One announcement for each of the four text cells. The action cell is created without
        // one, and the omitted translation still gets an editable item.
        QCOMPARE(saved.size(), 4);
        QCOMPARE(rowTexts(grid, 0), (QStringList{"00:00:01,000", "00:00:02,000", "你好", ""}));
        QVERIFY(editable(grid.item(0, 3)));
        QCOMPARE(grid.item(0, 4)->text(), QString());
        // The exact flag set is compared, so the action cell is neither editable nor draggable.
        QCOMPARE(grid.item(0, 4)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

        load(grid, 2);
        // The count stays at 4 although two more rows arrive, because load blocks the grid's
        // signals.
        QCOMPARE(saved.size(), 4);
        QCOMPARE(grid.rowCount(), 3);
    }

    void cellChangesAnnounceOnce_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("announced");
        QTest::newRow("start time") << 0 << "00:00:05,000" << 1;
        // Time cells are not validated: any word is stored and announced like a proper time.
        QTest::newRow("time cell takes a word") << 1 << "soon" << 1;
        QTest::newRow("source") << 2 << "new" << 1;
        QTest::newRow("translation") << 3 << "neu" << 1;
        // Loading already put "s0" in this cell, and writing an equal value is no change.
        QTest::newRow("same text") << 2 << "s0" << 0;
        // The action column takes the text but announces nothing.
        QTest::newRow("action cell") << 4 << "x" << 0;
    }
    void cellChangesAnnounceOnce()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, announced);
        SubTableWidget grid;
        load(grid, 1);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.item(0, column)->setText(text);
        QCOMPARE(saved.size(), announced);
        QCOMPARE(grid.item(0, column)->text(), text);  // kept as written
    }

    void userEditIsCommittedAndRowRefitted()
    {
        SubTableWidget grid;
        grid.resize(700, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        load(grid, 3);
        const int before = grid.rowHeight(1);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.editItem(grid.item(1, 2));
        // The cell editor is a multi-line QPlainTextEdit placed in the viewport, found by type
        // once editItem has opened it.
        auto *editor = grid.viewport()->findChild<QPlainTextEdit *>();
        QVERIFY(editor);
        // At a grid width of 700 each text column gets at most 185 pixels, so 80 characters must
        // wrap and need a taller row.
        editor->setPlainText(QString(80, QChar(0x5b57)));
        // Return must commit the edit here, although a plain text editor would normally insert a
        // line break.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(grid.rowHeight(1) > before);
        // Only the edited row is refitted; its neighbour keeps the height measured before.
        QCOMPARE(grid.rowHeight(0), before);
    }

    void barButtonsAndSize_data()
    {
        QTest::addColumn<QVariantMap>("prams");
        QTest::addColumn<bool>("play");
        QTest::addColumn<int>("width");
        QTest::newRow("no options") << QVariantMap() << false << 64;
        QTest::newRow("showplay") << QVariantMap{{"showplay", true}} << true << 94;
        // The option's value decides, not its presence. Play makes the bar 30 pixels wider, from
        // 64 to 94.
        QTest::newRow("showplay false") << QVariantMap{{"showplay", false}} << false << 64;
    }
    void barButtonsAndSize()
    {
        QFETCH(QVariantMap, prams);
        QFETCH(bool, play);
        QFETCH(int, width);
        const SubTableWidget grid(nullptr, prams);
        ActionGroupWidget *bar = grid.hover_widget;
        QCOMPARE(bar->parentWidget(), &grid);
        // -1 means the bar belongs to no row, as it does before a selection is made.
        QCOMPARE(bar->current_row, -1);
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->size(), QSize(width, 30));
        // The grid is never shown in this test, so isVisible would be false for every button.
        // isHidden tells whether the button itself was hidden.
        QCOMPARE(!bar->btn_play->isHidden(), play);
        QCOMPARE(bar->btn_play->toolTip(), QStringLiteral("试听段落"));
        QCOMPARE(bar->btn_cut->toolTip(), QStringLiteral("拆分段落"));
        QCOMPARE(bar->btn_delete->toolTip(), QStringLiteral("删除段落"));
        for (const kit::TransparentToolButton *b : {bar->btn_play, bar->btn_cut, bar->btn_delete}) {
            QCOMPARE(b->size(), QSize(26, 26));
            QCOMPARE(b->iconSize(), QSize(13, 13));
        }
        // The bar's size is settled at construction: toggling the play button later neither widens
        // nor narrows it.
        bar->btn_play->setVisible(!play);
        QCOMPARE(bar->size(), QSize(width, 30));
    }

    // The bar stands over the selected row's last cell, follows scrolling and resizing, and
    // keeps its row while that row is out of view.
    void barFollowsTheSelectedRow()
    {
        SubTableWidget grid;
        grid.resize(700, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        load(grid, 60);
        ActionGroupWidget *bar = grid.hover_widget;
        auto expectOver = [&](int row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 4));
            // The cell's rectangle is in viewport coordinates, but the bar is a child of the grid,
            // so the headers' offset has to be added before comparing.
            const QPoint topLeft = grid.viewport()->mapTo(&grid, cell.topLeft());
            QVERIFY(bar->isVisible());
            // QRect::right is x + width - 1, hence the + 1. The bar ends 10 pixels short of the
            // cell's right edge.
            QCOMPARE(bar->geometry().right() + 1, topLeft.x() + cell.width() - 10);
            // A row lower than the bar makes the difference negative, where plain integer division
            // would round toward zero: for heights 25 and 30, -5 / 2 gives -2, while flooring
            // gives -3.
            QCOMPARE(bar->y(), topLeft.y() + int(numeric::floor_div(cell.height() - bar->height(), 2)));
        };
        grid.selectRow(2);
        QCOMPARE(bar->current_row, 2);
        expectOver(2);

        const int before = bar->x();
        grid.resize(600, 300);
        // Checked without waiting: the bar has to move during the resize itself.
        QVERIFY(bar->x() < before);
        expectOver(2);

        // With 60 rows in a grid 300 pixels high, the far end of the scroll range puts row 2 out
        // of view. The bar hides but keeps its row, so scrolling back restores it without a new
        // selection.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->current_row, 2);
        grid.verticalScrollBar()->setValue(0);
        expectOver(2);

        grid.clearSelection();
        // Clearing the selection also resets the row, unlike scrolling, which only hides the bar.
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->current_row, -1);
    }

    void listenSelectsAndAnnouncesTheRow()
    {
        SubTableWidget grid(nullptr, {{QStringLiteral("showplay"), true}});
        load(grid, 8);
        QSignalSpy play(&grid, &SubTableWidget::btnplay_bus);
        // click works on a hidden button too, so the handler itself must ignore a row of -1.
        grid.hover_widget->btn_play->click();
        QVERIFY(play.isEmpty());  // no row yet
        grid.selectRow(5);
        grid.clearSelection();
        // The row is set by hand while nothing is selected, so the selection found below can only
        // come from the button.
        grid.hover_widget->current_row = 5;
        grid.hover_widget->btn_play->click();
        QCOMPARE(play.size(), 1);
        QCOMPARE(play.first().at(0).toInt(), 5);
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 5);
        // Rows run from 0 to 7, so 8 is the first index past the end and must announce nothing.
        grid.hover_widget->current_row = 8;
        grid.hover_widget->btn_play->click();
        QCOMPARE(play.size(), 1);
    }

    void splitInsertsTheSecondHalfBelow()
    {
        SubTableWidget grid;
        load(grid, 10);
        grid.item(3, 2)->setText(QStringLiteral("abcd"));
        grid.item(3, 3)->setText(QStringLiteral("wxyz"));
        grid.selectRow(3);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        // Declared before the scope that installs it, so it is destroyed after the scope has
        // ended.
        SplitAnswer answer;
        const ScopedDialogRunner scope(answer);
        grid.hover_widget->btn_cut->click();

        QCOMPARE(answer.runs, 1);
        // The dialog is parented to the main window, not to the grid.
        QCOMPARE(answer.parent, m_window.get());
        // The dialog receives both texts and the row's times in milliseconds: 00:00:03,000 becomes
        // 3000 and 00:00:03,900 becomes 3900.
        QCOMPARE(answer.opened, split::line(QStringLiteral("abcd"), QStringLiteral("wxyz"), 3000, 3900));
        QCOMPARE(grid.rowCount(), 11);
        // The fake's default cut falls in the middle: two of four characters in each text, and 450
        // of the 900 milliseconds. The second half starts exactly where the first ends.
        QCOMPARE(rowTexts(grid, 3), (QStringList{"00:00:03,000", "00:00:03,450", "ab", "wx"}));
        QCOMPARE(rowTexts(grid, 4), (QStringList{"00:00:03,450", "00:00:03,900", "cd", "yz"}));
        // Rows below the split move down by one without being overwritten: s4 goes from row 4 to
        // 5, and s9 from 9 to 10.
        QCOMPARE(rowTexts(grid, 5).at(2), QStringLiteral("s4"));
        QCOMPARE(rowTexts(grid, 10).at(2), QStringLiteral("s9"));
        QCOMPARE(grid.item(4, 4)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY(editable(grid.item(4, 2)));
        // Rewriting one row and inserting another counts as a single change for whoever saves the
        // grid.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 3);
        // Row labels count from 1, so the inserted row gives index 10 the label 11.
        QCOMPARE(grid.model()->headerData(10, Qt::Vertical).toInt(), 11);
        // Signals left blocked after a split would silence all later edits.
        QVERIFY(!grid.signalsBlocked());
    }

    // The cut chosen in the dialog; a cut that leaves nothing for a second line adds none,
    // and the line then keeps its whole time.
    void splitCuts_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("textPos");
        QTest::addColumn<int>("timeOffset");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");  // empty: no row inserted
        // Cutting "one two" at 3 leaves " two", whose leading space is trimmed. The offset counts
        // from the line's start, so 2000 + 100 gives 00:00:02,100. Splitting the last row also
        // checks insertion at the very end.
        QTest::newRow("last row") << 3 << 2 << "one two" << 3 << 100
                                  << QStringList{"00:00:02,000", "00:00:02,100", "one", ""}
                                  << QStringList{"00:00:02,100", "00:00:02,900", "two", ""};
        // The first part ends at the split time: a split is how a line's end is trimmed.
        QTest::newRow("nothing after the cut") << 2 << 0 << "abc  " << 3 << 200
                                               << QStringList{"00:00:00,000", "00:00:00,200", "abc", ""}
                                               << QStringList();
    }
    void splitCuts()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, textPos);
        QFETCH(int, timeOffset);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        SubTableWidget grid;
        load(grid, rows);
        grid.item(row, 2)->setText(text);
        // With no translation, the source text alone decides whether anything is left for a second
        // row.
        grid.item(row, 3)->setText(QString());
        grid.selectRow(row);
        SplitAnswer answer;
        answer.textPos = textPos;
        answer.timeOffset = timeOffset;
        const ScopedDialogRunner scope(answer);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.hover_widget->btn_cut->click();
        // A second part adds one row, 3 to 4. When only spaces follow the cut the count stays 2,
        // and the row simply ends earlier.
        QCOMPARE(grid.rowCount(), rows + (second.isEmpty() ? 0 : 1));
        QCOMPARE(rowTexts(grid, row), first);
        if (!second.isEmpty())
            QCOMPARE(rowTexts(grid, row + 1), second);
        // The row that was merely shortened is announced just like a real split.
        QCOMPARE(saved.size(), 1);
    }

    void cancelledOrInvalidSplitChangesNothing()
    {
        SubTableWidget grid;
        load(grid, 2);
        // Written before the spy exists, so this edit does not count against the empty spy at the
        // end.
        grid.item(1, 0)->setText(QStringLiteral("later"));
        grid.selectRow(1);
        SplitAnswer answer;
        answer.confirm = false;
        const ScopedDialogRunner scope(answer);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.hover_widget->btn_cut->click();
        // An unreadable start time opens the dialog at 0 while the end is still read as 1900.
        // Cancelling must leave the word in the cell instead of writing that 0 back.
        QCOMPARE(split::start_ms(answer.opened), 0);  // a time that is no time
        QCOMPARE(split::end_ms(answer.opened), 1900);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(rowTexts(grid, 1), (QStringList{"later", "00:00:01,900", "s1", "t1"}));
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 1);

        // Only rows 0 and 1 exist, so the button must stop before opening a dialog, and the run
        // count stays at 1.
        grid.hover_widget->current_row = 7;
        grid.hover_widget->btn_cut->click();
        QCOMPARE(answer.runs, 1);
        QVERIFY(saved.isEmpty());
    }

    void splitResultsAppliedAsTheyCome()
    {
        SubTableWidget grid;
        load(grid, 2);
        grid.selectRow(0);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        // Feeds a result straight to the handler, without the dialog. An empty one means nothing
        // was chosen: no change and no announcement.
        grid._up_cut_data({});
        QVERIFY(saved.isEmpty());

        // No first half: the row keeps its cells; the second half still comes below.
        grid._up_cut_data(split::result({}, split::line(QStringLiteral("b"), QString(), 400, 900)));
        // The missing first half leaves even the end time alone, so row 0 still ends at 0,900
        // although the new row starts at 0,400.
        QCOMPARE(rowTexts(grid, 0), (QStringList{"00:00:00,000", "00:00:00,900", "s0", "t0"}));
        QCOMPARE(rowTexts(grid, 1), (QStringList{"00:00:00,400", "00:00:00,900", "b", ""}));
        QCOMPARE(saved.size(), 1);

        // Two unusable halves still announce once.
        grid._up_cut_data({{QStringLiteral("other"), 1}});
        // The map is not empty but holds neither half: the grid keeps its three rows and is still
        // announced.
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(saved.size(), 2);
    }

    // Only the rows a split touched are refitted: long texts grow, the others keep their height.
    void splitRefitsTheRowsItTouched()
    {
        SubTableWidget grid;
        grid.resize(700, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        load(grid, 4);
        const int plain = grid.rowHeight(0);
        // Gives an untouched row a height that fitting would not produce, so a refit of the whole
        // table would show up as a lost 7 pixels.
        grid.setRowHeight(3, plain + 7);
        const QString longText = QString(120, QChar(0x5b57));
        // 120 characters on each side of the middle keep both halves long enough to wrap after the
        // cut.
        grid.item(1, 2)->setText(longText + QStringLiteral("。") + longText);
        grid.selectRow(1);
        SplitAnswer answer;
        const ScopedDialogRunner scope(answer);
        grid.hover_widget->btn_cut->click();
        QCOMPARE(grid.rowCount(), 5);
        QVERIFY(grid.rowHeight(1) > plain);
        QVERIFY(grid.rowHeight(2) > plain);
        // The marked row moved from index 3 to 4 when the second half was inserted, and its height
        // must move with it.
        QCOMPARE(grid.rowHeight(4), plain + 7);
    }

    void deleteAfterConfirmation()
    {
        SubTableWidget grid;
        load(grid, 4);
        // Text that looks like markup shows whether the message displays it literally or
        // interprets it.
        grid.item(1, 2)->setText(QStringLiteral("<b>x</b> & y"));
        grid.item(1, 3)->setText(QString());
        grid.selectRow(1);
        ConfirmAnswer answer;
        const ScopedMessageSink scope(answer);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);

        // 0 stands for cancel and 1, set further down, for the confirming button.
        answer.answer = 0;
        grid.hover_widget->btn_delete->click();
        QCOMPARE(answer.title, QStringLiteral("确认删除"));
        QCOMPARE(answer.yes, QStringLiteral("删除(Enter)"));
        QCOMPARE(answer.cancel, QStringLiteral("取消"));
        QVERIFY(answer.danger);
        // Shown as written, tags included, with the empty translation's line break.
        QCOMPARE(answer.content, QStringLiteral("<b>x</b> & y\n"));
        QCOMPARE(grid.rowCount(), 4);
        QVERIFY(saved.isEmpty());

        answer.answer = 1;
        grid.hover_widget->btn_delete->click();
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(rowTexts(grid, 1).at(2), QStringLiteral("s2"));
        QCOMPARE(saved.size(), 1);
        // Labels are renumbered after a removal: index 1 reads 2 again, with no gap.
        QCOMPARE(grid.model()->headerData(1, Qt::Vertical).toInt(), 2);

        // The table hands the selection on to the row below; the next delete takes that row.
        QCOMPARE(grid.selectionModel()->selectedRows().first().row(), 1);
        // The bar moves with the selection, so pressing delete again needs no new click on a row.
        QCOMPARE(grid.hover_widget->current_row, 1);
        grid.hover_widget->btn_delete->click();
        // The question quotes the source, a line break, then the translation of the row now
        // selected.
        QCOMPARE(answer.content, QStringLiteral("s2\nt2"));
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(rowTexts(grid, 1).at(2), QStringLiteral("s3"));

        // Nothing selected: nothing asked.
        grid.clearSelection();
        grid.hover_widget->btn_delete->click();
        // Three questions in all: one cancelled and two confirmed. The click without a selection
        // adds none.
        QCOMPARE(answer.runs, 3);
    }

    void deleteTheOnlyRow()
    {
        SubTableWidget grid;
        load(grid, 1);
        grid.selectRow(0);
        ConfirmAnswer answer;
        const ScopedMessageSink scope(answer);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        grid.hover_widget->btn_delete->click();
        QCOMPARE(answer.content, QStringLiteral("s0\nt0"));
        QCOMPARE(grid.rowCount(), 0);
        // With no row left to select, the bar must disappear instead of floating over an empty
        // grid.
        QVERIFY(grid.hover_widget->isHidden());
        QCOMPARE(saved.size(), 1);
    }

    void nothingDeletedWhileExiting()
    {
        SubTableWidget grid;
        load(grid, 1);
        grid.selectRow(0);
        ConfirmAnswer answer;
        const ScopedMessageSink scope(answer);
        // The flag is global and shared by all tests. It is reset before the comparisons because a
        // failing QCOMPARE returns at once and would leave it set.
        appglobal.showExiting = true;
        grid.hover_widget->btn_delete->click();
        appglobal.showExiting = false;
        // The exit check comes before the question, so the user is not even asked.
        QCOMPARE(answer.runs, 0);
        QCOMPARE(grid.rowCount(), 1);
    }

private:
    // Owned by the fixture so that it outlives the grid a test creates on its stack; cleanup runs
    // after that grid is gone.
    std::unique_ptr<testsupport::MainWindowStandIn> m_window;
};

QTEST_MAIN(TestSubTableWidget)
#include "tst_subtablewidget.moc"
