/*
 * Drives the split dialog of both grids and the delete confirmation through a real exec(),
 * pressing confirm or cancel from inside the modal loop. Each test fills a grid with its signals
 * blocked, arms the press, clicks the hover button and then reads the grid. Confirming must change
 * the rows and, for a split, send one signal; cancelling must leave the rows alone. The confirm
 * and cancel rows of the first test's data serve all three tests.
 */
#include "component/tables/actiongroupwidget.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "component/split/subsplit.h"
#include "component/tables/subtablewidget.h"
#include "formats/srtrow.h"
#include "support/mainwindowstandin.h"
#include "support/modalrun.h"

#include "kit/messagebox.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// The dialogs the subtitle grid and the dub segment table run, through their real modal runs with
// no runner or sink installed: what the user confirmed must reach the grid after exec() returned.
namespace {

QString cell(const QTableWidget &grid, int row, int col)
{
    const QTableWidgetItem *it = grid.item(row, col);
    return it ? it->text() : QStringLiteral("<none>");
}

// The column order differs by grid: the subtitle grid gives start, end, text, translation, the dub
// table text, translation, start, end.
QStringList texts(const QTableWidget &grid, int row)
{
    return {cell(grid, row, 0), cell(grid, row, 1), cell(grid, row, 2), cell(grid, row, 3)};
}

// Presses the dialog's confirm or cancel button while its exec() runs.
std::unique_ptr<testsupport::WhenModal<SubtitleSplitBox>> pressWhenShown(bool confirm)
{
    // The caller must hold the returned object across the click that opens the dialog. The cast
    // gives both branches of the conditional one type.
    return std::make_unique<testsupport::WhenModal<SubtitleSplitBox>>([confirm](SubtitleSplitBox &box) {
        QTest::mouseClick(confirm ? static_cast<QWidget *>(box.yesButton) : box.cancelButton, Qt::LeftButton);
    });
}

// Pads to the SRT form: stamp(3, 450) is 00:00:03,450. Seconds must stay below 60 and milliseconds
// below 1000, as nothing is carried over.
QString stamp(int second, int ms)
{
    return QStringLiteral("00:00:%1,%2").arg(second, 2, 10, QLatin1Char('0')).arg(ms, 3, 10, QLatin1Char('0'));
}

}  // namespace

