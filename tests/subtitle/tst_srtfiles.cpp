/*
 * Checks subtitle handling in both directions: rows are laid out as SRT, VTT or plain text and
 * written to disk, and bytes are decoded, parsed into cues and turned back into rows. Most tests
 * are table driven: a slot ending in _data fills columns and rows, and the slot with the same stem
 * runs once for each row, fetching columns by name and exact type. Tests that need a file put it
 * in one temporary directory shared by the whole object, so a reused name overwrites the earlier
 * file. The round-trip tests join the two halves and expect rows written out to come back in known
 * columns.
 */
#include "formats/cuerows.h"
#include "formats/srtexport.h"
#include "formats/srtfile.h"
#include "formats/srtparser.h"
#include "formats/subtitleencoding.h"
#include "formats/subtitlelanguage.h"
#include "support/subtitlefixtures.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Qt Test finds the private slots through the meta-object and pairs each with its _data slot by
// name, so renaming one of a pair alone leaves the test without its rows.
class TestSrtFiles : public QObject {
    Q_OBJECT
private slots:
    void exportLayouts_data();
    void exportLayouts();
    void styles_data();
    void styles();
    void fileBytesInOnePass_data();
    void fileBytesInOnePass();
    void writtenFileUsesCrLfWithoutBom();
    void parseRules_data();
    void parseRules();
    void readsVttByName();
    void decodes_data();
    void decodes();
    void readFailures();
    void languageCheck_data();
    void languageCheck();
    void rowsByLanguage();
    void styledCopyReadsBack_data();
    void styledCopyReadsBack();
    void rowJsonKeepsKeysAndOrder();

private:
    // Returns the path that is handed to the reader. The extension in the name matters: read_cues
    // chooses its rules by it, and refuses a name such as a.ass whatever the bytes are.
    QString writeFile(const QString &name, const QByteArray &bytes) { return testsupport::writeFixture(m_dir.path(), name, bytes); }
    // Created with the test object and removed with its contents when that object goes, so paths
    // under it must not be kept beyond the run.
    QTemporaryDir m_dir;
};

// The second row has no translation, which shows that a two-text layout falls back to the source
// alone and leaves no blank line or stray space where the translation would be.
void TestSrtFiles::exportLayouts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("expected");
    // A blank line stands between cues but not after the last one: the text ends with a single
    // line feed. Row numbers count from 0 while the written cue numbers count from 1.
    QTest::newRow("srt source") << "srt" << "" << "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n";
    QTest::newRow("vtt source") << "vtt" << "" << "WEBVTT\n\n1\n00:00:01.000 --> 00:00:02.500\nHello\n\n2\n00:00:03.000 --> 00:00:04.000\nWorld\n";
    QTest::newRow("srt translation above") << "srt" << QString::fromUtf8("译文在上") << QString::fromUtf8(
        "1\n00:00:01,000 --> 00:00:02,500\n你好\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n");
    // Plain text puts a cue on one line, with its texts joined by a space, and has no cue numbers
    // or blank lines between cues.
    QTest::newRow("txt translation above") << "txt" << QString::fromUtf8("译文在上") << QString::fromUtf8(
        "[00:00:01,000 -> 00:00:02,500] 你好 Hello\n[00:00:03,000 -> 00:00:04,000] World\n");
}

void TestSrtFiles::exportLayouts()
{
    QFETCH(QString, format);
    QFETCH(QString, style);
    QFETCH(QString, expected);
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,500", "Hello", "你好"),
                              testsupport::subtitleRow(1, "00:00:03,000", "00:00:04,000", "World", "")};
    QCOMPARE(srtexport::build(rows, format, style), expected);
    // The expected bytes come from replacing each line feed by CR LF. That is exact because none
    // of the expected texts holds a CR of its own.
    QCOMPARE(srtexport::build_crlf_utf8(rows, format, style), expected.toUtf8().replace("\n", "\r\n"));
}

