// The one reader of subtitle text, fed the kinds of files users bring: every line of a cue, cues
// without a blank line between them, the common encodings, times read whole, WebVTT's blocks and
// entities, styling tags, and a film-sized file through every editor's reading, writing and
// burn-in.
#include "component/steps/subtitleloadoptions.h"
#include "formats/asstext.h"
#include "formats/srtexport.h"
#include "formats/srtfile.h"
#include "formats/srtparser.h"
#include "formats/srttags.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using subtitlefiles::LoadOptions;
using Status = srtfile::ReadResult::Status;

// Column types of the data tables pass through QVariant, so addColumn and QFETCH need LoadOptions
// and Status known to Qt's type system. The macro specialises one of Qt's own templates, so it
// must stand at global scope, ahead of the first table that uses the type.
Q_DECLARE_METATYPE(LoadOptions)
Q_DECLARE_METATYPE(Status)

namespace {

// Gives the bytes of the text in a named encoding. QStringEncoder writes no byte order mark by
// default, so a row that wants one passes it in and a row without it tests a file that has none.
// Names outside the Unicode family and Latin-1 need a Qt built with ICU.
QByteArray encoded(const char *encoding, const QString &text, QByteArray bom = {})
{
    QStringEncoder encoder(encoding);
    return bom + QByteArray(encoder.encode(text));
}

// Flattens each cue to "start|end|content", so one QCOMPARE covers a whole file and a failure
// names the first cue that differs. The times are the reader's normalised text: 0:00:05 in a file
// shows here as 00:00:05,000.
QStringList described(const QList<srtparser::SrtCue> &cues)
{
    QStringList out;
    for (const srtparser::SrtCue &c : cues)
        out.append(c.startText() + u'|' + c.endText() + u'|' + c.content);
    return out;
}

// Two cues, the first of two lines, whose accented letters all exist in windows-1252. The same
// text can therefore go through that set and every Unicode form below and must give the same two
// cues.
const QString frenchSrt = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nUn dieu évoluant dans un monde étrange\n"
                                            "où l'on célèbre la fête\n\n2\n00:00:03,000 --> 00:00:04,000\n"
                                            "Ça va très bien, merci à vous, répondit-elle\n");

// The readers of the four editors, as the editors take them.
LoadOptions subtitleTable(const QString &target = QString()) { return subtitleload::subtitle_table(target); }
// An empty target stands for no target language chosen. The two functions below take no target,
// and the table of everyEditorKeepsEveryLine expects no translation to be split off for them.
LoadOptions videoWorkbench(const QString &target = QString()) { return subtitleload::video_workbench(target); }
LoadOptions dubbingEditor() { return subtitleload::dubbing_editor(); }
LoadOptions transcriptionView() { return subtitleload::transcription_view(); }

// filmSizedFile reads this list by position: entries 0 and 1 write both texts, 2 the translation,
// 3 the source. The burn-in's layout index has another order (0 translation above, 1 translation
// only, 2 source above, 3 source only), so the two numbers must not be swapped.
const QStringList layouts{QStringLiteral("译文在上"), QStringLiteral("原文在上"), QStringLiteral("仅译文"), QStringLiteral("仅原文")};

}  // namespace

// Each test with a _data partner runs once per row of that table. kinds goes straight to
// srtfile::read_cues, so it sees raw cues and drop counts; the tests on load_subtitle_file add
// what the editors get on top, namely rows, split translations, status and messages. The writer
// and burn-in tests start from rows, and filmSizedFile joins all of these in one round trip.
// QCOMPARE and QVERIFY leave the function on failure, so later checks rely on earlier ones, such
// as a size checked before indexing.
class TestSubtitleReading : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void everyEditorKeepsEveryLine_data();
    void everyEditorKeepsEveryLine();
    void droppedCuesAreSaid();
    void noCueSaysWhy_data();
    void noCueSaysWhy();
    void utf8WithAFewBadBytes_data();
    void utf8WithAFewBadBytes();
    void webVttWriterEscapes();
    void stylingTags_data();
    void stylingTags();
    void burnInFromRows();
    void typedTimesBurnIn_data();
    void typedTimesBurnIn();
    void filmSizedFile_data();
    void filmSizedFile();

private:
    // Puts a file into the shared directory and gives back its path. Many callers build the name
    // from the row's data tag, so a tag must stay usable as part of a file name: a slash in it
    // would point into a directory that does not exist.
    QString writeFile(const QString &name, const QByteArray &bytes) { return testsupport::writeFixture(m_dir.path(), name, bytes); }
    // One directory serves all tests of the object and is removed with it. A test that uses a name
    // again replaces the earlier file, so it has to finish reading before it writes the next one.
    QTemporaryDir m_dir;
};

