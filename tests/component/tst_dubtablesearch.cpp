/*
 * Fills a DubTableWidget with five fixed rows and checks what its search, navigation and replace
 * calls return and change. A Result is compared as three numbers: the current match's index, the
 * number of matches and the number of rows that hold one. The returned values are checked together
 * with the selected row, the cell texts and the upedit_bus count. The order of calls matters,
 * because navigating and replacing work on the matches left by the last search.
 */
#include "component/tables/dubtablewidget.h"
#include "formats/srtrow.h"

#include <QSignalSpy>
#include <QTest>

using Result = DubTableWidget::SearchResult;

namespace {

// One segment per pair of source and translation, loaded as the pages do.
void load(DubTableWidget &table, const QList<QPair<QString, QString>> &rows)
{
    // Keeps the filling from being announced; the earlier signal state comes back when load
    // returns.
    const QSignalBlocker quiet(table);
    for (const auto &[text, translation] : rows) {
        srtrow::srt_row row;
        row.text = text;
        row.translation = translation;
        table.add_data(row);
    }
}

int selectedRow(const DubTableWidget &table)
{
    const QModelIndexList rows = table.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Ignoring case, "hello" occurs four times: twice in row 0's source, once in row 3's source and
// once in row 4's translation. Row 1 never matches and row 2 is empty.
QList<QPair<QString, QString>> sample()
{
    return {{"hello x hello", "nothing"}, {"none", "none"}, {"", ""}, {"HELLO", "x"}, {"y", "Hello"}};
}

}  // namespace

// The search engine is the subtitle grid's (tst_subtablesearch); these cover the segment
// table's columns and its announcements.
class TestDubTableSearch : public QObject {
    Q_OBJECT
private slots:
    void scopes_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QList<int>>("hits");  // row * 10 + column, in search order
        QTest::addColumn<int>("rows");
        // Two hits in one cell are listed twice but count as one row, so four hits give three
        // rows; 41 is row 4, column 1.
        QTest::newRow("全文") << "全文" << false << QList<int>{0, 0, 30, 41} << 3;
        QTest::newRow("原文") << "原文" << false << QList<int>{0, 0, 30} << 2;
        QTest::newRow("译文") << "译文" << false << QList<int>{41} << 1;
        QTest::newRow("case") << "全文" << true << QList<int>{0, 0} << 1;
    }
    void scopes()
    {
        QFETCH(QString, scope);
        QFETCH(bool, caseSensitive);
        QFETCH(QList<int>, hits);
        QFETCH(int, rows);
        DubTableWidget table;
        load(table, sample());
        QCOMPARE(table.perform_search(QStringLiteral("hello"), scope, caseSensitive),
                 (Result{0, int(hits.size()), rows}));
        QList<int> found;
        for (const DubTableWidget::Match &m : table._matches)
            found << m.row * 10 + m.column;
        QCOMPARE(found, hits);
        // Dividing by ten drops the column again: 41 gives row 4. A search selects the row of its
        // first hit.
        QCOMPARE(selectedRow(table), hits.first() / 10);
    }

    void wrapsAndForgets()
    {
        DubTableWidget table;
        load(table, sample());
        QCOMPARE(table.perform_search(QStringLiteral("hello"), QStringLiteral("全文"), false), (Result{0, 4, 3}));
        // Going back from match 0 wraps to match 3, the one in row 4, and going forward from there
        // wraps to 0.
        QCOMPARE(table.goto_prev_match(), (Result{3, 4, 3}));
        QCOMPARE(selectedRow(table), 4);
        QCOMPARE(table.goto_next_match(), (Result{0, 4, 3}));
        QCOMPARE(selectedRow(table), 0);
        // An empty search reports index 0 and drops the old matches, so the next step finds none
        // and reports -1, as a search without hits does.
        QCOMPARE(table.perform_search(QString(), QStringLiteral("全文"), false), (Result{0, 0, 0}));
        QCOMPARE(table.goto_next_match(), (Result{-1, 0, 0}));
        QCOMPARE(table.perform_search(QStringLiteral("zzz"), QStringLiteral("全文"), false), (Result{-1, 0, 0}));
    }

    void replaceAnnounces()
    {
        DubTableWidget table;
        load(table, sample());
        QSignalSpy saved(&table, &DubTableWidget::upedit_bus);
        table.perform_search(QStringLiteral("hello"), QStringLiteral("原文"), false);
        // Backslashes in the replacement must arrive literally. One of the three source hits goes,
        // leaving two in rows 0 and 3, with the first of them current.
        QCOMPARE(table.replace_current_match(QStringLiteral("hello"), QStringLiteral("C:\\a\\1"),
                                             QStringLiteral("原文"), false),
                 (Result{0, 2, 2}));
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("C:\\a\\1 x hello"));
        QCOMPARE(saved.size(), 1);

        // The wider scope takes in the translation column as well, so three hits are left to
        // replace. The whole batch adds a single announcement, and "$1" stays plain text.
        QCOMPARE(table.replace_all_matches(QStringLiteral("hello"), QStringLiteral("$1"), QStringLiteral("全文"), false),
                 3);
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("C:\\a\\1 x $1"));
        QCOMPARE(table.item(3, 0)->text(), QStringLiteral("$1"));
        QCOMPARE(table.item(4, 1)->text(), QStringLiteral("$1"));
        QCOMPARE(saved.size(), 2);
        // An empty search text and one that no longer occurs both replace nothing and announce
        // nothing.
        QCOMPARE(table.replace_all_matches(QString(), QStringLiteral("y"), QStringLiteral("全文"), false), 0);
        QCOMPARE(table.replace_all_matches(QStringLiteral("hello"), QStringLiteral("y"), QStringLiteral("全文"), false), 0);
        QCOMPARE(saved.size(), 2);
        QVERIFY(!table.signalsBlocked());
    }
};

Q_DECLARE_METATYPE(Result)

QTEST_MAIN(TestDubTableSearch)
#include "tst_dubtablesearch.moc"