// The file's bytes written in one pass are those of the text converted afterwards, whatever the
// cue texts hold: line breaks, astral characters, lone surrogates, untidy or missing times.
void TestSrtFiles::fileBytesInOnePass_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("finalLineBreak");
    // The null string stands for no style chosen; the others are the four labels, so each layout
    // choice is covered with each format.
    const QString styles[] = {QString(), QString::fromUtf8("译文在上"), QString::fromUtf8("原文在上"),
                              QString::fromUtf8("仅译文"), QString::fromUtf8("仅原文")};
    // Three formats, five styles and two endings make 30 rows. The tag spells out all three
    // values, so a failure names its combination.
    for (const char *format : {"srt", "vtt", "txt"})
        for (const QString &style : styles)
            for (bool finalLineBreak : {true, false})
                QTest::addRow("%s %s %s", format, qPrintable(style.isEmpty() ? QStringLiteral("none") : style),
                              finalLineBreak ? "final break" : "no final break")
                    << QString::fromLatin1(format) << style << finalLineBreak;
}

void TestSrtFiles::fileBytesInOnePass()
{
    QFETCH(QString, format);
    QFETCH(QString, style);
    QFETCH(bool, finalLineBreak);
    // The x between the high and the low surrogate keeps them from forming a pair. Neither half
    // can be encoded alone in UTF-8, so both ways of writing must replace them alike.
    const QChar lone[] = {QChar(0xD83D), u'x', QChar(0xDE00)};
    // Each row strains the one-pass writer differently. In the third, the source ends in a high
    // surrogate and the translation starts with a low one, which must not be joined across the
    // separator. In the last, 600 ampersands written as "&amp;" take 3,000 bytes, more than the
    // 1,800 that three UTF-8 bytes per UTF-16 unit would allow for.
    QList<srtrow::srt_row> rows{
        testsupport::subtitleRow(0, " 00:00:01,000 ", "00:00:02.5", "two\nlines", QString::fromUtf8("两行\r\n字幕")),
        testsupport::subtitleRow(1, "00:00:03", "", QString::fromUtf8("emoji 😀 end"), ""),
        testsupport::subtitleRow(2, "00:00:05,000", "00:00:06,000", QString(lone, 3) + QChar(0xD800),
                                 QString(QChar(0xDC00)) + QStringLiteral("\n")),
        testsupport::subtitleRow(3, "00:00:07,000", "00:00:08,000", "", QString::fromUtf8("仅译文")),
        // WebVTT writes each of these as a character reference, five bytes for one.
        testsupport::subtitleRow(4, "00:00:09,000", "00:00:10,000", QString(600, u'&'), QString(300, u'<')),
    };
    // An absent end time is a different value from an empty one, so the optional is cleared here
    // whatever the helper made of the empty argument.
    rows[1].end.reset();
    QString text = srtexport::build(rows, format, style);
    // The built text ends with one line feed, so taking off one character gives the form without a
    // final break. This must happen before the text is written, while the break is still one
    // character and not CR LF.
    if (!finalLineBreak)
        text.chop(1);
    const QString path = m_dir.filePath("through-text.srt");
    QVERIFY(srtfile::write_text_crlf(path, text).ok);
    QFile f(path);
    // Opened without the Text flag, since that would turn CR LF into LF on reading and hide the
    // very bytes being compared.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(srtexport::build_crlf_utf8(rows, format, style, finalLineBreak), f.readAll());
}

// An empty side vanishes together with its line break. A style that asks for one text falls back
// to the other when its own is empty: "仅译文" with "O" and an empty translation gives "O", so the
// cue is not left blank.
void TestSrtFiles::styles_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("o");
    QTest::addColumn<QString>("t");
    QTest::addColumn<QString>("cue");
    const QString above = QString::fromUtf8("译文在上"), below = QString::fromUtf8("原文在上");
    const QString tOnly = QString::fromUtf8("仅译文"), oOnly = QString::fromUtf8("仅原文");
    QTest::newRow("above both") << above << "O" << "T" << "T\nO";
    QTest::newRow("above no t") << above << "O" << "" << "O";
    QTest::newRow("below both") << below << "O" << "T" << "O\nT";
    QTest::newRow("below no o") << below << "" << "T" << "T";
    QTest::newRow("t only") << tOnly << "O" << "T" << "T";
    QTest::newRow("t only no t") << tOnly << "O" << "" << "O";
    QTest::newRow("o only, no o") << oOnly << "" << "T" << "T";
    // The label is looked for inside the style string, so a longer caption around it still selects
    // the layout: here the source comes first, giving "O\nT".
    QTest::newRow("style inside longer text") << QString::fromUtf8("双语（原文在上）") << "O" << "T" << "O\nT";
    // A style that matches no label gives the source alone, even though a translation is there.
    QTest::newRow("unknown style") << "whatever" << "O" << "T" << "O";
}