// Line numbers in firstDropped count from 1, blank lines and the WEBVTT header included; 0 goes
// with no dropped block. Status tells whether the bytes could be decoded, not whether any cue was
// found, so a row can expect Ok and an empty list.
void TestSubtitleReading::kinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QStringList>("cues");  // "start|end|content"
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("firstDropped");  // the line where the first left-out block lacks its time line
    // The times shared by the first cue of most rows, ready to have the expected text appended.
    const QString two = "00:00:01,000|00:00:02,000|";
    const QStringList french{two + QString::fromUtf8("Un dieu évoluant dans un monde étrange\noù l'on célèbre la fête"),
                             "00:00:03,000|00:00:04,000|" + QString::fromUtf8("Ça va très bien, merci à vous, répondit-elle")};
    QTest::newRow("two-line cue") << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nSubtitle number\ntwo.\n")
                                  << Status::Ok << QStringList{two + "Subtitle number\ntwo."} << 0 << 0;
    // A number directly above a time line belongs to the next cue even with no blank line before
    // it. The first cue's content must be "A", not "A" and "2" on two lines.
    QTest::newRow("numbered cue without blank line")
        << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    // A time without hours gets 00 for them, and the settings after the end time (align:start) are
    // not cue text.
    QTest::newRow("webvtt cue without blank line")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nA\n00:03.000 --> 00:04.000 align:start\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    // An arrow with no times around it does not make a time line in SRT, so the line stays text.
    // In WebVTT the arrow alone ends the cue, as a row further down shows.
    QTest::newRow("arrow in dialogue") << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nGo --> there\n") << Status::Ok
                                       << QStringList{two + "Go --> there"} << 0 << 0;
    QTest::newRow("utf-16le mark") << "a.srt" << encoded("UTF-16LE", frenchSrt, "\xFF\xFE") << Status::Ok << french << 0 << 0;
    QTest::newRow("utf-16be mark") << "a.srt" << encoded("UTF-16BE", frenchSrt, "\xFE\xFF") << Status::Ok << french << 0 << 0;
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so a reader has to try
    // the longer one first. The length 4 is given because a QByteArray made from the bare literal
    // would stop at its first NUL and hold two bytes.
    QTest::newRow("utf-32le mark") << "a.srt" << encoded("UTF-32LE", frenchSrt, QByteArray("\xFF\xFE\x00\x00", 4)) << Status::Ok
                                   << french << 0 << 0;
    // The literal is cut after the mark because a hex escape takes every hex digit that follows:
    // written in one piece, \xBF would swallow the zeros of the time. With no number line here, a
    // mark left in place would sit on the time line itself.
    QTest::newRow("utf-8 mark before a time line") << "a.srt" << QByteArray("\xEF\xBB\xBF" "00:00:01,500 --> 00:00:02,000\nx\n")
                                                   << Status::Ok << QStringList{"00:00:01,500|00:00:02,000|x"} << 0 << 0;
    QTest::newRow("windows-1252") << "a.srt" << encoded("windows-1252", frenchSrt) << Status::Ok << french << 0 << 0;
    QString czech;
    QStringList czechCues;
    const QStringList czechLines{QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy"),
                                 QString::fromUtf8("Dobrý den, jak se máte? Děkuji, mám se dobře."),
                                 QString::fromUtf8("Včera jsme byli v kině a viděli jsme nový film."),
                                 QString::fromUtf8("To je opravdu zajímavé, řekl učitel žákům.")};
    // Forty cues repeat four Czech sentences, which gives the detection plenty of text; the short
    // windows-1250 row below has two cues. The second i + 1 goes up to 40, so it stays a valid
    // seconds field.
    for (int i = 0; i < 40; ++i) {
        // The marker %2 stands twice, and one arg call fills both places: for i = 0 the time line
        // is 00:00:01,000 --> 00:00:01,500.
        czech += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,500\n%3\n\n").arg(i + 1).arg(i + 1, 2, 10, QLatin1Char('0')).arg(czechLines[i % 4]);
        czechCues.append(QStringLiteral("00:00:%1,000|00:00:%1,500|").arg(i + 1, 2, 10, QLatin1Char('0')) + czechLines[i % 4]);
    }
    QTest::newRow("windows-1250") << "a.srt" << encoded("windows-1250", czech) << Status::Ok << czechCues << 0 << 0;
    const QString chinese = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\n今天我们一起去公园散步吧\n\n"
                                              "2\n00:00:03,000 --> 00:00:04,000\n你好世界\n");
    QTest::newRow("gbk") << "a.srt" << encoded("GBK", chinese) << Status::Ok
                         << QStringList{two + QString::fromUtf8("今天我们一起去公园散步吧"), "00:00:03,000|00:00:04,000|" + QString::fromUtf8("你好世界")}
                         << 0 << 0;
    // The text is four bytes, C4 E3 BA C3. They are no valid UTF-8, but windows-1252 would read
    // them without an error as four accented letters and signs, so the choice of GBK has to come
    // from more than a decode that succeeds.
    QTest::newRow("short gbk") << "a.srt" << encoded("GBK", QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\n你好\n"))
                               << Status::Ok << QStringList{two + QString::fromUtf8("你好")} << 0 << 0;
    const QString big5 = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\n今天我們一起去公園散步吧\n\n"
                                           "2\n00:00:03,000 --> 00:00:04,000\n你好世界，這是繁體中文\n");
    QTest::newRow("big5") << "a.srt" << encoded("Big5", big5) << Status::Ok
                          << QStringList{two + QString::fromUtf8("今天我們一起去公園散步吧"),
                                         "00:00:03,000|00:00:04,000|" + QString::fromUtf8("你好世界，這是繁體中文")}
                          << 0 << 0;
    const QString japanese = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nこんにちは、世界。今日はいい天気ですね\n\n"
                                               "2\n00:00:03,000 --> 00:00:04,000\nありがとうございます\n");
    QTest::newRow("shift-jis") << "a.srt" << encoded("Shift_JIS", japanese) << Status::Ok
                               << QStringList{two + QString::fromUtf8("こんにちは、世界。今日はいい天気ですね"),
                                              "00:00:03,000|00:00:04,000|" + QString::fromUtf8("ありがとうございます")}
                               << 0 << 0;
    // ISO-2022-JP uses seven-bit bytes and switches character sets with escape sequences. The
    // whole file would pass as plain ASCII, and so as UTF-8, unless those sequences are looked for
    // first.
    QTest::newRow("iso-2022-jp") << "a.srt" << encoded("ISO-2022-JP", japanese) << Status::Ok
                                 << QStringList{two + QString::fromUtf8("こんにちは、世界。今日はいい天気ですね"),
                                                "00:00:03,000|00:00:04,000|" + QString::fromUtf8("ありがとうございます")}
                                 << 0 << 0;
    // GBK pairs that are UTF-8 sequences too (谢 is D0 BB, "л" in UTF-8) are GBK's.
    QTest::newRow("gbk pairs that read as utf-8") << "a.srt" << encoded("GBK", QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\n谢谢。\n"))
                                                  << Status::Ok << QStringList{two + QString::fromUtf8("谢谢。")} << 0 << 0;
    // Byte 0x81 cannot begin a UTF-8 sequence and is unassigned in windows-1252 and windows-1250;
    // as a lead byte in GBK, Big5 or Shift_JIS it cannot be followed by 0x20. The file is refused
    // with no cues, and nothing is counted as dropped.
    QTest::newRow("encoding not told") << "a.srt" << QByteArray("1\n\x81\x20\n") << Status::UnknownEncoding << QStringList{} << 0 << 0;
    // As many bytes that do not read as sequences that do is no UTF-8 file with a fault, and no
    // set reads it: refused, not shown with its characters replaced.
    QTest::newRow("one 0x92 beside one letter that reads")
        << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nCaf\xC3\xA9\x92\n") << Status::UnknownEncoding << QStringList{} << 0 << 0;
    QTest::newRow("time field not whole")
        << "a.srt" << QByteArray("1\n00:00:1d.890 --> 00:00:03,000\nx\n\n2\n00:00:04,000 --> 00:00:05,000\ny\n") << Status::Ok
        << QStringList{"00:00:04,000|00:00:05,000|y"} << 1 << 2;
    // A voice span opens the cue's text; a first line of spaces is a line of the cue, as the
    // WebVTT algorithm and ffmpeg read them.
    QTest::newRow("webvtt cue opening with a voice span")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<v Roger Bingham>We are in New York City\n") << Status::Ok
        << QStringList{two + "<v Roger Bingham>We are in New York City"} << 0 << 0;
    // Tags WebVTT does not define are dropped, as ffmpeg and the WebVTT algorithm drop them; its
    // own stay as written, and a "<" that begins no tag is text.
    QTest::newRow("webvtt tags it does not define")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\nOne<br/>two <ibu>three</i/b/u> <i>four</i> <fourth> &lt;b&gt; 1 < 2\n")
        << Status::Ok << QStringList{two + "Onetwo three <i>four</i>  <b> 1 < 2"} << 0 << 0;
    // The spaces of the first line are trimmed but the line itself stays, so the content begins
    // with a line break. A reader that took the line for a blank one would end the cue there and
    // lose "[Music]".
    QTest::newRow("webvtt cue whose first line is spaces")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n   \n[Music]\n") << Status::Ok
        << QStringList{two + "\n[Music]"} << 0 << 0;
    QTest::newRow("minutes of three digits") << "a.vtt" << QByteArray("WEBVTT\n\n120:00.000 --> 120:01.000\nx\n") << Status::Ok
                                             << QStringList{} << 1 << 3;
    // Both cues read as times and are dropped for their order, the second with a one-digit second
    // (3 s to 1 s). The status is still Ok with no cues; turning that into an error is left to
    // load_subtitle_file, as noCueSaysWhy checks.
    QTest::newRow("ends before it starts")
        << "a.srt" << QByteArray("5\n00:00:03,000 --> 00:00:02,000\nx\n\n6\n00:00:03,000 --> 00:00:1,000\ny\n") << Status::Ok
        << QStringList{} << 2 << 2;
    // No cue hides another.
    QTest::newRow("spaced arrow")
        << "a.srt" << QByteArray("1\n00:00:01,000 - > 00:00:02,000\none\n\n2\n00:00:03,000 --> 00:00:04,000\ntwo") << Status::Ok
        << QStringList{two + "one", "00:00:03,000|00:00:04,000|two"} << 0 << 0;
    QTest::newRow("arrow spellings") << "a.srt" << QByteArray("00:00:01,000 -- > 00:00:02,000\nA\n\n00:00:03,000-->00:00:04,000\nB\n")
                                     << Status::Ok << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    QTest::newRow("block without a time line hides nothing")
        << "a.srt" << QByteArray("1\nno time here\n00:00:01,000 --> 00:00:02,000\nA\n") << Status::Ok << QStringList{two + "A"} << 1 << 2;
    QTest::newRow("text before the first cue") << "a.srt" << QByteArray("Made by someone\n\n1\n00:00:01,000 --> 00:00:02,000\nA\n")
                                               << Status::Ok << QStringList{two + "A"} << 1 << 1;
    QTest::newRow("time line without a number or a blank line")
        << "a.srt" << QByteArray("00:00:01,000 --> 00:00:02,000\nA\n00:00:03,000 --> 00:00:04,000\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    // A blank line between a number and its time line does not cut the number off: no block counts
    // as dropped, and the second number does not end up in the text of the first cue.
    QTest::newRow("number and blank lines before the time line")
        << "a.srt" << QByteArray("1\n\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n\n00:00:03,000 --> 00:00:04,000\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    // A number line after a blank line, and a line of two times, are never cue text.
    QTest::newRow("lone number at the end") << "a.srt"
                                            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\nB\n\n3\n")
                                            << Status::Ok << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 1 << 10;
    QTest::newRow("block without a time line after a blank line")
        << "a.srt"
        << QByteArray("6\n00:00:01,000 --> 00:00:02,000\nA\n\n7\nLine number 7 here.\n\n8\n00:00:03,000 --> 00:00:04,000\nB\n")
        << Status::Ok << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 1 << 6;
    QTest::newRow("any line above a time line after a blank line is the id")
        << "a.srt" << QByteArray("un\n00:00:01,000 --> 00:00:02,000\nA\n\ndix\n00:00:03,000 --> 00:00:04,000\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 0 << 0;
    // Two times without an arrow still count as a failed time line. The block goes as a whole:
    // neither the times nor "lost" may be added to the cue before it, and the next cue is read as
    // usual.
    QTest::newRow("time line without its arrow")
        << "a.srt"
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:19,561 00:00:24,899\nlost\n\n3\n00:00:30,000 --> 00:00:31,000\nB\n")
        << Status::Ok << QStringList{two + "A", "00:00:30,000|00:00:31,000|B"} << 1 << 6;
    QTest::newRow("one-dash arrow") << "a.srt" << QByteArray("1\n00:00:27,000 -> 00:00:29,000\nA\n") << Status::Ok
                                    << QStringList{"00:00:27,000|00:00:29,000|A"} << 0 << 0;
    // A blank line ends a cue only where a new cue follows.
    QTest::newRow("blank line inside a cue")
        << "a.srt"
        << QString::fromUtf8("311\n00:16:46,465 --> 00:16:49,009\nUna vez que la gente se entere\n\nde que ustedes están aquí,\n\n"
                             "312\n00:16:49,100 --> 00:16:50,000\nB\n").toUtf8()
        << Status::Ok
        << QStringList{"00:16:46,465|00:16:49,009|" + QString::fromUtf8("Una vez que la gente se entere\n\nde que ustedes están aquí,"),
                       "00:16:49,100|00:16:50,000|B"}
        << 0 << 0;
    QTest::newRow("blank lines at the end") << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n\n\n\n") << Status::Ok
                                            << QStringList{two + "A"} << 0 << 0;
    QTest::newRow("webvtt blank line ends a cue")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nA\n\nnot a cue\n\n00:03.000 --> 00:04.000\nB\n") << Status::Ok
        << QStringList{two + "A", "00:00:03,000|00:00:04,000|B"} << 1 << 6;
    // Times as SRT readers take them.
    QTest::newRow("no milliseconds") << "a.srt" << QByteArray("1\n0:00:00 --> 0:00:05\nx\n") << Status::Ok
                                     << QStringList{"00:00:00,000|00:00:05,000|x"} << 0 << 0;
    // Two fields are minutes and seconds, not hours and minutes: 00:02,500 is two and a half
    // seconds.
    QTest::newRow("minutes and seconds") << "a.srt" << QByteArray("1\n00:00,000 --> 00:02,500\nx\n") << Status::Ok
                                         << QStringList{"00:00:00,000|00:00:02,500|x"} << 0 << 0;
    // In SRT ",97" means 97 ms, not 970. Read as a decimal the start would be 00:11:01,970, later
    // than the end at ,831, and the cue would be dropped for its order.
    QTest::newRow("short fraction counts milliseconds") << "a.srt" << QByteArray("186\n00:11:01,97 --> 00:11:01,831\nx\n")
                                                        << Status::Ok << QStringList{"00:11:01,097|00:11:01,831|x"} << 0 << 0;
    // Letters glued to the end time are ignored, and they do not become cue text. A dot glued
    // there is refused instead, as noCueSaysWhy_data shows.
    QTest::newRow("text glued to the end time") << "a.srt" << QByteArray("1\n01:30:30,000 --> 01:30:30,958unnecessary text\nx\n")
                                                << Status::Ok << QStringList{"01:30:30,000|01:30:30,958|x"} << 0 << 0;
    // The opposite of the SRT rule: ".50" is half a second here, so the two formats cannot share
    // one way of reading the fraction.
    QTest::newRow("webvtt two-digit fraction is a decimal") << "a.vtt" << QByteArray("WEBVTT\n\n00:01.50 --> 00:02.25\nx\n") << Status::Ok
                                                            << QStringList{"00:00:01,500|00:00:02,250|x"} << 0 << 0;
    // WebVTT times as its algorithm reads them: fields of two digits up to 59, no comma, and
    // whatever follows the end time its settings.
    QTest::newRow("webvtt strict fields") << "a.vtt"
                                          << QByteArray("WEBVTT\n\n00:01.5 --> 00:02.000\na\n\n00:0:01.000 --> 00:02.000\nb\n\n"
                                                        "00:00:60.000 --> 00:01:00.000\nc\n\n00:01,000 --> 00:02,000\nd\n\n"
                                                        "60:00:00.000 --> 60:00:01.000\ne\n")
                                          << Status::Ok << QStringList{"60:00:00,000|60:00:01,000|e"} << 4 << 3;
    QTest::newRow("webvtt settings after a wrong delimiter")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:10.000^line:68%\nx\n") << Status::Ok
        << QStringList{"00:00:01,000|00:00:10,000|x"} << 0 << 0;
    QTest::newRow("webvtt line holding an arrow ends the cue")
        << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\na\nfoo-->\nlost\n00:03.000 --> 00:04.000\nb\n") << Status::Ok
        << QStringList{two + "a", "00:00:03,000|00:00:04,000|b"} << 1 << 5;
    // The four bytes on the id line could be two GBK pairs and are not valid UTF-8. The WEBVTT
    // header still settles the encoding, which the accent in the cue text proves.
    QTest::newRow("webvtt is utf-8 whatever its bytes")
        << "a.vtt" << QByteArray("WEBVTT\n\n\xA1\xE3\xC7\xE8\n00:01.000 --> 00:02.000\ncaf\xC3\xA9\n") << Status::Ok
        << QStringList{two + QString::fromUtf8("café")} << 0 << 0;
    // Unicode without a mark, told by its NUL bytes.
    QTest::newRow("utf-16le without mark") << "a.srt" << encoded("UTF-16LE", frenchSrt) << Status::Ok << french << 0 << 0;
    // An ASCII character puts its NUL second in little-endian and first in big-endian UTF-16, so
    // the digits and line breaks of the time lines tell the byte order.
    QTest::newRow("utf-16be without mark") << "a.srt" << encoded("UTF-16BE", frenchSrt) << Status::Ok << french << 0 << 0;
    // The NUL bytes fall on even and odd offsets alike, so they fit neither byte order, and 0xE9
    // before a line break is not valid UTF-8. The length is given because of the NULs inside: 41
    // is the 40 bytes written out plus the literal's closing NUL.
    QTest::newRow("nul bytes without a pattern")
        << "a.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\0\0\0x\0y\xE9\n", 41) << Status::UnknownEncoding << QStringList{}
        << 0 << 0;
    // Bytes of windows-1250 are mostly valid in windows-1252 too: 0xF8 is "ř" in the first and "ø"
    // in the second. Two cues have to be enough to tell the sets apart.
    const QString shortCzech = QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\nPříliš žluťoučký kůň úpěl ďábelské ódy\n\n"
                                                 "2\n00:00:03,000 --> 00:00:04,000\nDěkuji, mám se dobře.\n");
    QTest::newRow("short windows-1250") << "a.srt" << encoded("windows-1250", shortCzech) << Status::Ok
                                        << QStringList{two + QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy"),
                                                       "00:00:03,000|00:00:04,000|" + QString::fromUtf8("Děkuji, mám se dobře.")}
                                        << 0 << 0;
    // Around the arrow both characters count as white space. Inside the text the form feed is kept
    // and does not split the line in two.
    QTest::newRow("form feed and vertical tab") << "a.srt" << QByteArray("1\n00:00:01,000\f-->\v00:00:02,000\nx\fy\n")
                                                << Status::Ok << QStringList{two + "x\fy"} << 0 << 0;
    QTest::newRow("settings right after the end") << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000line:40%\nx\n")
                                                  << Status::Ok << QStringList{two + "x"} << 0 << 0;
    // The header lines, the STYLE block and the NOTE block are skipped without being counted as
    // dropped, and "cue-1" is an id. The same words inside a cue are dialogue, so block names may
    // be looked for only between cues.
    QTest::newRow("webvtt blocks") << "a.vtt"
                                   << QByteArray("WEBVTT\nKind: captions\nLanguage: en\n\nSTYLE\n::cue { color: red }\n\n"
                                                 "NOTE a comment\nstill comment\n\ncue-1\n00:01.000 --> 00:02.000\n"
                                                 "NOTE this line is dialogue\nSTYLE and WEBVTT too\n")
                                   << Status::Ok << QStringList{two + "NOTE this line is dialogue\nSTYLE and WEBVTT too"} << 0 << 0;
    // Named and numeric entities are decoded, &nbsp; to U+00A0 and not to a plain space, while
    // "&x", which is no entity, stays as typed.
    QTest::newRow("webvtt entities") << "a.vtt" << QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nTom &amp; Jerry &lt;3 &#x263A;&nbsp;&x\n")
                                     << Status::Ok << QStringList{two + QString::fromUtf8("Tom & Jerry <3 ☺\u00A0&x")} << 0 << 0;
}

// Tests the reader below the editors, without load options. The tag goes in front of the name, so
// each row has a file of its own while the ending keeps the format.
void TestSubtitleReading::kinds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QFETCH(QStringList, cues);
    QFETCH(int, dropped);
    QFETCH(int, firstDropped);
    const srtfile::ReadResult read = srtfile::read_cues(writeFile(QTest::currentDataTag() + name, bytes));
    QCOMPARE(read.status, status);
    QCOMPARE(described(read.cues), cues);
    QCOMPARE(read.notes.dropped, dropped);
    QCOMPARE(read.notes.first_dropped, firstDropped);
}

