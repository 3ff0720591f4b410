#include "utils/subtitle/subtitleutil.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace subtitleutil;

class TestSubtitleUtil : public QObject {
    Q_OBJECT
private slots:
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
    QTest::newRow("comma to point") << "00:00:01,5" << "vtt" << "00:00:01.5";
    QTest::newRow("not padded") << "1:2:3" << "srt" << "1:2:3,000";
}

void TestSubtitleUtil::formatTimeForExport()
{
    QFETCH(QString, in);
    QFETCH(QString, fmt);
    QFETCH(QString, out);
    QCOMPARE(format_time_for_export(in, fmt), out);
}

void TestSubtitleUtil::timeStrToMs_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("srt") << "00:01:02,500" << qint64(62500);
    QTest::newRow("minutes") << "0:00.25" << qint64(250);
    QTest::newRow("seconds only") << "1.5" << qint64(1500);
    QTest::newRow("hour") << "1:00:00,000" << qint64(3600000);
    QTest::newRow("spaces") << "  00:01:02,500 " << qint64(62500);
    QTest::newRow("fraction in minutes") << "1.5:00" << qint64(90000);
    QTest::newRow("negative") << "-1" << qint64(-1000);
    // Read as floats these lose a millisecond (1.005 * 1000 = 1004.99...).
    QTest::newRow("exact 1005") << "00:00:01,005" << qint64(1005);
    QTest::newRow("exact 4.35") << "00:00:04,350" << qint64(4350);
    QTest::newRow("exact 0.57") << "0.57" << qint64(570);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("four parts") << "1:2:3:4" << qint64(0);
    QTest::newRow("infinity") << "inf" << qint64(0);
    QTest::newRow("nan") << "nan" << qint64(0);
    // Beyond 64 bits of milliseconds a time is unreadable like letters.
    QTest::newRow("hours overflow") << "99999999999999999:00:00,000" << qint64(0);
    QTest::newRow("seconds overflow") << "9223372036854775.808" << qint64(0);
    QTest::newRow("largest") << "9223372036854775.807" << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-9223372036854775.808" << std::numeric_limits<qint64>::min();
}

void TestSubtitleUtil::timeStrToMs()
{
    QFETCH(QString, in);
    QFETCH(qint64, ms);
    QCOMPARE(time_str_to_ms(in), ms);
}

void TestSubtitleUtil::formatTimestamp_data()
{
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << 62500.0 << "00:01:02,500";
    QTest::newRow("negative") << -5.0 << "00:00:00,000";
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
    QCOMPARE(format_timestamp(ms), out);
}

void TestSubtitleUtil::scriptType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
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
    QTest::newRow("full-width comma counts wide") << QString::fromUtf8("你好，hello") << 5;
    QTest::newRow("astral is one code point") << QString::fromUtf8("😀😀😀😀😀😀😀😀") << 2;
}

void TestSubtitleUtil::estimateTokens()
{
    QFETCH(QString, text);
    QFETCH(int, tokens);
    QCOMPARE(estimate_tokens(text), tokens);
}

QTEST_GUILESS_MAIN(TestSubtitleUtil)
#include "tst_subtitleutil.moc"