void TestSrtFiles::styles()
{
    QFETCH(QString, style);
    QFETCH(QString, o);
    QFETCH(QString, t);
    QFETCH(QString, cue);
    // Calls the text chooser directly, without numbers or times around it, so a failure here
    // points at the choice and order of the two texts and not at a format's layout.
    QCOMPARE(srtexport::cue_text(style, o, t), cue);
}

void TestSrtFiles::writtenFileUsesCrLfWithoutBom()
{
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", "", "")};
    const QString path = m_dir.filePath("empty-text.srt");
    QVERIFY(srtfile::write_text_crlf(path, srtexport::build(rows, "srt", "")).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // After the time line come two breaks: one ends the time line, the other ends the empty text
    // line. The comparison is of raw bytes, so a byte-order mark would show as three extra bytes
    // at the front.
    QCOMPARE(f.readAll(), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n\r\n"));
    // The empty cue must survive the round trip as a cue with empty content; a reader that dropped
    // it would lose the row.
    const srtfile::ReadResult back = srtfile::read_cues(path);
    QCOMPARE(back.cues.size(), 1);
    QCOMPARE(back.cues[0].content, QString());
    // Missing parent directories are not created; the write reports failure through ok.
    QVERIFY(!srtfile::write_text_crlf(m_dir.filePath("no/such/dir/x.srt"), "x").ok);
}

void TestSrtFiles::parseRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");  // "start|end|content" per cue
    // Settings after the end time are not part of the time or the text, and the line break between
    // the two text lines is kept.
    QTest::newRow("plain with settings") << "1\n00:00:01,000 --> 00:00:02,500 align:start\nHello\nthere\n"
                                         << QStringList{"00:00:01,000|00:00:02,500|Hello\nthere"};
    // The number line is optional: the time line is what makes a block a cue.
    QTest::newRow("no number line") << "00:00:01,000 --> 00:00:02,000\nHi\n" << QStringList{"00:00:01,000|00:00:02,000|Hi"};
    // A short fraction is a decimal fraction of the second, not a count of milliseconds.
    QTest::newRow("short fraction counts milliseconds") << "1\n00:00:01.5 --> 00:00:02,25\nx\n" << QStringList{"00:00:01,005|00:00:02,025|x"};
    // Hours may have more than two digits, and come back with as many digits as they need.
    QTest::newRow("padded hours") << "1\n100:00:00,000 --> 100:00:01,000\nx\n" << QStringList{"100:00:00,000|100:00:01,000|x"};
    // A field that does not read whole leaves its cue out.
    QTest::newRow("leading digits skipped") << "1\n00:00:01x,000 --> 00:00:02,000\nx\n" << QStringList{};
    // A sign or a space inside the milliseconds makes the field unreadable, even though a lenient
    // number conversion would take "+250".
    QTest::newRow("signed milliseconds skipped") << "1\n00:00:02, -500 --> 00:00:03,+250\nx\n" << QStringList{};
    QTest::newRow("milliseconds fallback skipped") << "1\n00:00:01, 5x --> 00:00:02,5x\nx\n" << QStringList{};
    // Times without hours are taken, and written back with the hours filled in as 00. The next
    // block uses the full form, so the two may be mixed in one file.
    QTest::newRow("minutes and seconds") << "1\n00:01.000 --> 00:02.000\nx\n\n2\n00:00:03,000 --> 00:00:04,000\ny\n"
                                         << QStringList{"00:00:01,000|00:00:02,000|x", "00:00:03,000|00:00:04,000|y"};
    QTest::newRow("text after the end time left aside") << "1\n00:00:01,000 --> 00:00:02,000 --> 3\nx\n"
                                                        << QStringList{"00:00:01,000|00:00:02,000|x"};
    // A block of one line has no room for a time line and gives no cue.
    QTest::newRow("single line skipped") << "1\n" << QStringList{};
    // A line of spaces followed by something other than a new cue belongs to the text: "a", "  ",
    // "b" is read as "a\n\nb", with the spaces gone but the empty line kept.
    QTest::newRow("blank line inside a cue kept") << "1\n00:00:01,000 --> 00:00:02,000\na\n  \nb\n"
                                                  << QStringList{"00:00:01,000|00:00:02,000|a\n\nb"};
    // The mark sits on the number line and must not stop the time line below it from being found.
    // The text also ends without a line break, which must not lose the last line.
    QTest::newRow("bom kept on number") << QChar(0xFEFF) + QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nx")
                                        << QStringList{"00:00:01,000|00:00:02,000|x"};
    // A time line with nothing under it is a cue with empty content, not a block to skip.
    QTest::newRow("empty text") << "1\n00:00:01,000 --> 00:00:02,000\n" << QStringList{"00:00:01,000|00:00:02,000|"};
    // Times beyond 64 bits of milliseconds are unreadable: the block goes, the next one stays.
    QTest::newRow("hours overflow skipped") << "1\n999999999999999999:00:00,000 --> 00:00:02,000\nx\n\n"
                                               "2\n00:00:03,000 --> 00:00:04,000\ny\n"
                                            << QStringList{"00:00:03,000|00:00:04,000|y"};
    QTest::newRow("leading digits overflow skipped") << "1\n00:00:01,000 --> 00:99999999999999999999x:00,000\nx\n"
                                                     << QStringList{};
    // Here each field fits by itself and the sum does not: 2,562,047,788,015 hours leave 775,807
    // ms below the signed 64-bit limit, and 12:56,000 is 776,000 ms. Checking the fields one by
    // one would miss it.
    QTest::newRow("sum overflow skipped") << "1\n2562047788015:12:56,000 --> 2562047788015:12:56,000\nx\n"
                                          << QStringList{};
    // The latest time the reader takes is written exactly; one past it is no time.
    QTest::newRow("latest time") << "1\n999999999:59:59,999 --> 999999999:59:59,999\nx\n"
                                 << QStringList{"999999999:59:59,999|999999999:59:59,999|x"};
    // 12:55,807 is 775,807 ms, so this time is exactly the largest signed 64-bit number. Nothing
    // overflows, yet it is refused: the reader's own limit lies below that of the integer.
    QTest::newRow("past the latest time skipped") << "1\n2562047788015:12:55,807 --> 2562047788015:12:55,807\nx\n"
                                                  << QStringList{};
}

void TestSrtFiles::parseRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // Joining each cue into one string lets a single list comparison catch a missing, extra or
    // reordered cue as well as a wrong time or text. The times are compared in the written form
    // that startText and endText give.
    QStringList got;
    for (const srtparser::SrtCue &c : srtparser::parse(text))
        got.append(c.startText() + u'|' + c.endText() + u'|' + c.content);
    QCOMPARE(got, expected);
}