void TestSubtitleReading::everyEditorKeepsEveryLine_data()
{
    QTest::addColumn<LoadOptions>("options");
    QTest::addColumn<bool>("splitsTranslation");  // reads a bilingual file's first line as the translation
    QTest::newRow("subtitle table") << subtitleTable() << true;
    QTest::newRow("subtitle table, target chosen") << subtitleTable(QStringLiteral("zh-cn")) << true;
    QTest::newRow("video workbench") << videoWorkbench() << true;
    QTest::newRow("video workbench, target chosen") << videoWorkbench(QStringLiteral("zh-cn")) << true;
    QTest::newRow("dubbing editor") << dubbingEditor() << false;
    QTest::newRow("transcription view") << transcriptionView() << false;
}

// Three files go through each editor's options: one language on two lines, two languages in one
// cue, and a voice span. The first guards against taking a line break for a language border.
void TestSubtitleReading::everyEditorKeepsEveryLine()
{
    QFETCH(LoadOptions, options);
    QFETCH(bool, splitsTranslation);
    const subtitlefiles::LoadResult mono = subtitlefiles::load_subtitle_file(writeFile("mono.srt", frenchSrt.toUtf8()), options);
    QVERIFY(mono.ok());
    QCOMPARE(mono.rows.size(), 2);
    QCOMPARE(mono.rows[0].text, QString::fromUtf8("Un dieu évoluant dans un monde étrange\noù l'on célèbre la fête"));
    // value_or lets a missing translation and an empty one pass alike.
    QCOMPARE(mono.rows[0].translation.value_or(QString()), QString());

    // Each cue has Chinese on its first line and English below, in the first cue on two lines.
    // That catches a split that takes one line for each language and loses the rest.
    const QString zh1 = QString::fromUtf8("今天我们一起去公园散步吧，天气非常好"), zh2 = QString::fromUtf8("这是一个非常美好的早晨，我们出去走走");
    const QString bilingual = "1\n00:00:01,000 --> 00:00:02,000\n" + zh1 + "\nLet us take a walk in the park\ntoday, the weather is fine\n\n"
                              "2\n00:00:03,000 --> 00:00:04,000\n" + zh2 + "\nWhat a beautiful morning this is\n";
    const subtitlefiles::LoadResult bi = subtitlefiles::load_subtitle_file(writeFile("bi.srt", bilingual.toUtf8()), options);
    QVERIFY(bi.ok());
    // Where the editor splits, the Chinese line becomes the translation and both English lines the
    // text, with or without a target chosen. The other two editors must keep all three lines
    // together in the text.
    if (splitsTranslation) {
        QCOMPARE(bi.rows[0].translation, std::optional<QString>(zh1));
        QCOMPARE(bi.rows[0].text, QStringLiteral("Let us take a walk in the park\ntoday, the weather is fine"));
    } else {
        QCOMPARE(bi.rows[0].text, zh1 + "\nLet us take a walk in the park\ntoday, the weather is fine");
    }

    // A WebVTT cue opening with a voice span keeps its text.
    const subtitlefiles::LoadResult voice = subtitlefiles::load_subtitle_file(
        writeFile("voice.vtt", "WEBVTT\n\n00:00:01.000 --> 00:00:02.000\n<v Roger Bingham>We are in New York City\n"), options);
    QVERIFY(voice.ok());
    QCOMPARE(voice.rows.value(0).text, QStringLiteral("<v Roger Bingham>We are in New York City"));
}

