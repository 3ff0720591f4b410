/*
 * Checks how the subtitle grid finds, steps through and replaces literal text in its source and
 * translation cells. A search stores a list of matches plus an index in the grid, and navigation
 * and single replacement work from that stored state, so the tests search before they step or
 * replace. Results carry the zero-based current match, the total number of matches and the number
 * of rows holding one. Each test fills a new grid, then compares these numbers with cell texts,
 * the selected row and the grid's save announcements.
 */
#include "component/tables/actiongroupwidget.h"
#include "component/tables/subtablewidget.h"

#include <QSignalSpy>
#include <QTest>

using Result = SubTableWidget::SearchResult;

namespace {

// One row per pair of source and translation, loaded as the owners do.
void load(SubTableWidget &grid, const QList<QPair<QString, QString>> &rows)
{
    // With the grid's signals blocked, filling it announces no changes; unblocked, add_data emits
    // upedit_bus for its text cells.
    const QSignalBlocker quiet(grid);
    for (const auto &[text, translation] : rows)
        grid.add_data(QStringLiteral("00:00:00,000"), QStringLiteral("00:00:01,000"), text, translation);
}

int selectedRow(const SubTableWidget &grid)
{
    // selectedRows lists only rows selected across all columns, so -1 also covers a partly
    // selected row.
    const QModelIndexList rows = grid.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The cell must hold an item, because the pointer is used unchecked.
QString text(const SubTableWidget &grid, int row, int col) { return grid.item(row, col)->text(); }

}  // namespace

Q_DECLARE_METATYPE(Result)

class TestSubTableSearch : public QObject {
    Q_OBJECT
private slots:
    void literalCounts_data()
    {
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QString>("kw");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("total");
        // Read as a pattern, the dot would also match "axb" and the total would be 2.
        QTest::newRow("full stop is a character") << "a.b axb" << "a.b" << false << 1;
        QTest::newRow("no pattern for axb") << "axb" << "a.b" << false << 0;
        // An unclosed parenthesis is an invalid regular expression, yet here it must be found
        // twice.
        QTest::newRow("lone parenthesis") << "f(x) (y)" << "(" << false << 2;
        // After C++ unescaping the cell reads C:\a*b \a* and the keyword \a*, found at positions 2
        // and 7.
        QTest::newRow("backslash and star") << "C:\\a*b \\a*" << "\\a*" << false << 2;
        QTest::newRow("case folded") << "ABC abc" << "abc" << false << 2;
        QTest::newRow("case kept") << "ABC abc" << "abc" << true << 1;
        // The search resumes after the end of a match: hits at 0 and 2, where overlapping ones
        // would make 3.
        QTest::newRow("no overlap, aaaa") << "aaaa" << "aa" << false << 2;
        QTest::newRow("no overlap, aaa") << "aaa" << "aa" << false << 1;
        QTest::newRow("Chinese") << "你好，你好吗" << "你好" << false << 2;
    }
    void literalCounts()
    {
        QFETCH(QString, cellText);
        QFETCH(QString, kw);
        QFETCH(bool, caseSensitive);
        QFETCH(int, total);
        SubTableWidget grid;
        load(grid, {{cellText, QString()}});
        const Result got = grid.perform_search(kw, QStringLiteral("全文"), caseSensitive);
        QCOMPARE(got.total, total);
        // The current match counts from 0, and -1 means there is none.
        QCOMPARE(got.current, total ? 0 : -1);
        QCOMPARE(got.rows, total ? 1 : 0);
    }