void TestSrtFiles::readsVttByName()
{
    // The same bytes are read under two names, so a difference in the result can come from the
    // extension alone. The upper-case .VTT must be accepted too.
    const QByteArray vtt = "WEBVTT\r\n\r\n00:01.000 --> 00:02.000\r\nHello\r\n";
    const srtfile::ReadResult asVtt = srtfile::read_cues(writeFile("a.VTT", vtt));
    QCOMPARE(asVtt.status, srtfile::ReadResult::Status::Ok);
    QCOMPARE(asVtt.cues.size(), 1);
    // Cue times are held in milliseconds, so 00:01.000 is 1000.
    QCOMPARE(asVtt.cues[0].start, 1000);
    QCOMPARE(asVtt.cues[0].content, QStringLiteral("Hello"));
    // Read as SRT, the header is a block left out and the time without hours reads as SRT
    // readers take it.
    const srtfile::ReadResult asSrt = srtfile::read_cues(writeFile("a.srt", vtt));
    QCOMPARE(asSrt.status, srtfile::ReadResult::Status::Ok);
    QCOMPARE(asSrt.cues.size(), 1);
    // The header block is counted in the notes and does not make the read fail, so a caller can
    // tell the user that something was left out.
    QCOMPARE(asSrt.notes.dropped, 1);
}