// Each message names the first line at fault, counted from 1 over the raw file, and says what is
// wrong with it. A file of several bad blocks, like the first row, reports the first one.
void TestSubtitleReading::noCueSaysWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("number line, then text") << QByteArray("1\nhello\n\n2\nworld\n")
                                            << QString::fromUtf8("解析字幕文件失败：第 2 行应为时间行（如 00:00:01,000 --> 00:00:02,000）。");
    QTest::newRow("end time that does not read") << QByteArray("\n\n1\n00:00:01,000 --> 00:00:xx,000\nA\n")
                                                 << QString::fromUtf8("解析字幕文件失败：第 4 行结束时间无法识别（时间行如 00:00:01,000 --> 00:00:02,000）。");
    QTest::newRow("end time with a dot glued to it") << QByteArray("1\n00:00:01,000 --> 00:00:02,000.\nA\n")
                                                     << QString::fromUtf8("解析字幕文件失败：第 2 行结束时间无法识别（时间行如 00:00:01,000 --> 00:00:02,000）。");
    QTest::newRow("ends before it starts") << QByteArray("1\n00:00:05,000 --> 00:00:02,000\nA\n")
                                           << QString::fromUtf8("解析字幕文件失败：第 2 行结束时间早于开始时间（时间行如 00:00:01,000 --> 00:00:02,000）。");
    QTest::newRow("no arrow") << QByteArray("1\n00:00:19,561 00:00:24,899\nA\n")
                              << QString::fromUtf8("解析字幕文件失败：第 2 行时间行缺少箭头“-->”（时间行如 00:00:01,000 --> 00:00:02,000）。");
    // With no block at all there is no line to point to, so the message just says the file holds
    // no subtitles.
    QTest::newRow("only blank lines") << QByteArray("\n \n\n") << QString::fromUtf8("解析字幕文件失败：文件中没有字幕。");
}

