#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "config/appglobal.h"
#include "formats/srtrow.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/numeric.h"
#include "utils/records/subtitlesplit.h"

#include "support/iconcolour.h"
#include "support/screenshot.h"
#include "support/mainwindowstandin.h"
#include "support/seamfakes.h"
#include "support/splitanswer.h"

#include "kit/colors.h"
#include "kit/infobar.h"
#include "kit/tablewidget.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QHeaderView>
#include <QImage>
#include <QMap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace split = records::subtitle_split;

namespace {

// The row number is written into each value: 1 gives "s1", "t1" and 00:00:01,000 to 00:00:01,900.
// The number fills the seconds field, so it has to stay below 60. Without a path the segment
// counts as not dubbed.
srtrow::srt_row segment(int r, const QString &successpath = {})
{
    srtrow::srt_row row;
    row.row = r;
    row.start = QStringLiteral("00:00:%1,000").arg(r, 2, 10, QLatin1Char('0'));
    row.end = QStringLiteral("00:00:%1,900").arg(r, 2, 10, QLatin1Char('0'));
    row.text = QStringLiteral("s%1").arg(r);
    row.translation = QStringLiteral("t%1").arg(r);
    row.has_dub_keys = true;
    row.successpath = successpath;
    return row;
}

// Loaded as the pages do, with the table's signals blocked.
void load(DubTableWidget &table, int rows)
{
    const QSignalBlocker quiet(table);
    for (int r = 0; r < rows; ++r)
        table.add_data(segment(r));
}

QString cell(const DubTableWidget &table, int row, int col)
{
    const QTableWidgetItem *it = table.item(row, col);
    return it ? it->text() : QStringLiteral("<none>");
}

QStringList texts(const DubTableWidget &table, int row)
{
    return {cell(table, row, 0), cell(table, row, 1), cell(table, row, 2), cell(table, row, 3)};
}

// Copies of one QIcon share their cache key, so equal keys show that two cells hold the same
// shared icon without comparing pixels. The item must exist.
qint64 iconKey(const DubTableWidget &table, int row, int col) { return table.item(row, col)->icon().cacheKey(); }

// Gives -1 when nothing is selected; the table allows a single selected row, so the first one is
// the only one.
int selectedRow(const DubTableWidget &table)
{
    const QModelIndexList rows = table.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The cell as the table draws it now over the page it stands on (its own background is clear).
// The table on a window of its own, exposed, so its cells can be grabbed as drawn.
bool shownAsWindow(DubTableWidget &table)
{
    table.setWindowFlag(Qt::Window);
    table.resize(900, 300);
    table.show();
    return QTest::qWaitForWindowExposed(&table);
}

QImage grabbedCell(DubTableWidget &table, int row, int col)
{
    const QRect rect = table.visualItemRect(table.item(row, col));
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(kit::pageBackground(kit::isDarkTheme()));
    // Only the cell's rectangle is drawn, moved to the image's origin. DrawChildren alone leaves
    // out the widget's own background, so the page colour filled in above shows through wherever
    // the cell is clear.
    table.viewport()->render(&image, QPoint(), QRegion(rect), QWidget::DrawChildren);
    return image;
}

// The most frequent colour of `image`: the row's background.
QColor commonest(const QImage &image)
{
    // The map is ordered by colour value and max_element returns the first maximum, so a tie
    // always gives the same colour. An empty image gives an invalid QColor.
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most == counts.cend() ? QColor() : QColor::fromRgb(most.key());
}

// The colour of `image` farthest from `background`: a thin mark's ink, where it covers a whole
// pixel (its edges are blends with the background).
QColor farthestFrom(const QImage &image, const QColor &background)
{
    // Starting from the background at ratio 1.0 means that an image of one colour returns the
    // background itself, which then fails the callers' contrast checks.
    QColor best = background;
    double most = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (const double ratio = kit::contrastRatio(c, background); ratio > most) {
                most = ratio;
                best = c;
            }
        }
    }
    return best;
}