void TestSrtFiles::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QStringEncoder toGbk("GBK");
    // Support for encodings looked up by name depends on how Qt was built. Stopping here keeps an
    // encoder that cannot encode from producing rows that would fail for another reason.
    QVERIFY(toGbk.isValid());
    // Holds both CR LF and a lone CR, which must each come out as one line feed. The Chinese text
    // gives the decoder non-ASCII bytes by which to tell UTF-8 from GBK.
    const QString chinese = QString::fromUtf8("第一行\r\n你好\r世界");
    QTest::newRow("utf8") << chinese.toUtf8() << QString::fromUtf8("第一行\n你好\n世界");
    // encode returns a lazy proxy object; it is turned into a QByteArray because the type streamed
    // in must be that of the column.
    QTest::newRow("gbk") << QByteArray(toGbk.encode(chinese)) << QString::fromUtf8("第一行\n你好\n世界");
    // The literal is split before "a" because a is a hex digit: written together, it would be read
    // as part of the last escape.
    QTest::newRow("bom dropped") << QByteArray("\xEF\xBB\xBF" "a") << QStringLiteral("a");
}

void TestSrtFiles::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The expected value is a filled optional, so a decoder that gives up with an empty one fails
    // here instead of passing as empty text.
    QCOMPARE(subtitleencoding::decode_subtitle_bytes(bytes), std::optional<QString>(text));
}

// Each failure must come back as its own status, so that a caller can tell them apart. The UTF-16
// sample is built with its length stated, because a zero byte would otherwise end the literal
// early; it holds a high surrogate followed by an ordinary letter.
void TestSrtFiles::readFailures()
{
    using S = srtfile::ReadResult::Status;
    QCOMPARE(srtfile::read_cues(m_dir.filePath("missing.srt")).status, S::ReadFailed);
    // An empty file counts as a failed read and not as a success with no cues.
    QCOMPARE(srtfile::read_cues(writeFile("empty.srt", "")).status, S::ReadFailed);
    // 0x81 0x20 is illegal in both encodings; 0xA1 0x40 is a code GBK leaves unassigned.
    // Neither UTF-8 nor GBK, and too little for the detector: 0x81 0x20 is illegal in both, 0xA1 0x40
    // a code GBK leaves unassigned.
    QCOMPARE(srtfile::read_cues(writeFile("bad.srt", "1\n\x81\x20\n")).status, S::UnknownEncoding);
    QCOMPARE(srtfile::read_cues(writeFile("unassigned.srt", "1\n\xA1\x40\n")).status, S::UnknownEncoding);
    // A marked UTF-16 file with a broken sequence cannot be read.
    QCOMPARE(srtfile::read_cues(writeFile("broken16.srt", QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6))).status, S::ReadFailed);
    // The content is a valid SRT cue, so the refusal can come from the extension alone.
    QCOMPARE(srtfile::read_cues(writeFile("a.ass", "1\n00:00:01,000 --> 00:00:02,000\nx\n")).status, S::UnsupportedFormat);
}

// All cues get the same times, 0 to 1000 ms, because the tests using this look at the texts. That
// is why a second row is also expected to start at 00:00:00,000.
static QList<srtparser::SrtCue> cues(const QStringList &texts)
{
    QList<srtparser::SrtCue> out;
    for (const QString &t : texts)
        out.append(srtparser::SrtCue{QString(), 0, 1000, t});
    return out;
}