// Where read_cues answers Ok with an empty list, load_subtitle_file must turn it into ParseFailed
// with a message. ReadFailed is a different status, expected in droppedCuesAreSaid for an encoding
// that could not be told.
void TestSubtitleReading::noCueSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(writeFile(QTest::currentDataTag() + QStringLiteral(".srt"), bytes));
    // No cue of text: refused, saying which line should have been a time line.
    QCOMPARE(loaded.status, subtitlefiles::LoadResult::Status::ParseFailed);
    QVERIFY(loaded.rows.isEmpty());
    QCOMPARE(loaded.message, message);
}

// badCue is an index from 0, so 199 is the last of 200 cues. The bytes are chosen so that each one
// fails alone: FF and FE do not occur in UTF-8, C3 and E9 are lead bytes without their
// continuation, 92 and 93 are continuations without a lead.
void TestSubtitleReading::utf8WithAFewBadBytes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cues");
    QTest::addColumn<int>("badCue");
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("latin, middle") << QString::fromUtf8("Café au lait") << 200 << 99 << QByteArray("\xFF\xFE\xC3");
    QTest::newRow("chinese, middle") << QString::fromUtf8("今天我们一起去公园散步吧") << 200 << 99 << QByteArray("\xFF\xFE\xC3");
    QTest::newRow("16 in the first cue") << QString::fromUtf8("Café au lait") << 200 << 0 << QByteArray(16, '\xE9');
    QTest::newRow("at the end") << QString::fromUtf8("Café au lait") << 200 << 199 << QByteArray("\x92\x93");
}