// Whether `drawn` is `colour` laid over `background` at one coverage, as an edge pixel is.
bool blendOf(const QColor &drawn, const QColor &colour, const QColor &background)
{
    const int d[] = {drawn.red(), drawn.green(), drawn.blue()};
    const int c[] = {colour.red(), colour.green(), colour.blue()};
    const int b[] = {background.red(), background.green(), background.blue()};
    // These start at the opposite ends, so the first channel that is measured sets both.
    double low = 1.0;
    double high = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Where the colour and the background are within 40 of each other, dividing by their
        // difference would blow up rounding errors or divide by zero. Such a channel only has to
        // stay within 8 of the background.
        if (std::abs(c[i] - b[i]) < 40) {
            if (std::abs(d[i] - b[i]) > 8)
                return false;  // a channel the colour hardly moves moved
            continue;
        }
        // The share of the way from background to colour: with background 20, colour 220 and drawn
        // 120 it is 100 / 200, or 0.5.
        const double coverage = double(d[i] - b[i]) / double(c[i] - b[i]);
        low = std::min(low, coverage);
        high = std::max(high, coverage);
    }
    // A true blend has the same coverage in every measured channel, give or take 0.06. Anything at
    // 0.2 or less is too faint to count as the mark, and the little above 1 leaves room for
    // rounding.
    return low > 0.2 && high <= 1.02 && high - low < 0.06;
}

// The exact flags of a cell that can be selected but not edited; comparing the whole set also
// catches any extra flag.
constexpr Qt::ItemFlags kFixed = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

}  // namespace

