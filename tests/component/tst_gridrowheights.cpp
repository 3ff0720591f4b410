#include "component/tables/dubtablewidget.h"
#include "component/tables/subtablewidget.h"
#include "formats/srtrow.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>

namespace {

enum class Grid { Subtitles, Dubbing };

struct Columns {
    int source;
    int translation;
};

Columns columns_of(Grid grid) { return grid == Grid::Subtitles ? Columns{2, 3} : Columns{0, 1}; }

std::unique_ptr<TextSearchTable> make_grid(Grid grid)
{
    if (grid == Grid::Subtitles)
        return std::make_unique<SubTableWidget>();
    return std::make_unique<DubTableWidget>();
}

void add_row(TextSearchTable &table, Grid grid, const QString &text, const QString &translation)
{
    if (grid == Grid::Subtitles) {
        static_cast<SubTableWidget &>(table).add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"),
                                                      text, translation);
        return;
    }
    srtrow::srt_row row;
    row.start = QStringLiteral("00:00:01,000");
    row.end = QStringLiteral("00:00:02,000");
    row.text = text;
    row.translation = translation;
    row.has_dub_keys = true;
    static_cast<DubTableWidget &>(table).add_data(row);
}

// A film's cues: two lines each, every other one translated.
void fill_film(TextSearchTable &table, Grid grid, int cues)
{
    const QSignalBlocker quiet(&table);
    for (int i = 0; i < cues; ++i) {
        const QString text = QStringLiteral("Cue %1, where the first line runs on a while,\nand the second ends it.").arg(i);
        add_row(table, grid, text, i % 2 ? QStringLiteral("第%1句译文").arg(i) : QString());
    }
    table.fit_all_rows();
}

const QString kLongCue = QStringLiteral(
    "This cue holds far more words than one line of the grid can show, so that the row must grow to "
    "hold all of them: it goes on about the weather, the road, the house at the end of the road, the "
    "people who lived there and what became of them, and it ends only here.");

}  // namespace

