/*
 * Checks the arithmetic for splitting one subtitle line in two: time display, the cut in the
 * translation, the suggested starting cut, the shortest span, and the two finished halves. The
 * table-driven tests fix rounding and the edge cases around empty text. The last two tests pass a
 * text position and a time offset to split_result and read both parts back through the record
 * accessors, so they cover the cutting and the times together.
 */
#include "utils/subtitle/splitmath.h"
#include "utils/records/subtitlesplit.h"

#include <QTest>

namespace split = records::subtitle_split;

class TestSplitMath : public QObject {
    Q_OBJECT
private slots:
    void timeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0:00.00";
        QTest::newRow("quarter second") << qint64(250) << "0:00.25";
        QTest::newRow("one second") << qint64(1000) << "0:01.00";
        QTest::newRow("padded seconds") << qint64(5300) << "0:05.30";
        QTest::newRow("one minute") << qint64(60000) << "1:00.00";
        QTest::newRow("minute and a bit") << qint64(61250) << "1:01.25";
        // Minutes keep counting past 59, so an hour reads as 60 minutes.
        QTest::newRow("no hour field") << qint64(3600000) << "60:00.00";
        // 125 ms is 12.5 centiseconds, which goes to the even 12; 375 ms in the next row is 37.5
        // and goes to 38.
        QTest::newRow("tie to even, down") << qint64(125) << "0:00.12";
        QTest::newRow("tie to even, up") << qint64(375) << "0:00.38";
        QTest::newRow("last centisecond") << qint64(59990) << "0:59.99";
        // Rounded to centiseconds before the minutes are taken: never "0:60.00".
        QTest::newRow("just under a minute") << qint64(59999) << "1:00.00";
        // 119996 ms is 11999.6 centiseconds and rounds to 12000, which is exactly two minutes.
        QTest::newRow("just under two minutes") << qint64(119996) << "2:00.00";
        // -25 centiseconds floor to minute -1, leaving 6000 - 25 = 5975, shown as 59.75.
        QTest::newRow("negative, floored minutes") << qint64(-250) << "-1:59.75";
        // A value that rounds to zero must show no minus sign.
        QTest::newRow("negative, rounds to zero") << qint64(-1) << "0:00.00";
    }
    void timeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(subsplit::format_timestamp(ms), text);
    }

    // The cut is translationLen * pos / sourceLen, rounded to nearest with ties to even: 5 * 2 / 4
    // = 2.5 gives 2, and 6 * 1 / 4 = 1.5 gives 2 as well.
    void translationCut_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("sourceLen");
        QTest::addColumn<int>("translationLen");
        QTest::addColumn<int>("cut");
        QTest::newRow("2.5 to even") << 2 << 4 << 5 << 2;
        QTest::newRow("1.5 to even") << 1 << 4 << 6 << 2;
        QTest::newRow("4.5 to even") << 3 << 4 << 6 << 4;
        QTest::newRow("4.67 to nearest") << 2 << 3 << 7 << 5;
        // A tie can round down to 0, which leaves part 1 without translation.
        QTest::newRow("0.5 to even") << 1 << 4 << 2 << 0;
        // With no source length there is no ratio to divide by, so the whole translation goes to
        // part 1.
        QTest::newRow("empty source: all to part 1") << 1 << 0 << 5 << 5;
    }
    void translationCut()
    {
        QFETCH(int, pos);
        QFETCH(int, sourceLen);
        QFETCH(int, translationLen);
        QFETCH(int, cut);
        QCOMPARE(subsplit::translation_cut(pos, sourceLen, translationLen), qsizetype(cut));
    }

    // The suggested position is half the length rounded down, but at least 1. The time offset
    // follows in proportion: 1000 * 1 / 3 gives 333.
    void startingCut_data()
    {
        QTest::addColumn<int>("sourceLen");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("pos");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("four characters, 2500 ms") << 4 << qint64(2500) << 2 << qint64(1250);
        QTest::newRow("three characters, 1000 ms") << 3 << qint64(1000) << 1 << qint64(333);
        QTest::newRow("one character: at the end") << 1 << qint64(800) << 1 << qint64(800);
        // Position 1 lies beyond an empty text; the offset is then the full duration.
        QTest::newRow("empty text: at the end") << 0 << qint64(800) << 1 << qint64(800);
    }
    void startingCut()
    {
        QFETCH(int, sourceLen);
        QFETCH(qint64, duration);
        QFETCH(int, pos);
        QFETCH(qint64, offset);
        QCOMPARE(subsplit::default_text_pos(sourceLen), qsizetype(pos));
        QCOMPARE(subsplit::proportional_offset(duration, pos, sourceLen), offset);
    }

    // Equal or reversed times, such as 400 - 1000 = -600, still give a span of 1 ms.
    void spanNeverBelowOneMillisecond()
    {
        QCOMPARE(subsplit::span_duration(1000, 3500), 2500);
        QCOMPARE(subsplit::span_duration(1000, 1000), 1);
        QCOMPARE(subsplit::span_duration(1000, 400), 1);
    }

    void halvesAreCutByCodePointsAndTrimmed()
    {
        // A character beyond the basic plane counts as one.
        const QString text = QStringLiteral("a😀 b") + QChar(0x3000) + QStringLiteral(" c");
        // Three code points put "a😀 " in part 1. Trimming works on the ends of each half, so the
        // space after the emoji goes while the wide and plain spaces between b and c stay.
        const QVariantMap result = subsplit::split_result(text, QStringLiteral("xy z"), 1000, 3000, 3, 800);
        const QVariantMap p1 = split::part1(result), p2 = split::part2(result);
        QCOMPARE(split::text(p1), QStringLiteral("a😀"));
        QCOMPARE(split::text(p2), QStringLiteral("b") + QChar(0x3000) + QStringLiteral(" c"));
        QCOMPARE(split::translation(p1), QStringLiteral("xy"));  // round(4 * 3 / 6) = 2
        QCOMPARE(split::translation(p2), QStringLiteral("z"));
        QCOMPARE(split::start_ms(p1), 1000);
        // The offset counts from the line's start: 1000 + 800 = 1800, which also begins part 2.
        QCOMPARE(split::end_ms(p1), 1800);
        QCOMPARE(split::start_ms(p2), 1800);
        QCOMPARE(split::end_ms(p2), 3000);
    }

    // Part 1 always ends at the chosen split time, also when part 2 is left empty: a split
    // with the whole text kept in part 1 is how a line's end is trimmed.
    void firstPartEndsAtSplitTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<int>("pos");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("whole text in part 1") << "abc" << "" << 3 << qint64(500);
        QTest::newRow("only spaces left") << "ab  " << "" << 2 << qint64(700);
        // Position 2 of 4 cuts the translation at 4 * 2 / 4 = 2, so part 2 has a translation
        // though its text is blank.
        QTest::newRow("translation left for part 2") << "ab  " << "wxyz" << 2 << qint64(500);
        QTest::newRow("text left for part 2") << "abc" << "" << 2 << qint64(1200);
        // The position is past the end of the text here and must still give two parts with the
        // right times.
        QTest::newRow("empty line") << "" << "" << 1 << qint64(300);
    }
    void firstPartEndsAtSplitTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, translation);
        QFETCH(int, pos);
        QFETCH(qint64, offset);
        // The line runs from 1000 to 3000 in each row, so the offsets must stay below 2000 to fall
        // inside it.
        const QVariantMap result = subsplit::split_result(text, translation, 1000, 3000, pos, offset);
        QCOMPARE(split::start_ms(split::part1(result)), 1000);
        QCOMPARE(split::end_ms(split::part1(result)), 1000 + offset);
        QCOMPARE(split::start_ms(split::part2(result)), 1000 + offset);
        QCOMPARE(split::end_ms(split::part2(result)), 3000);
    }
};

// No application object is created, so a test added here must not need an event loop.
QTEST_APPLESS_MAIN(TestSplitMath)
#include "tst_splitmath.moc"