    // Row by row, the source column before the translation, left to right within a cell.
    void orderScopeAndRows_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QList<int>>("cells");  // row * 10 + column, in match order
        QTest::addColumn<int>("rows");
        // From the rows loaded below: row 0 gives 2, 3, 3, row 1 nothing, row 2 gives 22 and row 3
        // gives 32, 33. Rows 0, 2 and 3 hold matches, hence 3.
        QTest::newRow("both") << "全文" << QList<int>{2, 3, 3, 22, 32, 33} << 3;
        QTest::newRow("source") << "原文" << QList<int>{2, 22, 32} << 3;
        // Row 2 has an empty translation, so only rows 0 and 3 count.
        QTest::newRow("translation") << "译文" << QList<int>{3, 3, 33} << 2;
        QTest::newRow("unknown scope searches both") << "别的" << QList<int>{2, 3, 3, 22, 32, 33} << 3;
    }
    void orderScopeAndRows()
    {
        QFETCH(QString, scope);
        QFETCH(QList<int>, cells);
        QFETCH(int, rows);
        SubTableWidget grid;
        load(grid, {{"x", "x x"}, {"", "-"}, {"x", ""}, {"x", "x"}});
        const Result got = grid.perform_search(QStringLiteral("x"), scope, false);
        QCOMPARE(got, (Result{0, int(cells.size()), rows}));
        QList<int> order;
        // The stored match list is read directly because the result holds only counts, which could
        // not show a wrong order.
        for (const SubTableWidget::Match &m : grid._matches)
            order << m.row * 10 + m.column;
        QCOMPARE(order, cells);
        QCOMPARE(grid._matched_rows_count, rows);
    }

    void nothingToFind()
    {
        SubTableWidget grid;
        load(grid, {{"abc", "def"}});
        // An empty keyword reports current 0 with total 0, unlike a keyword that is not found,
        // which reports -1. The stored index is -1 in spite of that 0.
        QCOMPARE(grid.perform_search(QString(), QStringLiteral("全文"), false), (Result{0, 0, 0}));
        QCOMPARE(grid._match_index, -1);
        QCOMPARE(selectedRow(grid), -1);
        // With no matches stored, stepping either way returns the empty result and has nothing to
        // wrap around.
        QCOMPARE(grid.goto_next_match(), (Result{-1, 0, 0}));
        QCOMPARE(grid.goto_prev_match(), (Result{-1, 0, 0}));
        QCOMPARE(grid.perform_search(QStringLiteral("zzz"), QStringLiteral("全文"), false), (Result{-1, 0, 0}));
        QCOMPARE(grid.replace_current_match(QStringLiteral("zzz"), QStringLiteral("y"), QStringLiteral("全文"), false),
                 (Result{-1, 0, 0}));
    }

    // Navigation wraps both ways and selects the match's row; a cell's several matches keep it.
    void navigationWraps()
    {
        SubTableWidget grid;
        // Matches are numbered 0 in row 0, 1 to 3 in row 1 and 4 in row 2, where the hit is in the
        // translation.
        load(grid, {{"k", ""}, {"kkk", ""}, {"", "k"}});
        QCOMPARE(grid.perform_search(QStringLiteral("k"), QStringLiteral("全文"), false), (Result{0, 5, 3}));
        QCOMPARE(selectedRow(grid), 0);
        QList<int> rows;
        for (int i = 0; i < 5; ++i) {
            const Result r = grid.goto_next_match();
            QCOMPARE(r.total, 5);
            QCOMPARE(r.rows, 3);
            // Packs match index and selected row into one number: 31 is match 3 in row 1, and 42
            // is match 4 in row 2.
            rows << r.current * 10 + selectedRow(grid);
        }
        QCOMPARE(rows, (QList<int>{11, 21, 31, 42, 0}));
        // The loop ended on match 0, so one step back wraps to the last of the five.
        QCOMPARE(grid.goto_prev_match().current, 4);
        QCOMPARE(selectedRow(grid), 2);
        QCOMPARE(grid.goto_prev_match().current, 3);
        QCOMPARE(selectedRow(grid), 1);
    }

    void locateRevealsTheRow()
    {
        SubTableWidget grid;
        grid.resize(600, 200);
        grid.show();
        // The bar's isVisible check further down can only hold once the grid itself is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // 200 rows cannot fit in a grid 200 pixels high, so row 150 comes into view only if the
        // search scrolls to it.
        QList<QPair<QString, QString>> rows(200, {QStringLiteral("plain"), QString()});
        rows[150].first = QStringLiteral("needle");
        load(grid, rows);
        grid.perform_search(QStringLiteral("needle"), QStringLiteral("原文"), false);
        QCOMPARE(selectedRow(grid), 150);
        // visualItemRect is in viewport coordinates, so a row scrolled out of view would not
        // intersect the viewport's rectangle.
        QVERIFY(grid.viewport()->rect().intersects(grid.visualItemRect(grid.item(150, 2))));
        QVERIFY(grid.hover_widget->isVisible());
        QCOMPARE(grid.hover_widget->current_row, 150);
    }

