/*
 * Checks how subtitle rows and dubbed spans become an ASS file: times, colours, the style line,
 * the header, the events, and the filter argument that hands the file to ffmpeg. Most tests
 * compare an exact string, because ASS fields are told apart only by their place between commas.
 * Events are built in two ways, from rows by rows_to_ass_events and from spans by ass_text with
 * ass_dialogue, and both are held to the same text rules. One test runs the ffmpeg program to
 * compare times; the others stay inside the process.
 */
#include "formats/assfile.h"
#include "formats/asstext.h"
#include "server/export/assbuilder.h"
#include "server/export/asscolor.h"
#include "server/export/exporttext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace videoexport;

namespace {

// Takes the times as SRT text, such as 00:00:01,000, and does not check them, so a test can pass a
// broken one.
srtrow::srt_row row(const QString &start, const QString &end, const QString &text, const QString &translation)
{
    srtrow::srt_row r;
    r.start = start;
    r.end = end;
    r.text = text;
    r.translation = translation;
    return r;
}

}  // namespace

class TestAssExport : public QObject {
    Q_OBJECT
private slots:
    void times_data();
    void times();
    void oneTimeRuleAsFfmpeg();
    void positions_data();
    void positions();
    void colours_data();
    void colours();
    void styleLine_data();
    void styleLine();
    void headerBytes();
    void cueLayouts_data();
    void cueLayouts();
    void cueEdges();
    void dialogueOfSpan();
    void filterEscaping();
    void cueTextStaysText_data();
    void cueTextStaysText();
    void fontNameThatWouldShiftFields_data();
    void fontNameThatWouldShiftFields();
};

void TestAssExport::times_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("ass");
    QTest::newRow("minutes") << 75.5 << "0:01:15.50";
    // A time before the start is held at zero.
    QTest::newRow("negative") << -3.0 << "0:00:00.00";
    // Hours are not padded and may take more than one digit.
    QTest::newRow("ten hours") << 36000.0 << "10:00:00.00";
    // A half goes up, as ffmpeg writes a millisecond time.
    QTest::newRow("half up") << 0.125 << "0:00:00.13";
    // 1.004 s is 100.4 centiseconds, which goes down to 100.
    QTest::newRow("below half") << 1.004 << "0:00:01.00";
    // Rounded before the split: the centiseconds carry into the seconds.
    QTest::newRow("carry") << 125.999 << "0:02:06.00";
    // 359999.6 centiseconds round to 360000, a full hour. Splitting into fields first would leave
    // 60 in the seconds.
    QTest::newRow("carry to hour") << 3599.996 << "1:00:00.00";
}

void TestAssExport::times()
{
    QFETCH(double, seconds);
    QFETCH(QString, ass);
    QCOMPARE(asstext::seconds_to_time(seconds), ass);
}

