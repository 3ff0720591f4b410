/*
 * Checks the subtitle time and text helpers against tables of inputs and expected results. Each
 * test pairs a data function, which fills named columns and rows, with a function of the same stem
 * that fetches one row and compares one or two calls with it. The rows fix the edges as well as
 * the plain cases: unreadable times, missing fractions, values past 64 bits, mixed scripts and
 * characters outside the basic plane. The rows share no state, so their order carries no meaning.
 */
#include "formats/srttime.h"
#include "utils/subtitle/subtitleutil.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace subtitleutil;

class TestSubtitleUtil : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: it runs the slot ending in _data first, then the other once
    // per row. Renaming one half of a pair leaves QFETCH without its columns.
    void formatTimeForExport_data();
    void formatTimeForExport();
    void timeStrToMs_data();
    void timeStrToMs();
    void formatTimestamp_data();
    void formatTimestamp();
    void scriptType_data();
    void scriptType();
    void estimateTokens_data();
    void estimateTokens();
};

void TestSubtitleUtil::formatTimeForExport_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("fmt");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty vtt") << "" << "vtt" << "00:00:00.000";
    QTest::newRow("blank srt") << "   " << "srt" << "00:00:00,000";
    QTest::newRow("no fraction") << "00:00:07" << "srt" << "00:00:07,000";
    QTest::newRow("point to comma") << "00:00:01.500" << "txt" << "00:00:01,500";
    // The separator changes but the fraction keeps its length: "5" is neither padded to "500" nor
    // read as a number.
    QTest::newRow("comma to point") << "00:00:01,5" << "vtt" << "00:00:01.5";
    // A missing fraction is appended as three zeros while the short fields stay as typed, so
    // export edits the text and does not normalise it.
    QTest::newRow("not padded") << "1:2:3" << "srt" << "1:2:3,000";
}

void TestSubtitleUtil::formatTimeForExport()
{
    QFETCH(QString, in);
    QFETCH(QString, fmt);
    QFETCH(QString, out);
    QCOMPARE(srttime::format_time_for_export(in, fmt), out);
}

void TestSubtitleUtil::timeStrToMs_data()
{
    // The one reader of time texts: the rows' cells, the burn-in, the dubbing timeline and the
    // reference clips all read a time this way. -1: no time (the cells' reading gives 0).
    QTest::addColumn<QString>("in");
    // The cells must have exactly the column's type, hence the qint64 casts: a plain int literal
    // fails Qt Test's type check.
    QTest::addColumn<qint64>("ms");
    QTest::newRow("srt") << "00:01:02,500" << qint64(62500);
    QTest::newRow("point") << "00:00:05.250" << qint64(5250);
    QTest::newRow("hour") << "1:00:00,000" << qint64(3600000);
    QTest::newRow("spaces") << "  00:01:02,500 " << qint64(62500);
    QTest::newRow("no milliseconds, as typed in a cell") << "00:00:05" << qint64(5000);
    QTest::newRow("short fields") << "1:2:3" << qint64(3723000);
    QTest::newRow("minutes and seconds") << "01:02,500" << qint64(62500);
    QTest::newRow("minutes and seconds, no fraction") << "01:02" << qint64(62000);
    // Fraction digits are a count of milliseconds, not decimals: 11 * 60 + 1 = 661 seconds, plus
    // 97 ms, gives 661097 and not 661970.
    QTest::newRow("short fraction counts milliseconds") << "00:11:01,97" << qint64(661097);
    QTest::newRow("one-digit fraction") << "0:00.25" << qint64(25);
    // With four fields the last one counts milliseconds, so 01:02 at the end is 1000 + 2.
    QTest::newRow("four fields") << "00:00:01:02" << qint64(1002);
    QTest::newRow("full-width comma") << QString::fromUtf8("00:00:01\uFF0C500") << qint64(1500);
    QTest::newRow("empty fraction") << "00:00:01," << qint64(1000);
    QTest::newRow("wide hours") << "1000000:00:00" << qint64(3600000000000);
    QTest::newRow("exact 1005") << "00:00:01,005" << qint64(1005);
    QTest::newRow("seconds only") << "1.5" << qint64(-1);
    QTest::newRow("negative") << "-00:00:01,000" << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1);
    QTest::newRow("letters") << "abc" << qint64(-1);
    QTest::newRow("letters in a field") << "00:0a:01,000" << qint64(-1);
    QTest::newRow("five fields") << "1:2:3:4:5" << qint64(-1);
    QTest::newRow("two separators in a row") << "00::01,000" << qint64(-1);
    QTest::newRow("infinite hours") << "inf:0:0" << qint64(-1);
    QTest::newRow("not a number") << "nan:00:00" << qint64(-1);
    QTest::newRow("exponent") << "1e300:00:00,000" << qint64(-1);
    // Beyond 64 bits of milliseconds a time is unreadable like letters.
    QTest::newRow("hours overflow") << "99999999999999999:00:00,000" << qint64(-1);
    QTest::newRow("latest") << "999999999:59:59,999" << srttime::kMaxTimeMs;
    QTest::newRow("one past the latest") << "1000000000:00:00,000" << qint64(-1);
    // This is 2^63 - 1 ms, which still fits in qint64; it is refused because it lies past
    // kMaxTimeMs.
    QTest::newRow("64 bits of milliseconds") << "2562047788015:12:55,807" << qint64(-1);
}

