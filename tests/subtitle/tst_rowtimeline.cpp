// Which row plays at a position: the binary-search lookup against the plain scan it replaces.
#include "utils/subtitle/rowtimeline.h"

#include <QTest>

#include <random>

namespace {

using Span = RowTimeline::Span;

// The rule itself: the first span in list order that holds the position, both ends included.
std::optional<int> scan(const QList<Span> &spans, qint64 position)
{
    // List order settles overlaps: the loop returns at the first match, even if a later span
    // starts closer to the position. A span whose end lies before its start can never satisfy both
    // comparisons.
    for (const Span &s : spans) {
        if (s.start <= position && position <= s.end)
            return s.row;
    }
    return std::nullopt;
}

}  // namespace

// Lets the test table carry a list of spans as a column and QFETCH read it back.
Q_DECLARE_METATYPE(QList<RowTimeline::Span>)

class TestRowTimeline : public QObject {
    Q_OBJECT
private slots:
    void lookups_data()
    {
        QTest::addColumn<QList<Span>>("spans");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("row");  // -1: none
        // Rows 1 and 2 share 4000 as end and start. Since both ends count, 4000 lies in both and
        // goes to row 1, while 4001 is row 2's alone.
        const QList<Span> sorted{{1000, 2000, 0}, {3000, 4000, 1}, {4000, 5000, 2}};
        QTest::newRow("before the first") << sorted << qint64(999) << -1;
        QTest::newRow("first start included") << sorted << qint64(1000) << 0;
        QTest::newRow("first end included") << sorted << qint64(2000) << 0;
        QTest::newRow("in a gap") << sorted << qint64(2500) << -1;
        QTest::newRow("shared edge goes to the earlier row") << sorted << qint64(4000) << 1;
        QTest::newRow("after the shared edge") << sorted << qint64(4001) << 2;
        QTest::newRow("after the last") << sorted << qint64(5001) << -1;
        const QList<Span> overlap{{0, 10000, 7}, {2000, 3000, 8}};
        QTest::newRow("overlap: earlier in the list wins") << overlap << qint64(2500) << 7;
        // At 5200 both row 0 (5000 to 6000) and row 2 (1500 to 5500) match. Row 0 wins by its
        // place in the list, although row 2 starts earlier, so sorting by start must not lose the
        // original order.
        const QList<Span> unsorted{{5000, 6000, 0}, {1000, 2000, 1}, {1500, 5500, 2}};
        QTest::newRow("unsorted list, later row alone") << unsorted << qint64(3000) << 2;
        QTest::newRow("unsorted list, first row wins") << unsorted << qint64(5200) << 0;
        QTest::newRow("reversed span covers nothing") << QList<Span>{{3000, 1000, 0}} << qint64(2000) << -1;
        QTest::newRow("zero-length span at its point") << QList<Span>{{0, 0, 4}} << qint64(0) << 4;
        QTest::newRow("rows keep their numbers") << QList<Span>{{0, 100, 12}, {200, 300, 13}} << qint64(250) << 13;
        QTest::newRow("no spans") << QList<Span>{} << qint64(0) << -1;
    }
    void lookups()
    {
        QFETCH(QList<Span>, spans);
        QFETCH(qint64, position);
        QFETCH(int, row);
        const std::optional<int> got = RowTimeline(spans).row_at(position);
        QCOMPARE(got.value_or(-1), row);
    }

    // Random lists with overlaps, gaps, reversed and repeated spans, every position probed.
    void agreesWithTheScan()
    {
        // The fixed seed gives the same lists on every run, so a failure can be repeated.
        std::mt19937 rng(7);
        for (int round = 0; round < 200; ++round) {
            QList<Span> spans;
            // From 0 to 11 spans, so the empty list is tried as well.
            const int n = int(rng() % 12);
            for (int i = 0; i < n; ++i) {
                const qint64 a = rng() % 60;
                // About one span in four gets an unrelated end, which may fall before its start;
                // the rest last 0 to 14.
                const qint64 b = rng() % 4 == 0 ? qint64(rng() % 60) : a + qint64(rng() % 15);
                // Numbering from 100 keeps rows apart from list indexes, so returning an index by
                // mistake would show.
                spans.append({a, b, i + 100});
            }
            const RowTimeline timeline(spans);
            // Ends reach at most 59 + 14 = 73, so -2 to 79 also covers positions outside every
            // span.
            for (qint64 p = -2; p < 80; ++p)
                QCOMPARE(timeline.row_at(p).value_or(-1), scan(spans, p).value_or(-1));
        }
    }
};

QTEST_GUILESS_MAIN(TestRowTimeline)
#include "tst_rowtimeline.moc"