class TestGridModalRuns : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_window = std::make_unique<testsupport::MainWindowStandIn>();
        m_window->show();  // the dialogs show over the main window
    }
    // The test framework calls this after each test, failed ones too, so no window carries over to
    // the next.
    void cleanup() { m_window.reset(); }

    void subtitleGrid_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void subtitleGrid()
    {
        QFETCH(bool, confirm);
        SubTableWidget grid;
        {
            const QSignalBlocker quiet(grid);
            for (int r = 0; r < 10; ++r)
                grid.add_data(stamp(r, 0), stamp(r, 900), QStringLiteral("s%1").arg(r), QStringLiteral("t%1").arg(r));
            // Four letters per text make the halves easy to tell apart after the split.
            grid.item(3, 2)->setText(QStringLiteral("abcd"));
            grid.item(3, 3)->setText(QStringLiteral("wxyz"));
        }
        grid.selectRow(3);
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        // This must be armed before the click, because click() returns only after the dialog has
        // closed.
        const auto press = pressWhenShown(confirm);
        grid.hover_widget->btn_cut->click();

        QVERIFY(press->worked);
        QVERIFY(!press->forced);
        QVERIFY(!press->dialog);  // gone once its run returned
        if (!confirm) {
            QCOMPARE(grid.rowCount(), 10);
            QCOMPARE(texts(grid, 3), (QStringList{stamp(3, 0), stamp(3, 900), "abcd", "wxyz"}));
            QCOMPARE(saved.size(), 0);
            return;
        }
        QCOMPARE(grid.rowCount(), 11);
        // The cue from 3,000 to 3,900 is cut at its midpoint, 3,000 + 450 = 3,450, and both texts
        // are halved. The second half goes into a new row 4, which pushes s4 down to row 5.
        QCOMPARE(texts(grid, 3), (QStringList{stamp(3, 0), stamp(3, 450), "ab", "wx"}));
        QCOMPARE(texts(grid, 4), (QStringList{stamp(3, 450), stamp(3, 900), "cd", "yz"}));
        QCOMPARE(cell(grid, 5, 2), QStringLiteral("s4"));
        QCOMPARE(saved.size(), 1);
    }

    void dubSegmentTable_data() { subtitleGrid_data(); }
    void dubSegmentTable()
    {
        QFETCH(bool, confirm);
        DubTableWidget table;
        // The audio file doesn't exist, so the split has to work without any sound to show.
        table.videoinfo = {{QStringLiteral("audio_path"), QStringLiteral("/no/such/audio.wav")}};
        {
            const QSignalBlocker quiet(table);
            for (int r = 0; r < 10; ++r) {
                srtrow::srt_row row;
                row.row = r;
                row.start = stamp(r, 0);
                row.end = stamp(r, 900);
                row.text = QStringLiteral("s%1").arg(r);
                row.translation = QStringLiteral("t%1").arg(r);
                row.has_dub_keys = true;
                table.add_data(row);
            }
            table.item(3, 0)->setText(QStringLiteral("abcd"));
            table.item(3, 1)->setText(QStringLiteral("wxyz"));
        }
        QSignalSpy cut(&table, &DubTableWidget::cut_srt_data);
        const auto press = pressWhenShown(confirm);
        // No mouse hovers over the table here, so the row the button acts on is set by hand.
        table.hover_widget->current_row = 3;
        table.hover_widget->btn_cut->click();

        QVERIFY(press->worked);
        QVERIFY(!press->forced);
        QVERIFY(!press->dialog);
        if (!confirm) {
            QCOMPARE(table.rowCount(), 10);
            QCOMPARE(texts(table, 3), (QStringList{"abcd", "wxyz", stamp(3, 0), stamp(3, 900)}));
            QCOMPARE(cut.size(), 0);
            return;
        }
        QCOMPARE(table.rowCount(), 11);
        QCOMPARE(texts(table, 3), (QStringList{"ab", "wx", stamp(3, 0), stamp(3, 450)}));
        QCOMPARE(texts(table, 4), (QStringList{"cd", "yz", stamp(3, 450), stamp(3, 900)}));
        // The whole split is reported once, not once per half.
        QCOMPARE(cut.size(), 1);
    }

    void deleteConfirmedInTheMessageBox_data() { subtitleGrid_data(); }
    void deleteConfirmedInTheMessageBox()
    {
        QFETCH(bool, confirm);
        SubTableWidget grid;
        {
            const QSignalBlocker quiet(grid);
            for (int r = 0; r < 4; ++r)
                grid.add_data(stamp(r, 0), stamp(r, 900), QStringLiteral("s%1").arg(r), QStringLiteral("t%1").arg(r));
        }
        grid.selectRow(1);
        testsupport::WhenModal<kit::MessageBox> press([confirm](kit::MessageBox &box) {
            QTest::mouseClick(confirm ? static_cast<QWidget *>(box.yesButton) : box.cancelButton, Qt::LeftButton);
        });
        grid.hover_widget->btn_delete->click();
        QVERIFY(press.worked);
        QVERIFY(!press.forced);
        QCOMPARE(grid.rowCount(), confirm ? 3 : 4);
        // After a delete the row below moves up, so row 1 shows s2; after a cancel it still shows
        // s1.
        QCOMPARE(cell(grid, 1, 2), confirm ? QStringLiteral("s2") : QStringLiteral("s1"));
    }

private:
    std::unique_ptr<testsupport::MainWindowStandIn> m_window;
};

QTEST_MAIN(TestGridModalRuns)
#include "tst_gridmodalruns.moc"