void TestSubtitleReading::utf8WithAFewBadBytes()
{
    // A file that is mostly UTF-8 stays UTF-8 wherever its bad bytes stand, each replaced.
    QFETCH(QString, line);
    QFETCH(int, cues);
    QFETCH(int, badCue);
    QFETCH(QByteArray, bad);
    QByteArray bytes;
    for (int i = 0; i < cues; ++i) {
        // The seconds start again at 0 after 60 cues, so cue 61 has the same times as cue 1. The
        // rows are compared by index, which means the loader has to keep the order of the file and
        // all cues with equal times.
        bytes += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,500\n").arg(i + 1).arg(i % 60, 2, 10, QLatin1Char('0')).toUtf8();
        // The bad bytes come after the text and before the line break. A decoder that swallowed
        // the break along with a cut-off sequence would join the cue to what follows.
        bytes += line.toUtf8() + (i == badCue ? bad : QByteArray()) + "\n\n";
    }
    for (const LoadOptions &options : {subtitleTable(), videoWorkbench(), dubbingEditor(), transcriptionView()}) {
        const subtitlefiles::LoadResult loaded =
            subtitlefiles::load_subtitle_file(writeFile(QTest::currentDataTag() + QStringLiteral("-bad.srt"), bytes), options);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.rows.size(), cues);
        for (int i = 0; i < cues; ++i)
            QCOMPARE(loaded.rows[i].text, i == badCue ? line + QString(bad.size(), QChar(0xFFFD)) : line);
        // The count is in bytes, one U+FFFD for each: 3 for the first two rows, 16 for the third.
        // The encoding note stays empty because the file was read as UTF-8, so the notice speaks
        // of replaced bytes and names no other set.
        QCOMPARE(loaded.notes.replaced, bad.size());
        QVERIFY(loaded.notes.encoding.isEmpty());
        QCOMPARE(loaded.loaded_notice(),
                 QString::fromUtf8("共加载 %1 条字幕，%2 个无法识别的字节已替换为 \uFFFD").arg(cues).arg(bad.size()));
    }
}

void TestSubtitleReading::droppedCuesAreSaid()
{
    const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(
        writeFile("dropped.srt", "1\n00:00:01,000 --> 00:00:02,000\nok\n\n12\n00:00:1d,000 --> 00:00:04,000\nbad\n\n"
                                 "13\n00:00:05,000 --> 00:00:04,000\nbad\n"));
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.loaded_notice(), QString::fromUtf8("共加载 1 条字幕，2 段未加载（第 6 行起，开始时间无法识别）"));
    QCOMPARE(subtitlefiles::loaded_count(3), QString::fromUtf8("共加载 3 条字幕"));
    const subtitlefiles::LoadResult unknown = subtitlefiles::load_subtitle_file(writeFile("unknown.srt", "1\n\x81\x20\n"));
    QCOMPARE(unknown.status, subtitlefiles::LoadResult::Status::ReadFailed);
    QCOMPARE(unknown.message, subtitlefiles::unknown_encoding);
}