void TestAssExport::oneTimeRuleAsFfmpeg()
{
    // Every ASS time the export writes, from rows or from the dubbed timeline's seconds, is the
    // time ffmpeg writes for the same millisecond time (under ten hours: ffmpeg's writer stops at
    // 9:59:59.99, where ours goes on, see times()).
    const QList<QPair<qint64, QString>> times{{0, "0:00:00.00"},          {1004, "0:00:01.00"},
                                               {1005, "0:00:01.01"},       {1015, "0:00:01.02"},
                                               {1995, "0:00:02.00"},       {6509, "0:00:06.51"},
                                               {125999, "0:02:06.00"},     {3599996, "1:00:00.00"}};
    QTemporaryDir dir;
    QString srt;
    QList<srtrow::srt_row> rows;
    for (qsizetype i = 0; i < times.size(); ++i) {
        const qint64 ms = times[i].first;
        // Splits milliseconds into SRT fields: 3599996 gives 0 hours, 59 minutes, 59 seconds and
        // 996, written 00:59:59,996.
        const QString start = QStringLiteral("%1:%2:%3,%4")
                                  .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
                                  .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        // %2 stands twice, so a cue starts and ends at the same time and either field of its event
        // can be compared with the one expected value.
        srt += QStringLiteral("%1\n%2 --> %2\nx\n\n").arg(i + 1).arg(start);
        rows.append(row(start, start, "x", ""));
    }
    const QString path = dir.filePath("times.srt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(srt.toUtf8());
    f.close();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-v", "error", "-i", path, "-f", "ass", "-"});
    QVERIFY(ffmpeg.waitForFinished(60000));
    QStringList theirs;
    for (const QString &line : QString::fromUtf8(ffmpeg.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith("Dialogue:"))
            theirs.append(line.section(u',', 1, 1));
    const QStringList events = asstext::rows_to_ass_events(rows, 3).events.split(u'\n', Qt::SkipEmptyParts);
    // Compared before the loop indexes both lists: a cue dropped on either side would shift the
    // rest or run past the end.
    QCOMPARE(theirs.size(), times.size());
    QCOMPARE(events.size(), times.size());
    for (qsizetype i = 0; i < times.size(); ++i) {
        const auto &[ms, expected] = times[i];
        QCOMPARE(asstext::ass_time(ms), expected);
        QCOMPARE(theirs[i], expected);
        // The harder way in, since a double cannot hold 1.005 exactly and stores slightly less,
        // yet the result must still be 1.01 as for 1005 ms.
        QCOMPARE(asstext::seconds_to_time(double(ms) / 1000), expected);
        QCOMPARE(events[i].section(u',', 1, 1), expected);
        QCOMPARE(events[i].section(u',', 2, 2), expected);
    }
}

void TestAssExport::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::newRow("ffmpeg") << "00:00:07.570" << 7.57;
    // The digits after the point are a fraction, not a count of milliseconds: .5 is half a second,
    // and 60 + 2.5 gives 62.5.
    QTest::newRow("short fraction") << "00:01:02.5" << 62.5;
    // Hours may have more than two digits: 100 times 3600 is 360000.
    QTest::newRow("long hours") << "100:00:00.00" << 360000.0;
    // -1 stands for text that gives no position; positions() puts it in for the missing value.
    QTest::newRow("two parts") << "01:02" << -1.0;
    QTest::newRow("not a number") << "aa:00:01" << -1.0;
}

void TestAssExport::positions()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(ffmpeg_position_seconds(text).value_or(-1.0), seconds);
    // ffmpeg's status line and its -progress line both carry the position.
    const auto m = TIME_PATTERN().match("out_time=00:00:10.000000");
    QVERIFY(m.hasMatch());
    // The first group holds the position alone, without the key before it.
    QCOMPARE(m.captured(1), QString("00:00:10.000000"));
    QVERIFY(TIME_PATTERN().match("frame=  250 fps=0.0 q=-1.0 size=  1kB time=00:00:10.00 bitrate=").hasMatch());
}