// The expected number is 1 for a file in one language and 2 for a file with two languages stacked
// in its cues.
void TestSrtFiles::languageCheck_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("expected");
    // The first string is 12 characters long, so the row that repeats it five times has 60 in its
    // first line and passes the 50-character mark on one cue.
    const QString zh1 = QString::fromUtf8("今天我们一起去公园散步吧"), zh2 = QString::fromUtf8("这是一个非常美好的早晨");
    // No cues at all count as one language, so an empty list is not split into columns.
    QTest::newRow("empty") << QStringList{} << 1;
    // A cue of one line is an untranslated row: the others still tell.
    QTest::newRow("first cue single line")
        << QStringList{zh1, zh1 + "\nLet us take a walk in the park today", zh2 + "\nWhat a beautiful morning"} << 2;
    // Without two scripts to go by, a one-line cue keeps the file monolingual: a short second
    // line of stray letters is no language.
    QTest::newRow("single line, one script") << QStringList{"first", "second\nxxgarbagexx"} << 1;
    QTest::newRow("chinese and english")
        << QStringList{zh1 + "\nLet us take a walk in the park today", zh2 + "\nWhat a beautiful morning this is",
                       zh1 + "\nThe weather is really nice"} << 2;
    // Two lines in the same script are one sentence wrapped, not a source and its translation.
    QTest::newRow("wrapped english")
        << QStringList{"This is the first line of a sentence\nthat goes on for another line here",
                       "And the next subtitle also wraps\nonto a second line of English"} << 1;
    // Short second lines must not read as some default language.
    QTest::newRow("wrapped chinese, short second lines")
        << QStringList{QString::fromUtf8("今天我们一起去公园散步吧\n天气很好"), QString::fromUtf8("这是一个非常美好的早晨\n对吧"),
                       QString::fromUtf8("我们一起去上学吧朋友们\n走吧"), QString::fromUtf8("明天见明天见明天见明天见\n好的"),
                       QString::fromUtf8("再见朋友们再见朋友们\n拜拜")} << 1;
    // Digits and punctuation belong to no language, so they cannot make a file bilingual.
    QTest::newRow("digits only") << QStringList{"123\n456", "7.8\n9,0"} << 1;
    // Once the first lines pass 50 characters the later single-line cue is not looked at.
    QTest::newRow("sampling stops")
        << QStringList{zh1 + zh1 + zh1 + zh1 + zh1 + "\nLet us take a walk in the park today, every single day", "only one line"} << 2;
    // A source of two lines above its translation: the parts are the two scripts' lines.
    QTest::newRow("two-line source above its translation")
        << QStringList{"This is the first line of a sentence\nthat goes on for another line here\n" + zh1 + zh2,
                       "And the next subtitle also wraps\nonto a second line of English\n" + zh2} << 2;
    // More than two lines is no sign of a second language while the lines share one script.
    QTest::newRow("lines past the second of one script")
        << QStringList{"This is the first line of a sentence\nthat goes on for another line here\nand a third one",
                       "And the next subtitle also wraps\nonto a second line of English\nthen a third"} << 1;
}

void TestSrtFiles::languageCheck()
{
    QFETCH(QStringList, texts);
    QFETCH(int, expected);
    QCOMPARE(subtitlelanguage::check_srt_language(cues(texts)), expected);
}

void TestSrtFiles::rowsByLanguage()
{
    const QString zh = QString::fromUtf8("今天我们一起去公园散步吧，天气非常好");
    // The first cue has spaces round its second line and a trailing break, the second has a blank
    // line in the middle. None of these may reach the cells or count as a line of text.
    const QList<srtparser::SrtCue> bi = cues({zh + "\n Let us take a walk in the park today, the weather is fine \n", zh + "\n\nSecond"});
    const QList<srtrow::srt_row> rows = cuerows::cues_to_rows_by_language(bi);
    QCOMPARE(rows.size(), 2);
    // In a bilingual cue the upper line goes to translation and the lower one to text, the order
    // that the translation-above layout writes.
    QCOMPARE(rows[0].translation, std::optional<QString>(zh));
    QCOMPARE(rows[0].text, QStringLiteral("Let us take a walk in the park today, the weather is fine"));
    QCOMPARE(rows[1].text, QStringLiteral("Second"));
    QCOMPARE(rows[1].row, 1);
    QCOMPARE(rows[1].start, std::optional<QString>("00:00:00,000"));

    // With one language the whole cue is source text, including its line break. The translation is
    // then present but empty, unlike in the whole-text conversion below, where it is not set at
    // all.
    const QList<srtrow::srt_row> mono = cuerows::cues_to_rows_by_language(cues({"one", "two\nlines"}));
    QCOMPARE(mono[1].text, QStringLiteral("two\nlines"));
    QCOMPARE(mono[1].translation, std::optional<QString>(QString()));
    const QList<srtrow::srt_row> whole = cuerows::cues_to_rows_whole_text(cues({"two\nlines"}));
    QCOMPARE(whole[0].text, QStringLiteral("two\nlines"));
    QVERIFY(!whole[0].translation);
}