void TestSubtitleReading::webVttWriterEscapes()
{
    // The first text holds everything the writer has to escape: an ampersand, two "<" that begin
    // no tag, and an arrow. Written as it is, the arrow would end the cue on reading, since a
    // WebVTT line that holds one is not text.
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", "Tom & Jerry <3 and a < b --> c", ""),
                              testsupport::subtitleRow(1, "00:00:03,000", "00:00:04,000", "<i>kept</i> <font color=\"red\">x</font>", "")};
    const QString vtt = srtexport::build(rows, "vtt", QString());
    QVERIFY(vtt.contains("Tom &amp; Jerry &lt;3 and a &lt; b --&gt; c"));
    QVERIFY(vtt.contains("<i>kept</i> x"));
    QCOMPARE(vtt.count("-->"), 2);  // the two time lines
    // Reading back undoes the escapes, so the first text returns as typed. The second comes back
    // without its font tag, which WebVTT lacks: that loss happens in writing, not in reading.
    const srtfile::ReadResult back = srtfile::read_cues(writeFile("escaped.vtt", vtt.toUtf8()));
    QCOMPARE(described(back.cues), (QStringList{"00:00:01,000|00:00:02,000|Tom & Jerry <3 and a < b --> c",
                                                "00:00:03,000|00:00:04,000|<i>kept</i> x"}));
}

// The event column is the exact burn-in text, including the {\r} that ends a text in which a
// styling tag was turned into an override. Texts that gain no override have no such ending.
void TestSubtitleReading::stylingTags_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("event");  // ass_styled
    QTest::addColumn<QString>("shown");  // srttags::plain, the overlay's text
    // U+2060, a word joiner without width. The writer puts it after a typed backslash, so the
    // renderer does not take the backslash and the letter after it for a command.
    const QString wj = QStringLiteral("\u2060");
    QTest::newRow("italic") << "<i>Ba-ba-da</i>" << "{\\i1}Ba-ba-da{\\i0}{\\r}" << "Ba-ba-da";
    QTest::newRow("upper case, nested") << "<B><u>x</u></B>" << "{\\b1}{\\u1}x{\\u0}{\\b0}{\\r}" << "x";
    // ASS wants blue, green, red, so #FF8000 becomes 0080FF. Closing the inner font writes the
    // outer colour again, which needs a stack of open colours; closing the last one writes a bare
    // {\c} to return to the style's own.
    QTest::newRow("font colour") << "<font color=\"#FF8000\">a<font color='#00ff00'>b</font>c</font>"
                                 << "{\\c&H0080FF&}a{\\c&H00FF00&}b{\\c&H0080FF&}c{\\c}{\\r}" << "abc";
    QTest::newRow("other tags left out") << "<c.yellow><v Bob>hi</v></c><00:00:01.000>" << "hi" << "hi";
    QTest::newRow("looks like a tag") << "a < b, <3, x>y" << "a < b, <3, x>y" << "a < b, <3, x>y";
    // A code typed inside a tag is text here: its braces are escaped and the joiner follows the
    // backslash, while the i tag around it still turns into an override. The overlay shows the
    // code as typed.
    QTest::newRow("override stays text") << "<i>{\\an8}</i>" << "{\\i1}\\{\\" + wj + "an8\\}{\\i0}{\\r}" << "{\\an8}";
}

void TestSubtitleReading::stylingTags()
{
    QFETCH(QString, typed);
    QFETCH(QString, event);
    QFETCH(QString, shown);
    QCOMPARE(asstext::ass_styled(typed), event);
    QCOMPARE(srttags::plain(typed), shown);
}

void TestSubtitleReading::burnInFromRows()
{
    // An untranslated two-line row shows both its lines in every layout; a translated one shows
    // every source line with its translation.
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", QString::fromUtf8("原文在上\nsecond"), ""),
                              testsupport::subtitleRow(1, "00:00:03,000", "00:00:04,000", "one\ntwo", QString::fromUtf8("译文"))};
    // The outer index is the burn-in layout, the inner one the row. The first row has no
    // translation, so its source stands in under every layout, even layout 1, which shows
    // translations alone.
    const QStringList expected[] = {{QString::fromUtf8("原文在上\\Nsecond"), QString::fromUtf8("译文\\None\\Ntwo")},
                                    {QString::fromUtf8("原文在上\\Nsecond"), QString::fromUtf8("译文")},
                                    {QString::fromUtf8("原文在上\\Nsecond"), QString::fromUtf8("one\\Ntwo\\N译文")},
                                    {QString::fromUtf8("原文在上\\Nsecond"), QStringLiteral("one\\Ntwo")}};
    for (int layout = 0; layout < 4; ++layout) {
        // The text is the tenth field of a dialogue line. section from 9 runs to the end of the
        // line, so commas inside the text do not cut it short.
        QStringList texts;
        for (const QString &line : asstext::rows_to_ass_events(rows, layout).events.split(u'\n', Qt::SkipEmptyParts))
            texts.append(line.section(u',', 9));
        QCOMPARE(texts, expected[layout]);
    }
}

// The expected spans are in the h:mm:ss.cc form of ASS, which holds hundredths, so a typed time
// loses its last digit on the way.
void TestSubtitleReading::typedTimesBurnIn_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("span");  // the dialogue's times; empty: the row is left out
    QTest::newRow("no milliseconds") << "00:00:05" << "00:00:06,500" << "0:00:05.00,0:00:06.50";
    QTest::newRow("minutes and seconds") << "00:05,000" << "00:06" << "0:00:05.00,0:00:06.00";
    // As in an SRT file, "05,90" is 90 ms and gives .09, and "06,1" is one millisecond and gives
    // .00.
    QTest::newRow("short fraction counts milliseconds") << "00:00:05,90" << "00:00:06,1" << "0:00:05.09,0:00:06.00";
    QTest::newRow("letters") << "00:00:0x" << "00:00:06" << "";
}

void TestSubtitleReading::typedTimesBurnIn()
{
    // A time typed into a cell reads for the burn-in as the file reader reads it.
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, span);
    const asstext::AssEvents events =
        asstext::rows_to_ass_events({testsupport::subtitleRow(0, start, end, QStringLiteral("x"), QString())}, 3);
    // A row whose times do not read must be counted as left out, not just missing from the events.
    // The span is fields 1 and 2 of the dialogue line, and an empty events string gives an empty
    // span, so one comparison serves both cases.
    QCOMPARE(events.left_out, span.isEmpty() ? 1 : 0);
    QCOMPARE(events.events.section(u',', 1, 2), span);
}