void TestAssExport::colours_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("ass");
    // Opaque white, the result for a colour that cannot be read. ASS writes alpha, blue, green,
    // red, and its alpha runs backwards: 00 is opaque and FF clear.
    const QString fallback = "&H00FFFFFF&";
    QTest::newRow("#FFFFFF") << "#FFFFFF" << "&H00FFFFFF&";
    QTest::newRow("spaces, lower case") << "  #ffffff  " << "&H00FFFFFF&";
    // Red FF, green 80, blue 00 turn round to 00, 80, FF.
    QTest::newRow("rrggbb order") << "#ff8000" << "&H000080FF&";
    QTest::newRow("RGB upper") << "RGB(1,2,3)" << "&H00030201&";
    // With eight digits the alpha comes first. 80 is 128, and 255 - 128 = 127 is written 7F.
    QTest::newRow("aarrggbb") << "#80FF0000" << "&H7F0000FF&";
    QTest::newRow("opaque 8 digits") << "#FF000000" << "&H00000000&";
    // A fourth value from 0 to 1 is a fraction, one above 1 is on the colour picker's 0-255 scale.
    QTest::newRow("rgba 128") << "rgba(255,0,0,128)" << "&H7F0000FF&";
    QTest::newRow("rgba 255 opaque") << "rgba(0,0,0,255)" << "&H00000000&";
    QTest::newRow("rgba 1 is a fraction: opaque") << "rgba(0,0,0,1)" << "&H00000000&";
    // 0.25 of 255 is 63.75, and 255 - 63.75 = 191.25 rounds to 191, which is BF.
    QTest::newRow("rgba quarter") << "rgba(10,20,30,0.25)" << "&HBF1E140A&";
    QTest::newRow("rgba half") << "rgba(0,0,0,0.5)" << "&H80000000&";
    // The alpha is turned round before it is rounded: 255 - 1.5 = 253.5 gives 254, or FE. Rounding
    // 1.5 to 2 first would give 253, or FD.
    QTest::newRow("rgba just above 1") << "rgba(0,0,0,1.5)" << "&HFE000000&";
    QTest::newRow("rgba 0 clear") << "rgba(0,0,0,0)" << "&HFF000000&";
    QTest::newRow("rgba half-even") << "rgba(10, 20, 30, 127.5)" << "&H801E140A&";
    QTest::newRow("empty") << "" << fallback;
    // A value out of range makes the whole colour unreadable; it is not cut down to 255.
    QTest::newRow("rgb out of range") << "rgb(300,0,0)" << fallback;
    QTest::newRow("alpha out of range") << "rgba(0,0,0,300)" << fallback;
    QTest::newRow("alpha two points") << "rgba(0,0,0,1.2.3)" << fallback;
    QTest::newRow("name") << "red" << fallback;
    QTest::newRow("not hex") << "#GGGGGG" << fallback;
}

void TestAssExport::colours()
{
    QFETCH(QString, colour);
    QFETCH(QString, ass);
    QCOMPARE(hex_to_ass(colour), ass);
}

void TestAssExport::styleLine_data()
{
    QTest::addColumn<QVariantMap>("style");
    QTest::addColumn<QString>("line");
    // An outline colour alone gives border style 1 with the outline's own width, here 3. ASS
    // writes a true flag as -1, as seen for bold.
    QTest::newRow("outline") << QVariantMap{{"font_name", "Arial"},       {"font_size", 32},
                                            {"color_hex", "#ffffff"},     {"bg_color_hex", ""},
                                            {"outline_color_hex", "#000000"}, {"outline_width", 3},
                                            {"is_bold", true},            {"margin_v", 50},
                                            {"alignment", 2}}
                             << "Style: CustomStyle,Arial,32,&H00FFFFFF&,&H000000FF&,&H00000000&,&H00000000&,-1,0,0,0,"
                                "100,100,0,0,1,3,0,2,10,10,50,1";
    // A background colour gives border style 3, a box of width 4, and goes into the OutlineColour
    // field, which leaves no room for the outline's own colour. Keys left out take their defaults:
    // 微软雅黑, size 38, white text, alignment 2, vertical margin 50.
    QTest::newRow("box, outline colour ignored")
        << QVariantMap{{"bg_color_hex", "rgb(0,0,0)"}, {"outline_color_hex", "#ff0000"}}
        << "Style: CustomStyle,微软雅黑,38,&H00FFFFFF&,&H000000FF&,&H00000000&,&H00000000&,0,0,0,0,100,100,0,0,3,4,0,2,"
           "10,10,50,1";
    // The box colour #FF102030 is opaque and lands in OutlineColour as 00302010.
    QTest::newRow("opaque 8-digit box") << QVariantMap{{"bg_color_hex", "#FF102030"}, {"is_italic", true}, {"is_underline", true}}
                                        << "Style: CustomStyle,微软雅黑,38,&H00FFFFFF&,&H000000FF&,&H00302010&,&H00000000&,0,"
                                           "-1,-1,0,100,100,0,0,3,4,0,2,10,10,50,1";
    // Fully clear colours count as not set, so there is no box, and the outline width is 0 in
    // spite of the 5 asked for.
    QTest::newRow("neither") << QVariantMap{{"bg_color_hex", "rgba(0,0,0,0)"}, {"outline_color_hex", "rgba(0,0,0,0)"},
                                            {"outline_width", 5}, {"alignment", 8}, {"margin_v", 20}}
                             << "Style: CustomStyle,微软雅黑,38,&H00FFFFFF&,&H000000FF&,&H00000000&,&H00000000&,0,0,0,0,"
                                "100,100,0,0,1,0,0,8,10,10,20,1";
    // An outline colour without a width gets width 2.
    QTest::newRow("outline default width") << QVariantMap{{"outline_color_hex", "#00ff00"}}
                                           << "Style: CustomStyle,微软雅黑,38,&H00FFFFFF&,&H000000FF&,&H0000FF00&,"
                                              "&H00000000&,0,0,0,0,100,100,0,0,1,2,0,2,10,10,50,1";
}