class TestDubTableWidget : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so info bars found under
    // the window belong to the current run.
    void init() { m_window = std::make_unique<testsupport::MainWindowStandIn>(); }
    // A table built as the window's child is a local of the test and is gone by now, so the window
    // does not delete it a second time.
    void cleanup() { m_window.reset(); }

    void columnsAndLook()
    {
        DubTableWidget table;
        table.resize(800, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.objectName(), QStringLiteral("DubSubTableWidget"));
        QStringList headers;
        QList<bool> hidden;
        for (int c = 0; c < table.columnCount(); ++c) {
            headers << table.horizontalHeaderItem(c)->text();
            hidden << table.isColumnHidden(c);
        }
        QCOMPARE(headers, (QStringList{"原文字幕(双击可修改)", "译文字幕(双击可修改)", "开始时间", "结束时间", "试听",
                                       "状态", "分角色音色(单击选择)", "管理"}));
        // The two time columns and the voice column start hidden; tests that need the voice column
        // on screen show it themselves.
        QCOMPARE(hidden, (QList<bool>{false, false, true, true, false, false, true, false}));
        QCOMPARE(table.smoothMode(), kit::SmoothMode::NO_SMOOTH);
        QVERIFY(!table.showGrid());
        QVERIFY(table.hasMouseTracking());
        QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(table.iconSize(), QSize(13, 13));
        QCOMPARE(table.videoinfo, QVariantMap());
        // A hidden column reports width 0, so the voice column has to be shown before its width
        // can be read.
        table.showColumn(6);
        QCOMPARE((QList<int>{table.columnWidth(4), table.columnWidth(5), table.columnWidth(6), table.columnWidth(7)}),
                 (QList<int>{50, 50, 180, 120}));
        // The fixed columns take 50 + 50 + 180 + 120 = 400 px and the two text columns share what
        // is left. The check retries because the header may lay itself out only once events are
        // processed.
        QTRY_COMPARE(table.columnWidth(0) + table.columnWidth(1) + 400, table.horizontalHeader()->width());
        // An odd remainder cannot be halved evenly, so one pixel of difference is allowed.
        QVERIFY(std::abs(table.columnWidth(0) - table.columnWidth(1)) <= 1);
    }

    // What a segment shows: times and texts as they are, the state from `successpath` alone,
    // the voice's title or the placeholder; only the four text cells are editable.
    void rowCells()
    {
        DubTableWidget table;
        srtrow::srt_row bare;
        bare.text = QStringLiteral("only text");
        // No path at all, as opposed to the null string given to the third row below; both have to
        // show the same icon.
        bare.successpath = std::nullopt;
        srtrow::srt_row voiced = segment(1, QStringLiteral("/no/such/clip.wav"));
        // The flag contradicts the path on purpose here: the row must still show as dubbed.
        voiced.state = false;
        // The title holds markup, which the cell has to keep as plain characters.
        voiced.voices = ojson::Value::object({{QStringLiteral("title"), QStringLiteral("<b>小明</b>")}});
        load(table, 0);
        {
            const QSignalBlocker quiet(table);
            table.add_data(bare);
            table.add_data(voiced);
            table.add_data(segment(2, QString()));
        }
        QCOMPARE(texts(table, 0), (QStringList{"only text", "", "", ""}));
        QCOMPARE(texts(table, 1), (QStringList{"s1", "t1", "00:00:01,000", "00:00:01,900"}));
        QCOMPARE(cell(table, 0, 6), QStringLiteral("请选择音色"));
        QCOMPARE(cell(table, 1, 6), QStringLiteral("<b>小明</b>"));
        QCOMPARE(cell(table, 2, 6), QStringLiteral("请选择音色"));
        QVERIFY(!table.item(0, 6)->icon().isNull());
        QCOMPARE(iconKey(table, 0, 5), iconKey(table, 2, 5));  // no clip, empty path: not dubbed
        QVERIFY(iconKey(table, 1, 5) != iconKey(table, 0, 5));  // a path, missing file: dubbed
        QCOMPARE(table.item(1, 5)->sizeHint(), QSize(14, 14));
        QCOMPARE(iconKey(table, 0, 4), iconKey(table, 1, 4));  // the shared listen icon
        for (int c = 0; c < 4; ++c)
            QVERIFY(table.item(0, c)->flags().testFlag(Qt::ItemIsEditable));
        for (int c = 4; c < 8; ++c) {
            QCOMPARE(table.item(0, c)->flags(), kFixed);
            // Of the fixed cells only the voice cell carries text; the other three must be empty.
            QCOMPARE(cell(table, 0, c).isEmpty(), c != 6);
        }

        // Shared icons: a second table's cells show the very same ones.
        DubTableWidget other;
        const QSignalBlocker quiet(other);
        other.add_data(bare);
        QCOMPARE(iconKey(other, 0, 5), iconKey(table, 0, 5));
    }

    // The listen, not-dubbed and voice icons stay readable on a dark (or selected) row.
    void greyIconsFollowTheTheme()
    {
        DubTableWidget table(m_window.get());
        load(table, 1);
        for (const bool dark : {false, true}) {
            // The items are not filled again between the themes, so the same icon has to paint
            // itself for the theme that is current when it is read.
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            const QColor grey(dark ? QStringLiteral("#aaaaaa") : QStringLiteral("#666666"));
            for (const int column : {4, 5, 6})
                QCOMPARE(testsupport::dominantColour(table.item(0, column)->icon()), grey);
        }
        // The theme is shared by the whole process, and later tests expect the light one.
        kit::setTheme(kit::Theme::Light);
    }

    // The done mark stands out from the plain and from the selected row (tinted with the same
    // green) in both themes, read from the cell as the table draws it.
    void doneMarkStandsOutOnEveryRow()
    {
        DubTableWidget table(m_window.get());
        load(table, 2);
        // Only row 0 gets the done mark, and it is the row that is grabbed in all four
        // combinations below.
        table.update_column_status(true, 0);
        QVERIFY(shownAsWindow(table));
        // Weak contrasts are collected and compared with an empty list at the end, so one run
        // names every failing combination with its colours and ratio.
        QStringList weak;
        for (const bool dark : {false, true}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            // Indexed by the selected flag: 0 is the plain row's background and 1 the selected
            // row's.
            QColor rows[2];
            for (const bool selected : {false, true}) {
                if (selected)
                    table.selectRow(0);
                else
                    table.clearSelection();
                const QImage cell = grabbedCell(table, 0, 5);
                const QColor row = commonest(cell);
                const QColor ink = farthestFrom(cell, row);
                rows[selected] = row;
                const QString where = QStringLiteral("%1 %2 row %3").arg(dark ? "dark" : "light", selected ? "selected" : "plain", row.name());
                // The thin mark covers no pixel whole: what is drawn is its colour laid over
                // the row, and that colour is the one meant for this row.
                const QColor mark = done_state_colour(dark, selected);
                QVERIFY2(blendOf(ink, mark, row), qPrintable(where + QStringLiteral(": ") + ink.name()));
                // As far as the row allows (white or black is as far as it goes), and never
                // below the 4.5 that text needs.
                const double ratio = kit::contrastRatio(mark, row);
                const double reachable = std::max(kit::contrastRatio(Qt::white, row), kit::contrastRatio(Qt::black, row));
                // On a row where neither white nor black gets beyond 6, a higher kStateContrast is
                // cut to 6 and the mark needs 5.95. The 0.05 is slack, while the floor of 4.5 has
                // none.
                if (ratio < std::min(kStateContrast, reachable) - 0.05 || ratio < 4.5)
                    weak << QStringLiteral("%1: %2 at %3").arg(where, mark.name()).arg(ratio);
                // What the eye gets, edges and all: the 3 a graphic needs.
                if (const double drawn = kit::contrastRatio(ink, row); drawn < 3.0)
                    weak << QStringLiteral("%1: drawn %2 at %3").arg(where, ink.name()).arg(drawn);
            }
            // The selection was drawn: the mark was read on two different rows.
            QVERIFY2(rows[0] != rows[1], qPrintable(rows[0].name()));
        }
        kit::setTheme(kit::Theme::Light);
        QCOMPARE(weak, QStringList());
        // On the dark theme's selected row the plain green is what faded: a lighter one is drawn.
        QVERIFY(done_state_colour(true, true) != QColor(appglobal.color));
    }

    void greyMarksStandOutOnTheSelectedRow()
    {
        // The listen button and the "not yet" mark are grey: on the selected row of either theme
        // they are drawn light or dark enough for the 3 a graphic needs, as the done mark is.
        DubTableWidget table(m_window.get());
        load(table, 2);
        QVERIFY(shownAsWindow(table));
        QStringList weak;
        for (const bool dark : {false, true}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            for (const bool selected : {false, true}) {
                if (selected)
                    table.selectRow(0);
                else
                    table.clearSelection();
                // Nothing has been marked as dubbed here, so column 5 still shows the "not yet"
                // mark beside the listen icon in column 4.
                for (const int column : {4, 5}) {
                    const QImage cell = grabbedCell(table, 0, column);
                    const QColor row = commonest(cell);
                    const QColor ink = farthestFrom(cell, row);
                    if (const double drawn = kit::contrastRatio(ink, row); drawn < 3.0)
                        weak << QStringLiteral("%1 %2 column %3: %4 on %5 at %6")
                                    .arg(dark ? "dark" : "light", selected ? "selected" : "plain")
                                    .arg(column)
                                    .arg(ink.name(), row.name())
                                    .arg(drawn);
                }
            }
        }
        kit::setTheme(kit::Theme::Light);
        QCOMPARE(weak, QStringList());
    }

    void editsAnnounce_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("announced");
        // Only edits of the two text columns are announced; changes to the times or the voice must
        // stay silent.
        QTest::newRow("source") << 0 << 1;
        QTest::newRow("translation") << 1 << 1;
        QTest::newRow("start") << 2 << 0;
        QTest::newRow("end") << 3 << 0;
        QTest::newRow("voice") << 6 << 0;
    }
    void editsAnnounce()
    {
        QFETCH(int, column);
        QFETCH(int, announced);
        DubTableWidget table;
        load(table, 2);
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        // Setting the text on the item stands in for an edit, since it reaches the table as an
        // item change. Row 1 of two shows that the cell need not be in the first row.
        table.item(1, column)->setText(QStringLiteral("  new  "));
        QCOMPARE(saved.size(), announced);
        QCOMPARE(cell(table, 1, column), QStringLiteral("  new  "));  // kept as typed
    }

    void addDataAnnouncesUnlessBlocked()
    {
        DubTableWidget table;
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        load(table, 3);
        QCOMPARE(saved.size(), 0);
        // The same call without a blocker gives two announcements for one row, which is why bulk
        // loading blocks the signals first.
        table.add_data(segment(3));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(table.rowCount(), 4);
    }

    void columnUpdates()
    {
        DubTableWidget table;
        // Without a row number the update covers all rows, so an empty table is the edge case. It
        // must still leave signals and repainting switched on.
        table.update_column_status(true);  // an empty table: nothing to do
        table.update_column_voice(QStringLiteral("x"));
        QVERIFY(!table.signalsBlocked());
        QVERIFY(table.updatesEnabled());

        load(table, 3);
        const qint64 notDubbed = iconKey(table, 0, 5);
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        // With a row number only that row changes, and neither update may be announced as an edit.
        table.update_column_status(true, 1);
        table.update_column_voice(QStringLiteral("甲"), 2);
        QCOMPARE(saved.size(), 0);
        const qint64 dubbed = iconKey(table, 1, 5);
        QVERIFY(dubbed != notDubbed);
        QCOMPARE(iconKey(table, 0, 5), notDubbed);
        QCOMPARE((QStringList{cell(table, 0, 6), cell(table, 1, 6), cell(table, 2, 6)}),
                 (QStringList{"请选择音色", "请选择音色", "甲"}));

        // Both are off before the calls and on afterwards: the updates end by switching them on
        // and do not restore the caller's state. Code that blocks signals around these calls has
        // to block them again afterwards.
        table.blockSignals(true);
        table.setUpdatesEnabled(false);
        table.update_column_status(true);
        table.update_column_voice(QStringLiteral("乙"));
        QVERIFY(!table.signalsBlocked());
        QVERIFY(table.updatesEnabled());
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(iconKey(table, r, 5), dubbed);
            QCOMPARE(cell(table, r, 6), QStringLiteral("乙"));
            QVERIFY(!table.item(r, 6)->icon().isNull());
        }
        // Taking the mark away brings back the very same shared icon, not just a similar one.
        table.update_column_status(false, 0);
        QCOMPARE(iconKey(table, 0, 5), notDubbed);
    }

    void cellClicks_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("play");
        QTest::addColumn<int>("sound");
        // A click on a text, state or action cell sends neither signal.
        for (const int c : {0, 1, 5, 7})
            QTest::addRow("column %d", c) << c << 0 << 0;
        QTest::newRow("listen") << 4 << 1 << 0;
        QTest::newRow("voice") << 6 << 0 << 1;
    }
    void cellClicks()
    {
        QFETCH(int, column);
        QFETCH(int, play);
        QFETCH(int, sound);
        DubTableWidget table;
        table.resize(900, 400);
        // The voice column is hidden by default, and a hidden column has no cell area to click.
        table.showColumn(6);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        load(table, 4);
        QSignalSpy plays(&table, &DubTableWidget::btnplay_bus);
        QSignalSpy sounds(&table, &DubTableWidget::select_sound);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the table, whose origin lies elsewhere because of the header.
        const QRect rect = table.visualItemRect(table.item(2, column));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(3, 3));
        QCOMPARE(plays.size(), play);
        QCOMPARE(sounds.size(), sound);
        // Both signals carry the row as their first argument; a spy that caught nothing is skipped
        // because its count was checked above.
        for (const QSignalSpy *spy : {&plays, &sounds}) {
            if (!spy->isEmpty())
                QCOMPARE(spy->first().at(0).toInt(), 2);
        }
        // Whichever column is clicked, the row becomes selected.
        QCOMPARE(selectedRow(table), 2);
    }

    void barButtons_data()
    {
        QTest::addColumn<QVariantMap>("prams");
        // Both option sets lead to the same expectations: "showplay" changes nothing about the
        // bar's three buttons.
        QTest::newRow("no options") << QVariantMap();
        QTest::newRow("showplay") << QVariantMap{{"showplay", true}};
    }
    void barButtons()
    {
        QFETCH(QVariantMap, prams);
        const DubTableWidget table(nullptr, prams);
        dubtable::ActionGroupWidget *bar = table.hover_widget;
        QCOMPARE(bar->parentWidget(), &table);
        QVERIFY(bar->isHidden());
        // -1 means that the bar belongs to no row.
        QCOMPARE(bar->current_row, -1);
        QCOMPARE(bar->size(), QSize(94, 30));
        QCOMPARE((QStringList{bar->btn_rest->toolTip(), bar->btn_cut->toolTip(), bar->btn_delete->toolTip()}),
                 (QStringList{"生成单条配音", "拆分段落", "删除段落，快捷键(Delete)"}));
        for (const kit::TransparentToolButton *b : {bar->btn_rest, bar->btn_cut, bar->btn_delete}) {
            // isHidden() tells whether the button itself was hidden. isVisible() would be false
            // here in any case, as the bar and the table are not shown.
            QVERIFY(!b->isHidden());
            QCOMPARE(b->size(), QSize(26, 26));
            QCOMPARE(b->iconSize(), QSize(13, 13));
        }
    }

    // The mouse places the bar; a keyboard selection does not move it, a scroll or resize
    // brings it to the selected row, and no selection hides it.
    void barPlacement()
    {
        DubTableWidget table(nullptr, {{QStringLiteral("showplay"), true}});
        table.resize(700, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        load(table, 40);
        dubtable::ActionGroupWidget *bar = table.hover_widget;
        // The bar is a child of the table while cell rectangles are in viewport coordinates, hence
        // the mapping. QRect::right() is one less than left plus width, hence the + 1. In the 120
        // px column the 94 px bar ends 10 px before the right edge and so starts 16 px in.
        auto expectOver = [&](int row) {
            const QRect rect = table.visualRect(table.model()->index(row, 7));
            const QPoint topLeft = table.viewport()->mapTo(&table, rect.topLeft());
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->geometry().right() + 1, topLeft.x() + rect.width() - 10);
            QCOMPARE(bar->y(), topLeft.y() + int(numeric::floor_div(rect.height() - bar->height(), 2)));
        };
        // Hovering over the first column is enough: the bar follows the row and appears in the
        // last column.
        QTest::mouseMove(table.viewport(), table.visualItemRect(table.item(3, 0)).center());
        QTRY_COMPARE(bar->current_row, 3);
        expectOver(3);

        table.selectRow(5);
        QCOMPARE(bar->current_row, 3);
        expectOver(3);
        QSignalSpy redub(&table, &DubTableWidget::tts_sinle_bus);
        // The button acts on row 3, where the bar stands, although row 5 is selected.
        bar->btn_rest->click();
        QCOMPARE(redub.size(), 1);
        QCOMPARE(redub.first().at(0).toInt(), 3);

        table.resize(650, 300);
        QCOMPARE(bar->current_row, 5);
        expectOver(5);
        // Row 5 of 40 is scrolled out of view, so the bar hides but keeps its row, and scrolling
        // back shows it there again.
        table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->current_row, 5);
        table.verticalScrollBar()->setValue(0);
        expectOver(5);

        table.clearSelection();
        table.resize(700, 300);
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->current_row, -1);
        // click() works on a hidden button too, so the row check has to be in the action itself.
        // Neither -1 nor 40, with rows 0 to 39, may add a signal to the one counted before.
        bar->btn_rest->click();
        bar->current_row = 40;  // past the last row: the actions do nothing
        bar->btn_rest->click();
        QCOMPARE(redub.size(), 1);

        if (testsupport::screenshotsWanted()) {
            table.showColumn(6);
            table.update_column_status(true, 1);
            table.item(2, 0)->setText(QStringLiteral("一段较长的原文字幕，用来看看换行和行高。"));
            table.resizeRowsToContents();
            table.selectRow(1);  // a theme change resizes: the bar then follows the selection
            QTest::mouseMove(table.viewport(), table.visualItemRect(table.item(1, 0)).center());
            QTRY_COMPARE(bar->current_row, 1);
            testsupport::saveThemedScreenshots(table, QStringLiteral("dubtablewidget"));
        }
    }

    // A row lower than the 30 px bar starts it above the cell's top, rounding down.
    void barOnLowRows_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("offset");
        QTest::newRow("24 px") << 24 << -3;
        // (25 - 30) / 2 is -2.5, which rounds down to -3; plain integer division would give -2.
        // The 24 px row gives exactly -3 and the 40 px row exactly 5.
        QTest::newRow("25 px") << 25 << -3;
        QTest::newRow("40 px") << 40 << 5;
    }
    void barOnLowRows()
    {
        QFETCH(int, height);
        QFETCH(int, offset);
        DubTableWidget table;
        table.resize(700, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        load(table, 5);
        table.setRowHeight(2, height);
        // Called directly, so that the placement does not depend on real mouse events.
        table._on_cell_entered(2, 0);
        const QRect rect = table.visualRect(table.model()->index(2, 7));
        // Makes sure that the header accepted the low height, because otherwise the offset would
        // be measured on another row size.
        QCOMPARE(rect.height(), height);
        QCOMPARE(table.hover_widget->y(), table.viewport()->mapTo(&table, rect.topLeft()).y() + offset);
    }

    void deleteAsksFirst()
    {
        DubTableWidget table;
        load(table, 4);
        table.item(1, 0)->setText(QStringLiteral("<b>x</b> & y"));
        table.item(2, 1)->setText(QString());
        // Answer 0 declines the question and 1, set further down, accepts it. The sink also
        // records what was asked.
        seamfakes::AnsweringMessageSink answer(0);
        const ScopedMessageSink scope(answer);
        QSignalSpy deleted(&table, &DubTableWidget::delete_bus);
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);

        // Declining keeps the row, but asking has already selected it, and the bar stays on it.
        table.hover_widget->current_row = 1;
        table.hover_widget->btn_delete->click();
        QCOMPARE(answer.title, QStringLiteral("确认删除"));
        QCOMPARE(answer.yes, QStringLiteral("删除(Enter)"));
        QCOMPARE(answer.cancel, QStringLiteral("取消"));
        QVERIFY(answer.danger);
        QCOMPARE(answer.content, QStringLiteral("<b>x</b> & y\nt1"));  // shown as written
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(selectedRow(table), 1);
        QCOMPARE(table.hover_widget->current_row, 1);

        answer.answer = 1;
        table.hover_widget->current_row = 2;
        table.hover_widget->btn_delete->click();
        QCOMPARE(answer.content, QStringLiteral("s2"));  // no translation, no line break
        QCOMPARE(table.rowCount(), 3);
        // The last row has moved up from index 3 to 2, while the signal carries the index that the
        // deleted row had.
        QCOMPARE(cell(table, 2, 0), QStringLiteral("s3"));
        QCOMPARE(deleted.size(), 1);
        QCOMPARE(deleted.first().at(0).toInt(), 2);
        QVERIFY(table.hover_widget->isHidden());
        QCOMPARE(table.hover_widget->current_row, -1);
        // The bar has no row after a deletion, so this click must not ask again; the run count
        // stays at two.
        table.hover_widget->btn_delete->click();
        QCOMPARE(answer.runs, 2);

        // Deleting the only row is the edge case: the table ends up empty and index 0 is still
        // reported.
        table.setRowCount(1);
        table.hover_widget->current_row = 0;
        table.hover_widget->btn_delete->click();
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(deleted.last().at(0).toInt(), 0);
        // Deletions are told through delete_bus alone and never count as edits.
        QCOMPARE(saved.size(), 0);
    }

    void splitNeedsAudio()
    {
        DubTableWidget table;
        load(table, 3);
        testsupport::SplitAnswer answer;
        const ScopedDialogRunner scope(answer);
        QSignalSpy cut(&table, &DubTableWidget::cut_srt_data);
        // videoinfo is empty here, so the click must stop before the dialog opens. It still
        // selects the row and puts one error bar on the main window.
        table.hover_widget->current_row = 1;
        table.hover_widget->btn_cut->click();
        QCOMPARE(answer.runs, 0);
        QCOMPARE(cut.size(), 0);
        QCOMPARE(selectedRow(table), 1);
        const QList<kit::InfoBar *> bars = m_window->findChildren<kit::InfoBar *>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first()->content(), QStringLiteral("没有音频文件无法拆分段落"));
        QCOMPARE(bars.first()->severity(), kit::InfoBarIcon::ERROR);
    }

    // The page hears of the split before the table changes; the first half is left undubbed with
    // the placeholder voice, and the second becomes such a new row, only when it holds any text.
    void split_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("textPos");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");  // empty: no row inserted
        // A cut at 2 splits "abcd" into "ab" and "cd", and "wxyz" likewise. The 900 ms are halved
        // too: 1,000 + 450 gives 1,450, where the first part ends and the second begins.
        QTest::newRow("middle row") << 1 << 2 << QStringList{"ab", "wx", "00:00:01,000", "00:00:01,450"}
                                    << QStringList{"cd", "yz", "00:00:01,450", "00:00:01,900"};
        QTest::newRow("last row") << 2 << 2 << QStringList{"ab", "wx", "00:00:02,000", "00:00:02,450"}
                                  << QStringList{"cd", "yz", "00:00:02,450", "00:00:02,900"};
        // With the cut at the end of the text the second part is empty, so the row keeps all of
        // its text and its full time up to 1,900.
        QTest::newRow("nothing after the cut") << 1 << 4 << QStringList{"abcd", "wxyz", "00:00:01,000", "00:00:01,900"}
                                               << QStringList();
    }
    void split()
    {
        QFETCH(int, row);
        QFETCH(int, textPos);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        DubTableWidget table;
        // The path only has to be present; it names no real file and is handed on to the dialog as
        // it is.
        table.videoinfo = {{QStringLiteral("audio_path"), QStringLiteral("/no/such/audio.wav")}};
        load(table, 3);
        // Every row starts out dubbed, so that losing the mark in the split row can be seen.
        table.update_column_status(true);
        {
            const QSignalBlocker quiet(table);
            // The blanks around the text must be gone when the dialog gets the line, which the
            // comparison with "abcd" below checks.
            table.item(row, 0)->setText(QStringLiteral(" abcd "));
            table.item(row, 1)->setText(QStringLiteral("wxyz"));
        }
        testsupport::SplitAnswer answer;
        answer.textPos = textPos;
        const ScopedDialogRunner scope(answer);
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        QVariantMap reported;
        int rowsWhenReported = -1;
        // Notes the row count at the moment of the signal. Three rows there and four at the end
        // prove that the signal comes before the insertion; -1 would mean that it never came.
        connect(&table, &DubTableWidget::cut_srt_data, this, [&](const QVariantMap &record) {
            reported = record;
            rowsWhenReported = table.rowCount();
        });
        table.hover_widget->current_row = row;
        table.hover_widget->btn_cut->click();

        QCOMPARE(answer.runs, 1);
        QCOMPARE(answer.parent, m_window.get());
        // The dialog works in milliseconds: row 1 opens as 1000 to 1900.
        QCOMPARE(answer.opened, split::line(QStringLiteral("abcd"), QStringLiteral("wxyz"), row * 1000, row * 1000 + 900));
        QCOMPARE(answer.audio_path, QStringLiteral("/no/such/audio.wav"));
        QCOMPARE(rowsWhenReported, 3);
        QCOMPARE(reported.value(QStringLiteral("row")).toInt(), row);
        QCOMPARE(split::text(split::part1(reported)), first.at(0));
        QCOMPARE(texts(table, row), first);
        QCOMPARE(table.rowCount(), second.isEmpty() ? 3 : 4);
        // Rewriting the row and inserting another make up a single announcement.
        QCOMPARE(saved.size(), 1);
        QVERIFY(!table.signalsBlocked());
        // Row 0 is not split in any of the cases, so its icon serves as the reference for a dubbed
        // row.
        const qint64 dubbed = iconKey(table, 0, 5);
        // The split row lost its clip with its text: it shows undubbed, with the placeholder voice.
        QVERIFY(iconKey(table, row, 5) != dubbed);
        QCOMPARE(cell(table, row, 6), QStringLiteral("请选择音色"));
        if (!second.isEmpty()) {
            QCOMPARE(texts(table, row + 1), second);
            QVERIFY(iconKey(table, row + 1, 5) != dubbed);
            QCOMPARE(cell(table, row + 1, 6), QStringLiteral("请选择音色"));
            QCOMPARE(table.item(row + 1, 7)->flags(), kFixed);
        }
        // Splitting the last row puts "cd" at the end; in the other cases the old last row "s2"
        // must still be there, moved down if a row was inserted.
        QCOMPARE(cell(table, table.rowCount() - 1, 0), row == 2 && !second.isEmpty() ? QStringLiteral("cd") : QStringLiteral("s2"));
    }

    void splitCancelledChangesNothing()
    {
        DubTableWidget table;
        table.videoinfo = {{QStringLiteral("audio_path"), QStringLiteral("/no/such/audio.wav")}};
        load(table, 2);
        testsupport::SplitAnswer answer;
        // The dialog opens but is not confirmed, so neither signal may be sent and the row must
        // keep its text and times.
        answer.confirm = false;
        const ScopedDialogRunner scope(answer);
        QSignalSpy cut(&table, &DubTableWidget::cut_srt_data);
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        table.hover_widget->current_row = 0;
        table.hover_widget->btn_cut->click();
        QCOMPARE(answer.runs, 1);
        QCOMPARE(cut.size() + saved.size(), 0);
        QCOMPARE(texts(table, 0), (QStringList{"s0", "t0", "00:00:00,000", "00:00:00,900"}));
        QCOMPARE(table.rowCount(), 2);
    }

private:
    std::unique_ptr<testsupport::MainWindowStandIn> m_window;
};

QTEST_MAIN(TestDubTableWidget)
#include "tst_dubtablewidget.moc"