class TestGridRowHeights : public QObject {
    Q_OBJECT

private slots:
    void reopenedDraftRowsFitTheirText_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("subtitle grid") << int(Grid::Subtitles);
        QTest::newRow("dubbing grid") << int(Grid::Dubbing);
    }

    // A reopened draft fills its grid before the grid is shown and has its width: its rows end as
    // tall as those of a grid filled on screen, translated or not, at every cue of a film, each
    // by the time it is scrolled into view.
    void reopenedDraftRowsFitTheirText()
    {
        QFETCH(int, which);
        const auto grid = Grid(which);
        constexpr int kCues = 1500;
        const QSize screen(1366, 600);
        const auto onScreen = make_grid(grid);
        onScreen->resize(screen);
        onScreen->show();
        QVERIFY(QTest::qWaitForWindowExposed(onScreen.get()));
        fill_film(*onScreen, grid, kCues);

        const auto reopened = make_grid(grid);
        fill_film(*reopened, grid, kCues);
        reopened->resize(screen);
        reopened->show();
        QVERIFY(QTest::qWaitForWindowExposed(reopened.get()));
        const int source = columns_of(grid).source;
        QTRY_COMPARE(reopened->columnWidth(source), onScreen->columnWidth(source));
        const int lines = reopened->fontMetrics().lineSpacing();
        QScrollBar *bar = reopened->verticalScrollBar();
        int checked = 0;
        for (int page = 0; checked < kCues; ++page) {
            QTRY_VERIFY(reopened->row_fitted(reopened->rowAt(0)));
            const int first = reopened->rowAt(0);
            int last = reopened->rowAt(reopened->viewport()->height() - 1);
            last = last < 0 ? kCues - 1 : last;
            for (int row = first; row <= last; ++row) {
                QVERIFY2(reopened->row_fitted(row), qPrintable(QStringLiteral("row %1 in view unsized").arg(row)));
                QCOMPARE(reopened->rowHeight(row), onScreen->text_row_height(row));
                QVERIFY2(reopened->rowHeight(row) >= 2 * lines && reopened->rowHeight(row) < 4 * lines,
                         qPrintable(QStringLiteral("row %1: %2 px").arg(row).arg(reopened->rowHeight(row))));
            }
            checked = std::max(checked, last + 1);
            QVERIFY2(page < kCues, "the grid does not scroll to its end");
            bar->setValue(bar->value() + bar->pageStep());
        }
        QCOMPARE(reopened->rowHeight(0), reopened->rowHeight(1));
    }

    void sizingFollowsTheScreen_data() { reopenedDraftRowsFitTheirText_data(); }

    // A film's grid is sized as it is seen, not whole: rows far below keep the default height
    // until they come into view. Scrolling back up sizes the rows coming in above without moving
    // what was on screen: the rows already seen stay where they were.
    void sizingFollowsTheScreen()
    {
        QFETCH(int, which);
        const auto grid = Grid(which);
        constexpr int kCues = 20000;
        const auto table = make_grid(grid);
        table->resize(1280, 720);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        fill_film(*table, grid, kCues);
        QVERIFY(table->row_fitted(0));
        QVERIFY(!table->row_fitted(kCues - 1));
        QCOMPARE(table->rowHeight(kCues - 1), table->verticalHeader()->defaultSectionSize());

        QScrollBar *bar = table->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int middle = table->rowAt(0);
        QVERIFY(middle > 0 && table->row_fitted(middle));
        QVERIFY(!table->row_fitted(middle - 3));
        for (int step = 0; step < 40; ++step) {
            // The first row wholly in view, and where it is.
            int seen = table->rowAt(0);
            if (table->rowViewportPosition(seen) < 0)
                ++seen;
            const int at = table->rowViewportPosition(seen);
            bar->setValue(bar->value() - 7);
            QCOMPARE(table->rowViewportPosition(seen), at + 7);
            QVERIFY(table->row_fitted(table->rowAt(0)));
        }
        QVERIFY(table->row_fitted(middle - 3));
    }

    void rowsWrapWhereTheCellPaintsThem_data() { reopenedDraftRowsFitTheirText_data(); }

    // The cell's padding narrows the painted text: at every width a row is as tall as the lines
    // the text takes where it is painted, so no row ends in "…".
    void rowsWrapWhereTheCellPaintsThem()
    {
        QFETCH(int, which);
        const auto grid = Grid(which);
        const Columns cols = columns_of(grid);
        const auto table = make_grid(grid);
        table->resize(1280, 720);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        add_row(*table, grid, kLongCue, QString());
        table->horizontalHeader()->setSectionResizeMode(cols.source, QHeaderView::Fixed);
        // The kit's sheet pads a cell by 8 px a side; the style keeps 3 px a side of the rest.
        constexpr int kPainted = 2 * 8 + 2 * 3;
        int wraps_later = 0;
        for (int width = 200; width < 320; ++width) {
            table->setColumnWidth(cols.source, width);
            table->fit_all_rows();
            const QRect needed = table->fontMetrics().boundingRect(QRect(0, 0, width - kPainted, 10000),
                                                                   Qt::TextWordWrap, kLongCue);
            const QRect whole = table->fontMetrics().boundingRect(QRect(0, 0, width - 6, 10000), Qt::TextWordWrap, kLongCue);
            wraps_later += needed.height() > whole.height() ? 1 : 0;
            QVERIFY2(table->rowHeight(0) >= needed.height(),
                     qPrintable(QStringLiteral("%1 px wide: row %2 px, text %3 px").arg(width).arg(table->rowHeight(0)).arg(needed.height())));
        }
        // The widths include some where the padding takes a line more.
        QVERIFY(wraps_later > 0);
    }

    void rowsFollowTextAndWidth_data() { reopenedDraftRowsFitTheirText_data(); }

    // A long cue's row holds all its lines; a translation set with the grid's signals held (as a
    // translation run lands) grows its row too; a narrower grid makes the row taller, a wider one
    // shorter again.
    void rowsFollowTextAndWidth()
    {
        QFETCH(int, which);
        const auto grid = Grid(which);
        const Columns cols = columns_of(grid);
        const auto table = make_grid(grid);
        table->resize(1366, 600);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        add_row(*table, grid, QStringLiteral("short"), QString());
        add_row(*table, grid, kLongCue, QString());
        add_row(*table, grid, QStringLiteral("short"), QString());
        table->fit_all_rows();
        const int plain = table->rowHeight(0);
        const int wide = table->rowHeight(1);
        QVERIFY2(wide >= 2 * table->fontMetrics().lineSpacing() && wide > plain, qPrintable(QString::number(wide)));
        QVERIFY(table->cut_cell_text(table->model()->index(1, cols.source)).isEmpty());

        {
            const QSignalBlocker quiet(table.get());
            table->setItem(2, cols.translation, new QTableWidgetItem(kLongCue + QStringLiteral("\n") + kLongCue));
        }
        QTRY_VERIFY(table->rowHeight(2) > wide);
        QCOMPARE(table->rowHeight(0), plain);

        table->resize(800, 600);
        QTRY_VERIFY(table->rowHeight(1) > wide);
        QVERIFY(table->cut_cell_text(table->model()->index(1, cols.source)).isEmpty());
        table->resize(1366, 600);
        QTRY_COMPARE(table->rowHeight(1), wide);
    }

    void cutCellShowsWholeTextAsTip_data() { reopenedDraftRowsFitTheirText_data(); }

    // A row made shorter than its text (by hand) shows the whole text as the cell's tool tip; a
    // cell that shows all of its text has none.
    void cutCellShowsWholeTextAsTip()
    {
        QFETCH(int, which);
        const auto grid = Grid(which);
        const Columns cols = columns_of(grid);
        const auto table = make_grid(grid);
        table->resize(1000, 500);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
        add_row(*table, grid, kLongCue, QStringLiteral("短"));
        table->fit_all_rows();
        table->setRowHeight(0, table->fontMetrics().lineSpacing() + 4);
        const QModelIndex cut = table->model()->index(0, cols.source);
        const QModelIndex whole = table->model()->index(0, cols.translation);
        QCOMPARE(table->cut_cell_text(cut), kLongCue);
        QCOMPARE(table->cut_cell_text(whole), QString());

        const QPoint inside = table->visualRect(cut).center();
        QHelpEvent help(QEvent::ToolTip, inside, table->viewport()->mapToGlobal(inside));
        QVERIFY(QCoreApplication::sendEvent(table->viewport(), &help));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), kLongCue);
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestGridRowHeights)
#include "tst_gridrowheights.moc"