// Reading back assumes the translation on top. A copy exported that way returns unchanged, while
// one exported with the source on top returns with its two columns swapped, and that swap is the
// expected result.
void TestSrtFiles::styledCopyReadsBack_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("firstUntranslated");
    QTest::addColumn<QStringList>("read");  // "text|translation" per row
    // These strings repeat the row texts in the test itself; change them together.
    const QString en1 = "Let us take a walk in the park today", en2 = "What a beautiful morning this is";
    const QString zh1 = QString::fromUtf8("今天我们一起去公园散步吧"), zh2 = QString::fromUtf8("这是一个非常美好的早晨");
    QTest::newRow("translation above unchanged") << QString::fromUtf8("译文在上") << false
                                                 << QStringList{en1 + '|' + zh1, en2 + '|' + zh2};
    QTest::newRow("source above swaps") << QString::fromUtf8("原文在上") << false
                                        << QStringList{zh1 + '|' + en1, zh2 + '|' + en2};
    // An untranslated first row is a one-line cue in the source's script.
    QTest::newRow("early row untranslated") << QString::fromUtf8("译文在上") << true
                                            << QStringList{en1 + '|', en2 + '|' + zh2};
}

void TestSrtFiles::styledCopyReadsBack()
{
    QFETCH(QString, style);
    QFETCH(bool, firstUntranslated);
    QFETCH(QStringList, read);
    QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", "Let us take a walk in the park today", "今天我们一起去公园散步吧"),
                        testsupport::subtitleRow(1, "00:00:03,000", "00:00:04,000", "What a beautiful morning this is", "这是一个非常美好的早晨")};
    // With an empty translation the two-text layout writes a cue of one line. When read back, that
    // line must land in the source column although the other cue is bilingual.
    if (firstUntranslated)
        rows[0].translation = QString();
    // The data tag is part of the name, so each data row writes and reads a file of its own.
    const QString path = m_dir.filePath(QStringLiteral("copy-%1.srt").arg(QTest::currentDataTag()));
    QVERIFY(srtfile::write_text_crlf(path, srtexport::build(rows, "srt", style)).ok);
    QStringList got;
    // An absent translation and an empty one are made equal here, since this test is about which
    // column a text lands in.
    for (const srtrow::srt_row &r : cuerows::cues_to_rows_by_language(srtfile::read_cues(path).cues))
        got.append(r.text + u'|' + r.translation.value_or(QString()));
    QCOMPARE(got, read);
}

void TestSrtFiles::rowJsonKeepsKeysAndOrder()
{
    srtrow::srt_row r = testsupport::subtitleRow(3, "00:00:01,000", "00:00:02,000", "Hi", "你好");
    // Switches on the voices, state and successpath keys; the plain row at the end leaves it off
    // and writes none of them.
    r.has_dub_keys = true;
    // With the flag on, an unset path is written as null and its key stays. An unset start, end or
    // translation is treated otherwise: the key is left out, as the plain row shows.
    r.successpath = std::nullopt;
    const QByteArray json = ojson::dumps(r.toJson(), false);
    // Compared as exact bytes, so key order, spacing and unescaped UTF-8 are all part of what is
    // kept.
    QCOMPARE(json, QByteArray("{\"row\": 3, \"start\": \"00:00:01,000\", \"end\": \"00:00:02,000\", \"text\": \"Hi\", "
                              "\"translation\": \"\xe4\xbd\xa0\xe5\xa5\xbd\", \"voices\": {}, \"state\": false, "
                              "\"successpath\": null}"));
    // Loading the JSON and writing it again must give the same bytes, which also shows that the
    // flag for the extra keys is restored from the JSON.
    QCOMPARE(ojson::dumps(srtrow::srt_row::fromJson(*ojson::loads(json)).toJson(), false), json);
    srtrow::srt_row plain;
    plain.text = "typed";
    QCOMPARE(ojson::dumps(plain.toJson()), QByteArray("{\"row\": 0, \"text\": \"typed\"}"));
}

// Runs the tests on a core application, without a GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSrtFiles)
#include "tst_srtfiles.moc"