void TestAssExport::styleLine()
{
    QFETCH(QVariantMap, style);
    QFETCH(QString, line);
    const QStringList lines = ass_header(style).value_or(QString()).split('\n');
    // The last line's own end makes split() add an empty eleventh entry. A refused header becomes
    // an empty string and fails here, before lines[7] is read.
    QCOMPARE(lines.size(), 11);  // ten lines, each ended
    QCOMPARE(lines[7], line);
}

void TestAssExport::headerBytes()
{
    const QString header = ass_header(QVariantMap{{"font_name", "Arial"}}).value_or(QString());
    const QByteArray bytes = assfile::ass_file_bytes(header + asstext::ass_dialogue("0:00:01.00", "0:00:02.00", "你好") + "\n");
    // Compared byte for byte. The file opens with the UTF-8 byte order mark EF BB BF, lines end in
    // a bare \n, and the text is UTF-8, with 你好 as E4 BD A0 E5 A5 BD.
    const QByteArray expected =
        "\xEF\xBB\xBF[Script Info]\nScriptType: v4.00+\nCollisions: Normal\nPlayResX: 1280\nPlayResY: 720\n"
        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\n"
        "Style: CustomStyle,Arial,38,&H00FFFFFF&,&H000000FF&,&H00000000&,&H00000000&,0,0,0,0,100,100,0,0,1,0,0,2,10,"
        "10,50,1\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,CustomStyle,,0,0,0,,\xE4\xBD\xA0\xE5\xA5\xBD\n";
    QCOMPARE(bytes, expected);
    // A NUL of a subtitle line never reaches the file.
    QCOMPARE(assfile::ass_file_bytes(header + asstext::ass_dialogue("0:00:01.00", "0:00:02.00", QString::fromUtf8("你\0好", 7)) + "\n"),
             expected);
}

void TestAssExport::cueLayouts_data()
{
    QTest::addColumn<int>("styleindex");
    QTest::addColumn<QString>("text");
    // \N is the line break of ASS, so a layout with two texts still gives a single event.
    QTest::newRow("translation above") << 0 << "Hello\\N你好";
    QTest::newRow("translation only") << 1 << "Hello";
    QTest::newRow("source above") << 2 << "你好\\NHello";
    QTest::newRow("source only") << 3 << "你好";
}

void TestAssExport::cueLayouts()
{
    QFETCH(int, styleindex);
    QFETCH(QString, text);
    const asstext::AssEvents events = asstext::rows_to_ass_events({row("00:00:01,000", "00:00:02,500", "你好", "Hello")}, styleindex);
    QCOMPARE(events.events, "Dialogue: 0,0:00:01.00,0:00:02.50,CustomStyle,,0,0,0,," + text + "\n");
}

