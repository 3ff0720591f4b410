// The grid tracker's read ahead of a full read: whatever changes the table while the read is in
// pieces, the sync that takes it gives what reading every cell then gives.
#include "component/tables/gridrowsync.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Change = std::function<void(QTableWidget &)>;

// Column 0 is the text and column 1 the translation, in both the plain reading and the tracker's.
constexpr int kColumns = 2;

// The reading to measure against: it goes to the table's items directly, past the tracker. A cell
// without an item counts as an empty string, so the translation is always set here, even for a
// cell that was taken out.
QList<srtrow::srt_row> read_every_cell(const QTableWidget &table)
{
    QList<srtrow::srt_row> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        srtrow::srt_row row;
        const QTableWidgetItem *text = table.item(r, 0);
        const QTableWidgetItem *translation = table.item(r, 1);
        row.text = text ? text->text() : QString();
        row.translation = translation ? translation->text() : QString();
        row.row = r;
        rows << row;
    }
    return rows;
}

QStringList texts(const QList<srtrow::srt_row> &rows)
{
    QStringList out;
    for (const srtrow::srt_row &row : rows)
        out << row.text + QLatin1Char('|') + row.translation.value_or(QStringLiteral("<none>"));
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestGridRowSync : public QObject {
    Q_OBJECT

private slots:
    // The test applies each change twice to the same table, so every change must also work on a
    // table it has already altered.
    void aChangeDuringTheReadAheadIsRead_data()
    {
        QTest::addColumn<Change>("change");
        const int read = 3;
        // Past the first read_ahead_rows rows, yet inside the table of twice that many plus ten.
        const int unread = GridRowSync::read_ahead_rows + 3;
        QTest::newRow("nothing") << Change([](QTableWidget &) {});
        QTest::newRow("a read cell edited") << Change([=](QTableWidget &t) { t.item(read, 0)->setText(QStringLiteral("new")); });
        QTest::newRow("a read cell edited, signals held") << Change([=](QTableWidget &t) {
            // Holds back the table's own signals, such as itemChanged; the model under it is a
            // separate object and still emits.
            const QSignalBlocker quiet(&t);
            t.item(read, 1)->setText(QStringLiteral("new"));
        });
        QTest::newRow("a read cell replaced") << Change([=](QTableWidget &t) { t.setItem(read, 0, new QTableWidgetItem(QStringLiteral("new"))); });
        // takeItem gives up ownership, hence the delete. The second time it returns null, which
        // delete accepts.
        QTest::newRow("a read cell taken out") << Change([=](QTableWidget &t) { delete t.takeItem(read, 1); });
        QTest::newRow("a cell not read yet edited") << Change([=](QTableWidget &t) { t.item(unread, 0)->setText(QStringLiteral("new")); });
        QTest::newRow("a row inserted") << Change([=](QTableWidget &t) {
            t.insertRow(read);
            t.setItem(read, 0, new QTableWidgetItem(QStringLiteral("inserted")));
        });
        QTest::newRow("a row removed") << Change([=](QTableWidget &t) { t.removeRow(read); });
        QTest::newRow("rows sorted") << Change([](QTableWidget &t) { t.sortItems(0, Qt::DescendingOrder); });
        QTest::newRow("emptied and refilled") << Change([](QTableWidget &t) {
            // Drops the items but keeps the rows, so all cells but one end up without an item.
            t.clearContents();
            t.setItem(0, 0, new QTableWidgetItem(QStringLiteral("again")));
        });
    }
    // The change lands from the event loop after the read's first piece, before its next; the
    // sync that follows it, and one once the read has ended, both read what every cell holds.
    void aChangeDuringTheReadAheadIsRead()
    {
        QFETCH(Change, change);
        QTableWidget table(2 * GridRowSync::read_ahead_rows + 10, kColumns);
        for (int r = 0; r < table.rowCount(); ++r)
            for (int c = 0; c < kColumns; ++c)
                table.setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        GridRowSync &tracker = GridRowSync::of(table);
        QList<srtrow::srt_row> list;
        // Reads through the tracker, so a stale text it kept would show up in the comparison.
        const auto fill = [&tracker](srtrow::srt_row &row, int r) {
            row.text = tracker.text(r, 0);
            row.translation = tracker.text(r, 1);
        };
        tracker.invalidate(kColumns);
        // A failed check inside the lambda leaves only the lambda; synced then stays false and the
        // wait below fails too.
        bool synced = false;
        QTimer::singleShot(0, &table, [&] {
            QVERIFY(tracker.reading_ahead());
            change(table);
            // A full result is expected even in the "nothing" row.
            QVERIFY(tracker.sync(list, true, fill).full);
            QCOMPARE(texts(list), texts(read_every_cell(table)));
            synced = true;
        });
        QTRY_VERIFY(synced);
        QVERIFY(!tracker.reading_ahead());

        // Read ahead to its end, then changed.
        tracker.invalidate(kColumns);
        QTRY_VERIFY(!tracker.reading_ahead());
        // The second application: a table that had a row inserted is now two rows longer than at
        // the start.
        change(table);
        tracker.sync(list, true, fill);
        QCOMPARE(texts(list), texts(read_every_cell(table)));
    }
};

QTEST_MAIN(TestGridRowSync)
#include "tst_gridrowsync.moc"