void TestSubtitleUtil::timeStrToMs()
{
    QFETCH(QString, in);
    QFETCH(qint64, ms);
    // The -1 stands for an empty optional, so unreadable text can be told from a real zero.
    // time_str_to_ms has no such signal and gives 0 for both, which is why the next check raises
    // -1 to 0.
    QCOMPARE(srttime::parse_time(in).value_or(-1), ms);
    QCOMPARE(srttime::time_str_to_ms(in), std::max<qint64>(ms, 0));
}

void TestSubtitleUtil::formatTimestamp_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << 62500.0 << "00:01:02,500";
    QTest::newRow("negative") << -5.0 << "00:00:00,000";
    // Fractions of a millisecond are dropped; rounding would give 00:00:01,000.
    QTest::newRow("truncated") << 999.9 << "00:00:00,999";
    QTest::newRow("100 hours") << 360000000.0 << "100:00:00,000";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "00:00:00,000";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "00:00:00,000";
    // 2^63 ms and more have no 64-bit whole number; the clock part stays exact.
    QTest::newRow("beyond 64 bits") << 9223372036854775808.0 << "2562047788015:12:55,808";
}

void TestSubtitleUtil::formatTimestamp()
{
    QFETCH(double, ms);
    QFETCH(QString, out);
    QCOMPARE(srttime::format_timestamp(ms), out);
}

void TestSubtitleUtil::scriptType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    // One ideograph decides the type even among six Latin letters.
    QTest::newRow("one ideograph") << QString::fromUtf8("abc中def") << "cjk";
    QTest::newRow("kana") << QString::fromUtf8("abc カ") << "cjk";
    QTest::newRow("hangul") << QString::fromUtf8("한") << "cjk";
    QTest::newRow("french") << QString::fromUtf8("éàü et") << "latin";
    QTest::newRow("cyrillic") << QString::fromUtf8("привет") << "other";
    QTest::newRow("digits") << "123, !" << "other";
    QTest::newRow("empty") << "" << "other";
}

void TestSubtitleUtil::scriptType()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    QCOMPARE(get_script_type(text), type);
}

void TestSubtitleUtil::estimateTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tokens");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one letter") << "a" << 1;
    QTest::newRow("four letters") << "abcd" << 1;
    QTest::newRow("two ideographs") << QString::fromUtf8("你好") << 3;
    // The rows agree with 1.5 tokens per wide character and a quarter per other one, rounded down,
    // with at least 1 for text: 3 * 1.5 + 5 / 4 = 5.75 gives 5. A narrow comma would give 4.
    QTest::newRow("full-width comma counts wide") << QString::fromUtf8("你好，hello") << 5;
    // Eight code points make 8 / 4 = 2; counting the sixteen UTF-16 units would give 4.
    QTest::newRow("astral is one code point") << QString::fromUtf8("😀😀😀😀😀😀😀😀") << 2;
}

void TestSubtitleUtil::estimateTokens()
{
    QFETCH(QString, text);
    QFETCH(int, tokens);
    QCOMPARE(estimate_tokens(text), tokens);
}

// Runs on QCoreApplication, so no display is needed. The moc output is included below because the
// Q_OBJECT class lives in a source file.
QTEST_GUILESS_MAIN(TestSubtitleUtil)
#include "tst_subtitleutil.moc"