void TestAssExport::cueEdges()
{
    const QList<srtrow::srt_row> rows{row("00:00:01,000", "00:00:02,000", "Only", ""), row("00:00:03,000", "00:00:04,000", "", ""),
                              row("00:00:05,000", "00:00:06,509", "S\nsecond", "T"),
                              row("00:00:1d,000", "00:00:08,000", "bad time", ""),
                              row("00:00:09,000", "00:00:08,000", "ends before it starts", "")};
    // One line shows under every layout, a row without text gives nothing, every line of a field
    // shows, times are rounded to centiseconds; rows whose times do not read are counted.
    const asstext::AssEvents sourceOnly = asstext::rows_to_ass_events(rows, 3);
    QCOMPARE(sourceOnly.events, QString("Dialogue: 0,0:00:01.00,0:00:02.00,CustomStyle,,0,0,0,,Only\n"
                                        "Dialogue: 0,0:00:05.00,0:00:06.51,CustomStyle,,0,0,0,,S\\Nsecond\n"));
    // The fourth row, whose start does not read, and the fifth, which ends before it starts. The
    // second has good times and no text, so it is skipped without being counted.
    QCOMPARE(sourceOnly.left_out, 2);
    // Counted from 1, as a position in the list given.
    QCOMPARE(sourceOnly.first_left_out, 4);
    // Under layout 0 the translation stands above, and the line break inside the source becomes
    // one more \N.
    QCOMPARE(asstext::rows_to_ass_events(rows, 0).events.count("T\\NS\\Nsecond"), 1);
    // Two fields under an unknown layout show nothing; the single line still shows.
    QCOMPARE(asstext::rows_to_ass_events(rows, 7).events, QString("Dialogue: 0,0:00:01.00,0:00:02.00,CustomStyle,,0,0,0,,Only\n"));
}

void TestAssExport::dialogueOfSpan()
{
    // 9 is no layout. A single text has to show under it all the same.
    for (int index : {0, 1, 2, 3, 9}) {
        QCOMPARE(asstext::ass_text("源", "", index), std::optional<QString>("源"));
        QCOMPARE(asstext::ass_text("", "译", index), std::optional<QString>("译"));
        // A field of markup alone is no text: no blank line, and the other text under any layout.
        QCOMPARE(asstext::ass_text("<i></i>", "译", index), std::optional<QString>("译"));
        QCOMPARE(asstext::ass_text("源", "<s>", index), std::optional<QString>("源"));
    }
    // Nothing to show is no value at all, which differs from an empty string.
    QCOMPARE(asstext::ass_text("", "", 0), std::nullopt);
    QCOMPARE(asstext::ass_text("<b></b>", "<u>", 0), std::nullopt);
    // With two texts the layout has to decide, and an unknown one picks neither.
    QCOMPARE(asstext::ass_text("S", "T", 9), std::nullopt);
    QCOMPARE(asstext::ass_dialogue(asstext::seconds_to_time(1.5), asstext::seconds_to_time(3.25), "源"),
             QString("Dialogue: 0,0:00:01.50,0:00:03.25,CustomStyle,,0,0,0,,源"));
}

void TestAssExport::filterEscaping()
{
    QCOMPARE(ass_filter("/tmp/a/subs_all.ass"), QString("ass=/tmp/a/subs_all.ass"));
    // ' and : are escaped for the option, then every backslash and graph character for the graph.
    QCOMPARE(ass_filter("/d/it's:x,[1];.ass"), QString("ass=/d/it\\\\\\'s\\\\:x\\,\\[1\\]\\;.ass"));
}

