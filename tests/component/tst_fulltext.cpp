// A page's full text as its readers get it after each change of the grid: the texts of the rows,
// joined, whether the sync let it follow a few rows in place or left it to be joined when read.
#include "component/tables/fulltext.h"

#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

using Change = std::function<void(QTableWidget &, FullText &)>;

constexpr int kRows = 8;

QString grid_text(const QTableWidget &table)
{
    QString out;
    for (int r = 0; r < table.rowCount(); ++r)
        out += table.item(r, 0)->text();
    return out;
}

void set(QTableWidget &table, int row, const QString &text) { table.item(row, 0)->setText(text); }

// A grid of `kRows` rows, "<label(r)>" each, the row list a page keeps beside it and their text.
struct Page {
    explicit Page(const std::function<QString(int)> &label) : table(kRows, 1)
    {
        for (int r = 0; r < kRows; ++r)
            table.setItem(r, 0, new QTableWidgetItem(label(r)));
    }
    // The page's save: the list brought in step with the grid, the text following it.
    void sync()
    {
        text.follow(rows, GridRowSync::of(table).sync(rows, true, [this](srtrow::srt_row &entry, int r) {
            entry.text = table.item(r, 0)->text();
        }));
    }
    QTableWidget table;
    QList<srtrow::srt_row> rows;
    FullText text;
};

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestFullText : public QObject {
    Q_OBJECT

private slots:
    void readersGetTheJoinedRows_data()
    {
        QTest::addColumn<bool>("readBefore");
        QTest::addColumn<Change>("change");
        QTest::addColumn<Change>("then");
        const Change none = [](QTableWidget &, FullText &) {};
        const Change edit = [](QTableWidget &t, FullText &) { set(t, 2, QStringLiteral("longer text of row two")); };
        const QList<std::pair<const char *, Change>> changes{
            {"a changed row", edit},
            {"changed rows, the later first", [](QTableWidget &t, FullText &) {
                 set(t, 6, QStringLiteral("six"));
                 set(t, 1, QString());
             }},
            {"a changed row whose old text no longer matches", [](QTableWidget &t, FullText &text) {
                 text.clear();
                 text.append(QStringLiteral("set elsewhere"));
                 set(t, 3, QStringLiteral("x"));
             }},
            {"a row inserted", [](QTableWidget &t, FullText &) {
                 t.insertRow(4);
                 t.setItem(4, 0, new QTableWidgetItem(QStringLiteral("inserted")));
             }},
            {"a row removed", [](QTableWidget &t, FullText &) { t.removeRow(0); }},
            {"every row read", [](QTableWidget &t, FullText &) {
                 GridRowSync::of(t).invalidate();
                 set(t, 5, QStringLiteral("five"));
             }},
        };
        for (const bool read : {true, false}) {
            for (const auto &[name, change] : changes) {
                const QString row = QStringLiteral("%1, %2").arg(QLatin1String(name), read ? u"read before" : u"unread");
                QTest::newRow(qPrintable(row)) << read << change << none;
                QTest::newRow(qPrintable(row + QStringLiteral(", then a row changed"))) << read << change << edit;
            }
        }
    }
    // Each change is brought in step by a sync; the text is read after it, and after one more
    // change. `readBefore`: the text was read after the load's full sync (so it follows in place).
    void readersGetTheJoinedRows()
    {
        QFETCH(bool, readBefore);
        QFETCH(Change, change);
        QFETCH(Change, then);
        Page p([](int r) { return QStringLiteral("row %1;").arg(r); });
        p.sync();
        if (readBefore)
            QCOMPARE(p.text.text(p.rows), grid_text(p.table));
        change(p.table, p.text);
        p.sync();
        QCOMPARE(p.text.text(p.rows), grid_text(p.table));
        then(p.table, p.text);
        p.sync();
        QCOMPARE(p.text.text(p.rows), grid_text(p.table));
        QCOMPARE(p.text.text(p.rows), FullText::join(p.rows));
    }

    // The page empties or replaces its rows after a sync left the text to be joined: kept first,
    // it still holds the rows it had.
    void keptBeforeTheRowsGo()
    {
        Page p([](int r) { return QString::number(r); });
        p.sync();
        p.text.keep(p.rows);
        p.rows.clear();
        QCOMPARE(p.text.text(p.rows), QStringLiteral("01234567"));
    }

    // A load puts other rows into the grid and the list, in step, while the text holds the old
    // ones: an edit of a row whose old text was empty must not be laid into the old text.
    void replacedRowsAreTheTextsFromThen()
    {
        Page p([](int r) { return QStringLiteral("row %1;").arg(r); });
        p.sync();
        QCOMPARE(p.text.text(p.rows), grid_text(p.table));
        p.table.setRowCount(0);
        GridRowSync &tracker = GridRowSync::of(p.table);
        tracker.begin_fill();
        p.rows.clear();
        tracker.fill_piece([&p] {
            p.table.setRowCount(kRows);
            for (int r = 0; r < kRows; ++r) {
                const QString text = r == 0 ? QString() : QStringLiteral("new %1;").arg(r);
                p.table.setItem(r, 0, new QTableWidgetItem(text));
                srtrow::srt_row entry;
                entry.text = text;
                entry.row = r;
                p.rows.append(entry);
            }
        });
        QCOMPARE(tracker.end_fill().row, -1);
        p.text.rows_replaced();
        set(p.table, 0, QStringLiteral("first;"));
        p.sync();
        QCOMPARE(p.text.text(p.rows), grid_text(p.table));
    }
};

QTEST_MAIN(TestFullText)
#include "tst_fulltext.moc"