void TestSubtitleReading::filmSizedFile_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray() << QStringLiteral("\r\n");
    QTest::newRow("utf-16") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << QStringLiteral("\r\n");
    // Classic Mac files end their lines with a lone CR: no line of them is long.
    QTest::newRow("windows-1252, lone CR") << QByteArray("windows-1252") << QByteArray() << QStringLiteral("\r");
    QTest::newRow("utf-16, lone CR") << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << QStringLiteral("\r");
    QTest::newRow("utf-8, LF") << QByteArray("UTF-8") << QByteArray() << QStringLiteral("\n");
}

void TestSubtitleReading::filmSizedFile()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bom);
    QFETCH(QString, lineEnd);
    // 1,500 cues of a French film: every second cue two lines, every seventh in italics.
    constexpr int kCues = 1500;
    QString srt;
    QList<QString> texts;
    // Odd cues have two lines and every seventh from the first is in italics, so some have both:
    // in cue 8 (i = 7) the tags close on the first line and the second follows outside them.
    for (int i = 0; i < kCues; ++i) {
        QString text = QString::fromUtf8("Réplique %1, où l'été évoluait").arg(i + 1);
        if (i % 7 == 0)
            text = "<i>" + text + "</i>";
        if (i % 2 == 1)
            text += QString::fromUtf8("\net la fête continuait, dit-il à l'élève");
        texts.append(text);
        // Cues start 3 s apart and last 2.5 s, so none overlap. The last one starts at 1499 * 3000
        // ms = 01:14:57, which takes the times past the hour.
        const qint64 ms = qint64(i) * 3000;
        // startText of a throwaway cue formats both times, the end as the start of a cue 2500 ms
        // later. The start, end and text go into one arg call, so a percent marker in the text
        // would not be filled by mistake.
        srt += QStringLiteral("%1\n%2 --> %3\n%4\n\n")
                   .arg(i + 1)
                   .arg(srtparser::SrtCue{QString(), ms, 0, QString()}.startText(), srtparser::SrtCue{QString(), ms + 2500, 0, QString()}.startText(), text);
    }
    // Runs over the finished file, so breaks inside the cues change too. The expected texts keep
    // "\n", which means the reader has to give that back for every kind of line end.
    srt.replace(QLatin1Char('\n'), lineEnd);
    const QString path = writeFile(QStringLiteral("film-%1.srt").arg(QTest::currentDataTag()), encoded(encoding.constData(), srt, bom));
    for (const LoadOptions &options : {subtitleTable(), videoWorkbench(), dubbingEditor(), transcriptionView()}) {
        const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(path, options);
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.rows.size(), kCues);
        for (int i = 0; i < kCues; ++i)
            QCOMPARE(loaded.rows[i].text, texts[i]);
    }
    // Every second row, the two-line ones, translated: each layout writes other bytes.
    QList<srtrow::srt_row> rows = subtitlefiles::load_subtitle_file(path, subtitleTable()).rows;
    QCOMPARE(rows.size(), kCues);
    // The translated rows are the two-line ones, i = 1, 3, 5 and so on. The even rows stay
    // untranslated, so each written file mixes cues of both kinds, and the fallback to the source
    // is tested in the same pass.
    for (int i = 1; i < kCues; i += 2)
        rows[i].translation = QString::fromUtf8("第%1句台词，夏天的节日还在继续").arg(i + 1);
    const auto translation = [&rows](int i) { return rows[i].translation.value_or(QString()); };
    // Written in every layout and read back as the subtitle table reads with Chinese chosen as
    // the target: both columns where the file holds both, else each row's one shown text.
    for (const QString &format : {QStringLiteral("srt"), QStringLiteral("vtt")}) {
        // Collects the bytes of each layout's file. Four different entries at the end prove that
        // the layout reached the writer; reading back alone could not tell the two bilingual
        // orders apart.
        QSet<QByteArray> written_bytes;
        for (const QString &layout : layouts) {
            const QString written = m_dir.filePath("written." + format);
            QVERIFY(subtitlefiles::export_subtitle_file(rows, written, format, layout).ok());
            QFile file(written);
            QVERIFY(file.open(QIODevice::ReadOnly));
            written_bytes.insert(file.readAll());
            // With Chinese as the target, the Chinese line goes to the translation column whether
            // it was written first or last.
            const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(written, subtitleTable(QStringLiteral("zh-cn")));
            QVERIFY(back.ok());
            QCOMPARE(back.rows.size(), kCues);
            const bool both = layout == layouts[0] || layout == layouts[1];
            const bool translations = layout == layouts[2];
            for (int i = 0; i < kCues; ++i) {
                // The condition covers the whole "or" chain before the question mark. A file of
                // translations alone comes back with them in the text column: row 1 reads as its
                // Chinese line, while row 0, which has none, reads as its source.
                const QString text = both || !translations || translation(i).isEmpty() ? rows[i].text : translation(i);
                QCOMPARE(back.rows[i].text, text);
                QCOMPARE(back.rows[i].translation.value_or(QString()), both ? translation(i) : QString());
                QCOMPARE(back.rows[i].start, rows[i].start);
                QCOMPARE(back.rows[i].end, rows[i].end);
            }
        }
        QCOMPARE(written_bytes.size(), layouts.size());
    }
    // Burned in: one event per cue, both lines of a two-line cue, italics without the tag; the
    // translation where the layout shows it.
    const QString source1 = QString::fromUtf8("évoluait\\Net la fête continuait, dit-il à l'élève");
    // These are burn-in numbers, not places in the layouts list: 1 leaves the source out and 3
    // leaves the translation out, which is what the two comparisons below rest on. Event 0 has no
    // translation, so its italic source must appear under all four.
    for (int layout = 0; layout < 4; ++layout) {
        const QStringList events = asstext::rows_to_ass_events(rows, layout).events.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(events.size(), kCues);
        QCOMPARE(events[1].contains(source1), layout != 1);
        QCOMPARE(events[1].contains(translation(1)), layout != 3);
        QVERIFY(events[0].endsWith(QString::fromUtf8("{\\i1}Réplique 1, où l'été évoluait{\\i0}{\\r}")));
    }
}

QTEST_GUILESS_MAIN(TestSubtitleReading)
#include "tst_subtitlereading.moc"