    // "替换" replaces the first occurrence in the current match's cell, whichever occurrence the
    // counter points at, then moves to the first remaining match from the top.
    void replaceCurrent_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("steps");  // "next" presses before the replace
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("selected");
        // One step makes the second "ab" current, yet the first is replaced, leaving one match.
        QTest::newRow("second of one cell") << QStringList{"ab ab"} << 1 << "ab" << "X" << QStringList{"X ab"} << 0 << 1 << 0;
        // Matches are row 0, then two in row 1. Two steps reach the third, "x ab ab" becomes "x X
        // ab", and the current match returns to row 0 with two left.
        QTest::newRow("a later row: back to the top") << QStringList{"ab", "x ab ab"} << 2 << "ab" << "X"
                                                      << QStringList{"ab", "x X ab"} << 0 << 2 << 0;
        // The new search also counts what was just inserted: "aa a" holds three.
        QTest::newRow("a replacement holding the target") << QStringList{"a a"} << 0 << "a" << "aa" << QStringList{"aa a"}
                                                          << 0 << 3 << 0;
        QTest::newRow("the last one") << QStringList{"b", "ab"} << 0 << "ab" << "X" << QStringList{"b", "X"} << -1 << 0 << 1;
    }
    void replaceCurrent()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, steps);
        QFETCH(QString, target);
        QFETCH(QString, replacement);
        QFETCH(QStringList, after);
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(int, selected);
        SubTableWidget grid;
        QList<QPair<QString, QString>> rows;
        for (const QString &text : sources)
            rows.append({text, QString()});
        load(grid, rows);
        // Created after loading and before the replacement, so it counts only what the replacement
        // announces.
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        const QString all = QStringLiteral("全文");
        grid.perform_search(target, all, false);
        for (int i = 0; i < steps; ++i)
            grid.goto_next_match();
        const Result r = grid.replace_current_match(target, replacement, all, false);
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << text(grid, row, 2);
        QCOMPARE(texts, after);
        QCOMPARE(r.current, current);
        QCOMPARE(r.total, total);
        // With no match left the result names no row, so the table's selected value is not
        // compared for "the last one".
        if (current >= 0)
            QCOMPARE(selectedRow(grid), selected);
        QCOMPARE(saved.size(), 1);
    }

    // Pressed again and again, "替换" works down the grid from the top, case folded, wherever the
    // current match stood.
    void replaceCurrentWorksDownTheGrid()
    {
        SubTableWidget grid;
        load(grid, {{"cat cat", ""}, {"cat", "CAT"}});
        const QString all = QStringLiteral("全文");
        grid.perform_search(QStringLiteral("cat"), all, false);
        QCOMPARE(grid.goto_prev_match().current, 3);  // CAT, the last
        QStringList seen;
        // The initial Result only lets the loop start. It ends because "dog" does not contain
        // "cat": every replacement lowers the total, from 4 to 0.
        for (Result r{0, 1, 1}; r.total > 0;) {
            r = grid.replace_current_match(QStringLiteral("cat"), QStringLiteral("dog"), all, false);
            seen << text(grid, 0, 2) + "|" + text(grid, 1, 2) + "|" + text(grid, 1, 3) + "|" + QString::number(r.current);
        }
        // The last match first, then from the top.
        QCOMPARE(seen, (QStringList{"cat cat|cat|dog|0", "dog cat|cat|dog|0", "dog dog|cat|dog|0", "dog dog|dog|dog|-1"}));
    }

    void replacementIsLiteral_data()
    {
        // Runs the same check through both replacement calls, the single one and the one for all
        // matches.
        QTest::addColumn<bool>("all");
        QTest::newRow("current") << false;
        QTest::newRow("all") << true;
    }
    void replacementIsLiteral()
    {
        QFETCH(bool, all);
        SubTableWidget grid;
        load(grid, {{"path: X", ""}});
        const QString scope = QStringLiteral("全文");
        // The characters are C:\1\new\$0. A QRegularExpression replacement would read \1 as a
        // captured group, so the path must arrive unchanged.
        const QString windowsPath = QStringLiteral("C:\\1\\new\\$0");
        grid.perform_search(QStringLiteral("x"), scope, false);
        if (all)
            QCOMPARE(grid.replace_all_matches(QStringLiteral("x"), windowsPath, scope, false), 1);
        else
            grid.replace_current_match(QStringLiteral("x"), windowsPath, scope, false);
        QCOMPARE(text(grid, 0, 2), QStringLiteral("path: ") + windowsPath);
    }

    // A pair left from before an edit or a deletion replaces nothing wrongly and says so.
    void stalePairs()
    {
        SubTableWidget grid;
        load(grid, {{"one", ""}, {"two one", ""}});
        const QString all = QStringLiteral("全文");
        grid.perform_search(QStringLiteral("one"), all, false);
        grid.goto_next_match();
        // The current match is the one in row 1, and removing the row leaves that pair pointing
        // past the end of the grid.
        grid.removeRow(1);
        // Starts from no selection, so the -1 below shows that locating a missing row selects
        // nothing.
        grid.clearSelection();
        grid._locate_current_match();
        QCOMPARE(selectedRow(grid), -1);
        // Row 0 still contains "one", yet the result is empty because the current pair has no
        // cell.
        QCOMPARE(grid.replace_current_match(QStringLiteral("one"), QStringLiteral("1"), all, false),
                 (Result{-1, 0, 0}));

        grid.perform_search(QStringLiteral("one"), all, false);
        // Changing the cell after the search leaves the stored pair in place. The spy is created
        // afterwards so that this edit is not counted.
        grid.item(0, 2)->setText(QStringLiteral("xx"));
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        const Result r = grid.replace_current_match(QStringLiteral("one"), QStringLiteral("1"), all, false);
        QCOMPARE(text(grid, 0, 2), QStringLiteral("xx"));
        QCOMPARE(r, (Result{-1, 0, 0}));
        // The call announces once even though the cell's text did not change.
        QCOMPARE(saved.size(), 1);
    }

    void replaceAll()
    {
        SubTableWidget grid;
        load(grid, {{"a b a", "a"}, {"b", "b"}, {"A", ""}});
        QSignalSpy saved(&grid, &SubTableWidget::upedit_bus);
        // The return value counts occurrences, not rows: two in row 0 and the capital A in row 2.
        // The "a" inside each inserted "ab" is not replaced again.
        QCOMPARE(grid.replace_all_matches(QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("原文"), false), 3);
        QCOMPARE(text(grid, 0, 2), QStringLiteral("ab b ab"));
        QCOMPARE(text(grid, 0, 3), QStringLiteral("a"));  // out of scope
        QCOMPARE(text(grid, 2, 2), QStringLiteral("ab"));
        // Three replacements in two cells make a single announcement.
        QCOMPARE(saved.size(), 1);
        // The search that follows finds the new occurrences.
        QCOMPARE(grid._matches.size(), 3);
        QCOMPARE(selectedRow(grid), 0);

        // An absent target and an empty one both return 0 and leave the announcement count at 1.
        QCOMPARE(grid.replace_all_matches(QStringLiteral("zzz"), QStringLiteral("y"), QStringLiteral("全文"), false), 0);
        QCOMPARE(grid.replace_all_matches(QString(), QStringLiteral("y"), QStringLiteral("全文"), false), 0);
        QCOMPARE(saved.size(), 1);
        // Case-sensitive, the capital finds none of the small letters. The next call ignores case
        // but covers the translation alone, so it changes one cell and leaves the same text in the
        // source column.
        QCOMPARE(grid.replace_all_matches(QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("全文"), true), 0);
        QCOMPARE(grid.replace_all_matches(QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("译文"), false), 1);
        QCOMPARE(text(grid, 1, 3), QStringLiteral("c"));
        QCOMPARE(text(grid, 1, 2), QStringLiteral("b"));
        QCOMPARE(saved.size(), 2);
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc include must follow because a
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSubTableSearch)
#include "tst_subtablesearch.moc"