void TestAssExport::cueTextStaysText_data()
{
    // What a typed cue becomes: ass_escape keeps braces and backslashes literal for libass ("\\{",
    // "\\}" literal; a backslash before a word joiner is no escape). In a row's event an override
    // block is no text: a position code at its start places it, any other block is dropped.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("rowEvent");
    // U+2060 has no width. Placed after a backslash, it keeps that backslash from forming a code
    // with the letter that follows.
    const QString wj = QStringLiteral("\u2060");
    QTest::newRow("plain") << "Hello 你好" << "Hello 你好" << "Hello 你好";
    QTest::newRow("alignment tag") << "{\\an8}top" << "\\{\\" + wj + "an8\\}top" << "{\\an8}top";
    // A \pos block goes the way of the other dropped blocks; among these rows only \an8 is kept.
    QTest::newRow("position tag") << "{\\pos(0,0)}gone" << "\\{\\" + wj + "pos(0,0)\\}gone" << "gone";
    QTest::newRow("size and colour") << "{\\fs120\\c&H0000FF&}big" << "\\{\\" + wj + "fs120\\" + wj + "c&H0000FF&\\}big"
                                     << "big";
    QTest::newRow("typed line break") << "a\\Nb" << "a\\" + wj + "Nb" << "a\\" + wj + "Nb";
    QTest::newRow("hard space and soft break") << "a\\hb\\nc" << "a\\" + wj + "hb\\" + wj + "nc" << "a\\" + wj + "hb\\" + wj + "nc";
    QTest::newRow("lone braces") << "}{" << "\\}\\{" << "\\}\\{";
    // Braces without a backslash inside are no override block, so a row keeps them as visible
    // text.
    QTest::newRow("braces without a backslash") << "{text}" << "\\{text\\}" << "\\{text\\}";
    // The typed backslash gets its joiner and the brace an escape of its own; side by side, the
    // two backslashes could be read together.
    QTest::newRow("escaped brace typed") << "\\{" << "\\" + wj + "\\{" << "\\" + wj + "\\{";
}

void TestAssExport::cueTextStaysText()
{
    QFETCH(QString, typed);
    QFETCH(QString, event);
    QFETCH(QString, rowEvent);
    QCOMPARE(asstext::ass_escape(typed), event);
    // Both writers of events follow one rule: the burn-in of the rows and the dubbed export's spans.
    for (const int index : {1, 3})
        QCOMPARE(asstext::rows_to_ass_events({row("00:00:01,000", "00:00:02,000", typed, "")}, index).events,
                 "Dialogue: 0,0:00:01.00,0:00:02.00,CustomStyle,,0,0,0,," + rowEvent + "\n");
    // Splits a kept position code from the words: "{\an8}top" gives the six characters "{\an8}"
    // and "top". For the other rows placed is empty.
    const QString placed = rowEvent.startsWith(QLatin1String("{\\an")) ? rowEvent.left(6) : QString();
    const QString text = rowEvent.mid(placed.size());
    // The typed text is now the translation, which layout 0 puts first, with S below it.
    QCOMPARE(asstext::rows_to_ass_events({row("00:00:01,000", "00:00:02,000", "S", typed)}, 0).events,
             "Dialogue: 0,0:00:01.00,0:00:02.00,CustomStyle,,0,0,0,," + placed + text + "\\NS\n");
    QCOMPARE(asstext::ass_text(typed, "", 0), std::optional<QString>(rowEvent));
    QCOMPARE(asstext::ass_text("S", typed, 0), std::optional<QString>(placed + text + "\\NS"));
    // When both fields carry the code it is written once, in front of the event: {\an8}top\Ntop.
    QCOMPARE(asstext::ass_text(typed, typed, 2), std::optional<QString>(placed + text + "\\N" + text));
}

void TestAssExport::fontNameThatWouldShiftFields_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << "Noto Sans CJK SC" << true;
    // Commas part the fields of a style line, so this name would push its own 99 into the font
    // size. ass_header gives no header for it.
    QTest::newRow("comma") << "Evil,99,&H000000FF&" << false;
    // A line break would end the style line early and let the rest of the name open a section.
    QTest::newRow("line break") << "Evil\n[Events]" << false;
}

void TestAssExport::fontNameThatWouldShiftFields()
{
    QFETCH(QString, font);
    QFETCH(bool, written);
    const std::optional<QString> header = ass_header(QVariantMap{{"font_name", font}});
    QCOMPARE(header.has_value(), written);
    if (written)
        QVERIFY(header->contains("Style: CustomStyle," + font + ",38,"));
}

// No application object is made. The ffmpeg run copes with that because waitForFinished() blocks
// without an event loop.
QTEST_APPLESS_MAIN(TestAssExport)
#include "tst_assexport.moc"
