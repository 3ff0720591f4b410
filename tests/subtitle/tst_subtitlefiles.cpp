/*
 * Drives subtitle loading and exporting through real files and compares the status, title,
 * message, rows and bytes that come back. The load tests write fixture bytes, read them with an
 * editor's options and flatten the rows to strings; the export tests build rows, write them and
 * read the file again. Two tests join both ways: one exports what it has loaded, the other loads
 * what it has exported. Qt Test fills the table of a _data slot first and then runs the slot of
 * the same name once per table row. The tests share one object and with it one temporary folder.
 */
#include "component/steps/subtitleloadoptions.h"
#include "formats/srtfile.h"
#include "json/orderedjson.h"
#include "support/subtitlefixtures.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using subtitlefiles::LoadOptions;
using LoadStatus = subtitlefiles::LoadResult::Status;
using ExportStatus = subtitlefiles::ExportResult::Status;

// Test table columns travel as meta type values, so the types used with addColumn and QFETCH are
// declared here, at global scope, where the macro has to stand.
Q_DECLARE_METATYPE(LoadOptions)
Q_DECLARE_METATYPE(LoadStatus)
Q_DECLARE_METATYPE(ExportStatus)

namespace {

// The readers of the four editors, as they read.
LoadOptions subtitleTable() { return subtitleload::subtitle_table(); }
// Going by the expectations below, this reader does not check the extension, keeps the inner lines
// of a cue as they are and leaves the translation unset.
LoadOptions transcriptionView() { return subtitleload::transcription_view(); }
// Also keeps a cue's text whole with the translation unset, but its stored rows carry the voice
// keys as well.
LoadOptions dubbingEditor() { return subtitleload::dubbing_editor(); }
// Checks the extension, and its stored rows hold both a translation, empty at first, and the voice
// keys.
LoadOptions videoWorkbench() { return subtitleload::video_workbench(); }

// Lines for bilingual cues: zhA is paired with enA and zhB with enB, the Chinese line above the
// English one.
const QString zhA = QString::fromUtf8("今天我们一起去公园散步吧，天气非常好，阳光明媚，心情愉快");
const QString zhB = QString::fromUtf8("这是一个非常美好的早晨，我们应该出去走走，看看风景");
const QString enA = QStringLiteral("Let us take a walk in the park today, the weather is fine");
const QString enB = QStringLiteral("What a beautiful morning this is, we should go outside");

// Builds SRT text with one cue per entry, half a second long: entry 0 becomes cue 1 from
// 00:00:01,000 to 00:00:01,500, entry 1 becomes cue 2 from 00:00:02,000 to 00:00:02,500. The
// seconds have a fixed leading zero, so the times are well formed for up to nine entries.
QByteArray srt(const QStringList &texts)
{
    QString out;
    // Each arg() call replaces the lowest numbered marker left, so the number goes in three times
    // before the text. The text comes last so that a percent sign in it can't be taken for a
    // marker of a later call.
    for (int i = 0; i < texts.size(); ++i)
        out += QStringLiteral("%1\n00:00:0%2,000 --> 00:00:0%3,500\n%4\n\n").arg(i + 1).arg(i + 1).arg(i + 1).arg(texts[i]);
    return out.toUtf8();
}

}  // namespace

// The private slots are what Qt Test finds and runs; the helpers below them are plain private
// methods, which keeps them from being run as tests.
class TestSubtitleFiles : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void loadedRowsCarryTheEditorsKeys();
    void noSubtitleFileIsReadWhole_data();
    void noSubtitleFileIsReadWhole();
    void exportBytes_data();
    void exportBytes();
    void exportRefusals();
    void nulBytesNeverReachTheExport();
    void partialTranslationReadsBack();

private:
    // Puts the fixture into the shared folder and returns the path to load. Several table rows use
    // the same name, such as a.srt, so a file is only good until the next row writes it.
    QString writeFile(const QString &name, const QByteArray &bytes) { return testsupport::writeFixture(m_dir.path(), name, bytes); }
    QString readFile(const QString &path);
    // Lives as long as the test object, so files stay there across tests and are removed with it.
    // Tests that change permissions or write very large files use a folder of their own instead.
    QTemporaryDir m_dir;
};

// Opens without the Text flag, so CR LF line ends reach the comparison unchanged. A file that
// can't be opened gives a marker text rather than an empty string, which could be mistaken for an
// empty file.
QString TestSubtitleFiles::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<unreadable>");
}

void TestSubtitleFiles::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LoadOptions>("options");
    QTest::addColumn<LoadStatus>("status");
    // An empty last field and "-" differ: the first is a translation that is set but empty, the
    // second one that is not set at all.
    QTest::addColumn<QStringList>("rows");  // "start|end|text|translation" per row, "-" for no translation
    QTest::addColumn<QString>("message");

    const QString read = subtitlefiles::read_failed;
    const QString unsupported = subtitlefiles::unsupported_format;
    // The encoder looks GBK up by name, so the row that uses it needs a Qt build that knows this
    // encoding.
    QStringEncoder toGbk("GBK");
    // The spaces around the second line tell the two ways of reading apart: the table trims every
    // line, giving "Hello" and "there", while whole text reading drops only the spaces at the very
    // end and keeps the indent.
    const QByteArray twoLines = srt({"Hello\n  there  ", "World"});

    QTest::newRow("utf-8, table") << "a.srt" << twoLines << subtitleTable() << LoadStatus::Ok
                                  << QStringList{"00:00:01,000|00:00:01,500|Hello\nthere|", "00:00:02,000|00:00:02,500|World|"}
                                  << QString();
    // The replacement works on a copy, as replace() changes the array it is called on and twoLines
    // is needed again. The upper case extension shows that its case does not matter.
    QTest::newRow("bom and cr lf") << "a.SRT" << QByteArray("\xEF\xBB\xBF") + QByteArray(twoLines).replace("\n", "\r\n")
                                   << subtitleTable() << LoadStatus::Ok
                                   << QStringList{"00:00:01,000|00:00:01,500|Hello\nthere|", "00:00:02,000|00:00:02,500|World|"}
                                   << QString();
    // encode() returns a proxy that refers to the encoder; wrapping it in QByteArray converts it
    // at once and gives the column the exact type it was declared with.
    QTest::newRow("gbk") << "gbk.srt" << QByteArray(toGbk.encode(QString::fromUtf8("1\n00:00:01,000 --> 00:00:02,000\n你好世界\n")))
                         << subtitleTable() << LoadStatus::Ok << QStringList{"00:00:01,000|00:00:02,000|你好世界|"}
                         << QString();
    QTest::newRow("whole text keeps lines") << "a.srt" << twoLines << dubbingEditor() << LoadStatus::Ok
                                            << QStringList{"00:00:01,000|00:00:01,500|Hello\n  there|-",
                                                           "00:00:02,000|00:00:02,500|World|-"}
                                            << QString();
    // Covers what VTT has and SRT has not: a header, a note block to skip, a time without hours,
    // and cue settings after the end time. 00:01.500 must come back as 00:00:01,500.
    const QByteArray vtt = "WEBVTT\n\nNOTE a note\n\n00:01.500 --> 00:03.000 align:start\nHi\n\n"
                           "00:00:04.000 --> 00:00:05.000\nThere\n";
    QTest::newRow("vtt converted") << "a.Vtt" << vtt << dubbingEditor() << LoadStatus::Ok
                                   << QStringList{"00:00:01,500|00:00:03,000|Hi|-", "00:00:04,000|00:00:05,000|There|-"}
                                   << QString();
    // The transcription view reads its upload copy as SRT text whatever it holds; SRT readers
    // take a time without hours too.
    QTest::newRow("vtt read as srt") << "up_subtitle.srt" << vtt << transcriptionView() << LoadStatus::Ok
                                     << QStringList{"00:00:01,500|00:00:03,000|Hi|-", "00:00:04,000|00:00:05,000|There|-"}
                                     << QString();
    QTest::newRow("bracketed txt unsupported") << "a.txt" << QByteArray("[00:00:01,000 -> 00:00:02,000] Hi\n")
                                               << subtitleTable() << LoadStatus::UnsupportedFormat << QStringList{}
                                               << unsupported;
    // The content would parse, so it is the name alone that gets this file refused. The row after
    // it loads the same bytes under the same name with a reader that does not look at the
    // extension.
    QTest::newRow("srt text named txt") << "b.txt" << twoLines << videoWorkbench() << LoadStatus::UnsupportedFormat
                                        << QStringList{} << unsupported;
    QTest::newRow("no extension check") << "b.txt" << twoLines << transcriptionView() << LoadStatus::Ok
                                        << QStringList{"00:00:01,000|00:00:01,500|Hello\n  there|-",
                                                       "00:00:02,000|00:00:02,500|World|-"}
                                        << QString();
    // Reading comes before the extension: an empty .txt is a read failure.
    QTest::newRow("empty file") << "empty.txt" << QByteArray() << subtitleTable() << LoadStatus::ReadFailed
                                << QStringList{} << read;
    // 0x81 can't start a UTF-8 character, and as a GBK lead byte it can't be followed by 0x20, so
    // neither encoding fits.
    QTest::newRow("encoding not told") << "bad.srt" << QByteArray("1\n\x81\x20\n") << transcriptionView()
                                       << LoadStatus::ReadFailed << QStringList{} << subtitlefiles::unknown_encoding;
    // A file without a cue of text is no subtitle file, for every editor.
    QTest::newRow("utf-16 by its mark, no cue") << "u16.srt" << QByteArray("\xFF\xFE" "1\0\n\0", 6) << subtitleTable()
                                                << LoadStatus::ParseFailed << QStringList{} << subtitlefiles::no_cue_message(2);
    // The encoder writes no byte order mark by default, so the mark is put in front by hand.
    QTest::newRow("utf-16 by its mark") << "u16.srt"
                                        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)
                                                                         .encode(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nA\n")))
                                        << subtitleTable() << LoadStatus::Ok
                                        << QStringList{"00:00:01,000|00:00:02,000|A|"} << QString();
    // The number expected in the message varies with the content: 1 for this prose, 2 for the file
    // above that holds a cue number and nothing after it, and 0 below where the cues have times
    // but no text.
    QTest::newRow("no valid cue") << "prose.srt" << QByteArray("Just some prose.\nNo times here.\n") << videoWorkbench()
                                  << LoadStatus::ParseFailed << QStringList{} << subtitlefiles::no_cue_message(1);
    QTest::newRow("every cue empty") << "blank.srt"
                                     << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\n \n")
                                     << transcriptionView() << LoadStatus::ParseFailed << QStringList{} << subtitlefiles::no_cue_message(0);
    // The overlong line has 102400 characters. It makes the load fail as a read error with its own
    // message, although the cue before it has valid times.
    QTest::newRow("a line beyond any cue's")
        << "long.srt" << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n") + QByteArray(100 * 1024, 'a') + "\n"
        << subtitleTable() << LoadStatus::ReadFailed << QStringList{} << srtfile::line_too_long;
    QTest::newRow("a line beyond any cue's, lone CR line ends")
        << "long.srt" << QByteArray("1\r00:00:01,000 --> 00:00:02,000\r") + QByteArray(100 * 1024, 'a') + "\r"
        << subtitleTable() << LoadStatus::ReadFailed << QStringList{} << srtfile::line_too_long;

    // The first two cues have the translation above the source; the third has one line. The table
    // must put the lower line into the text and the upper one into the translation, and leave the
    // third translation empty.
    const QByteArray bilingual = srt({zhA + "\n" + enA, zhB + "\n" + enB, "Only the source"});
    QTest::newRow("bilingual, table") << "bi.srt" << bilingual << subtitleTable() << LoadStatus::Ok
                                      << QStringList{"00:00:01,000|00:00:01,500|" + enA + "|" + zhA,
                                                     "00:00:02,000|00:00:02,500|" + enB + "|" + zhB,
                                                     "00:00:03,000|00:00:03,500|Only the source|"}
                                      << QString();
    // Once another cue has text, a cue without any is kept as a row with empty text. Only a file
    // in which no cue has text is refused.
    QTest::newRow("empty cue, table") << "e.srt"
                                      << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 --> 00:00:04,000\n")
                                      << subtitleTable() << LoadStatus::Ok
                                      << QStringList{"00:00:01,000|00:00:02,000|A|", "00:00:03,000|00:00:04,000||"}
                                      << QString();
}

void TestSubtitleFiles::load()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(LoadOptions, options);
    QFETCH(LoadStatus, status);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    // The fixture is written right before the load, so each table row reads its own bytes even
    // where names repeat.
    const subtitlefiles::LoadResult result = subtitlefiles::load_subtitle_file(writeFile(name, bytes), options);
    QCOMPARE(result.status, status);
    QCOMPARE(result.message, message);
    QStringList got;
    // A missing time shows up as "?", so it can't pass for an empty one.
    for (const srtrow::srt_row &r : result.rows)
        got.append(r.start.value_or("?") + u'|' + r.end.value_or("?") + u'|' + r.text + u'|'
                   + r.translation.value_or(QStringLiteral("-")));
    QCOMPARE(got, rows);
    // Row numbers start at 0 and follow the position in the list, whatever cue numbers the file
    // has.
    for (int i = 0; i < result.rows.size(); ++i)
        QCOMPARE(result.rows[i].row, i);
    // Only the two failure kinds named here carry a title. An unsupported format has a message but
    // an empty title, as has a successful load.
    const QString title = status == LoadStatus::ParseFailed ? subtitlefiles::parse_failed_title
                          : status == LoadStatus::ReadFailed ? subtitlefiles::notice_title
                                                             : QString();
    QCOMPARE(result.title, title);
}

// What no film's subtitles are is refused before it is read: a FIFO would block the reader for
// good, /dev/zero never ends, a 200 MB file or a million empty cues would fill the memory and the grid.
void TestSubtitleFiles::noSubtitleFileIsReadWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a FIFO no one writes") << "fifo" << srtfile::not_a_regular_file;
    // This path has no subtitle extension, yet the same message is expected from the readers that
    // check it, so the kind of file has to be looked at before the name.
    QTest::newRow("/dev/zero") << "zero" << srtfile::not_a_regular_file;
    QTest::newRow("a folder") << "folder" << srtfile::not_a_regular_file;
    QTest::newRow("a 200 MB file") << "huge" << srtfile::too_large;
    QTest::newRow("a byte beyond the bound") << "bound" << srtfile::too_large;
    // An empty cue is 33 bytes, so a million make 33,000,000 bytes and are too large, while a
    // hundred thousand make 3,300,000 bytes, are read, and are refused only because no cue has
    // text.
    QTest::newRow("a million empty cues") << "empty cues" << srtfile::too_large;
    QTest::newRow("a hundred thousand empty cues") << "fewer empty cues" << subtitlefiles::no_cue_message(0);
}

void TestSubtitleFiles::noSubtitleFileIsReadWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir scratch;  // the big files go with it
    QVERIFY(scratch.isValid());
    QString path = scratch.filePath(QStringLiteral("film.srt"));
    const QByteArray cue = "1\n00:00:01,000 --> 00:00:02,000\nA line of a film's subtitles\n\n";
    const QByteArray empty = "1\n00:00:01,000 --> 00:00:02,000\n\n";
    // Fills the file with repeats of unit up to exactly the given size. It has to return void,
    // because QVERIFY and QCOMPARE leave the enclosing function with a bare return.
    const auto fill = [&path](const QByteArray &unit, qint64 bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes go out in blocks of about 1 MiB made of whole units; for the 33 byte cue that is
        // 31775 units or 1,048,575 bytes. The lower limit of 1 keeps the block from being empty,
        // which would make the loop below endless, should a unit be larger than that.
        const QByteArray block = unit.repeated(qMax<qint64>(1, (1 << 20) / unit.size()));
        qint64 written = 0;
        while (written + block.size() <= bytes)
            written += file.write(block);
        // The rest is shorter than one block and is written unit by unit, the last one cut to fit.
        // For 33,000,000 bytes, 31 blocks leave 494,175 bytes, which are 14,975 whole units.
        while (written < bytes)
            written += file.write(unit.left(int(bytes - written)));
        QCOMPARE(file.size(), bytes);
    };
    // The FIFO and the folder are created under the .srt name, so their extension gives no reason
    // to refuse them. For /dev/zero the path itself is switched, which is why path is not const.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        path = QStringLiteral("/dev/zero");
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QLatin1String("huge"))
        fill(cue, 200LL * 1024 * 1024);
    else if (kind == QLatin1String("bound"))
        fill(cue, srtfile::max_subtitle_bytes + 1);
    else if (kind == QLatin1String("empty cues"))
        fill(empty, empty.size() * 1000000LL);
    else
        fill(empty, empty.size() * 100000LL);
    // The limits hold for every editor, so all four readers must give the same message for the
    // same path. For the FIFO, a reader that opened it to read would hang here instead of failing.
    for (const LoadOptions &options : {subtitleTable(), transcriptionView(), dubbingEditor(), videoWorkbench()}) {
        const subtitlefiles::LoadResult result = subtitlefiles::load_subtitle_file(path, options);
        QVERIFY(!result.ok());
        QVERIFY(result.rows.isEmpty());
        QCOMPARE(result.message, message);
    }
}

// The dubbing editor's and the workbench's rows are stored in srt_dub_data.json in this shape.
void TestSubtitleFiles::loadedRowsCarryTheEditorsKeys()
{
    const QString path = writeFile("keys.srt", srt({"Hi"}));
    // Returns the first row as JSON, or empty bytes if nothing loaded, so that a failed load ends
    // in a failed comparison and not in an index out of range.
    const auto stored = [&](const LoadOptions &options) {
        const subtitlefiles::LoadResult result = subtitlefiles::load_subtitle_file(path, options);
        return result.rows.isEmpty() ? QByteArray() : ojson::dumps(result.rows[0].toJson(), false);
    };
    // The comparison is on bytes, so the order of the keys and the spacing count too. No
    // translation key may appear here, since this reader leaves the translation unset.
    QCOMPARE(stored(dubbingEditor()), QByteArray(R"({"row": 0, "start": "00:00:01,000", "end": "00:00:01,500", )"
                                                 R"("text": "Hi", "voices": {}, "state": false, "successpath": ""})"));
    // A translation that is set but empty is written out as a key, between the text and the
    // voices.
    QCOMPARE(stored(videoWorkbench()),
             QByteArray(R"({"row": 0, "start": "00:00:01,000", "end": "00:00:01,500", "text": "Hi", )"
                        R"("translation": "", "voices": {}, "state": false, "successpath": ""})"));
    QCOMPARE(stored(subtitleTable()), QByteArray(R"({"row": 0, "start": "00:00:01,000", "end": "00:00:01,500", )"
                                                 R"("text": "Hi", "translation": ""})"));
    QCOMPARE(stored(transcriptionView()),
             QByteArray(R"({"row": 0, "start": "00:00:01,000", "end": "00:00:01,500", "text": "Hi"})"));
}

void TestSubtitleFiles::exportBytes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("finalLineBreak");
    QTest::addColumn<QString>("content");
    // The second row has the start 00:00:03 and no end; SRT needs full times, so they come out as
    // 00:00:03,000 and 00:00:00,000. Cue numbers are one above the row numbers, and an empty
    // translation leaves no blank line behind.
    QTest::newRow("srt, translation above") << "srt" << QString::fromUtf8("译文在上") << true
                                            << QString::fromUtf8("1\r\n00:00:01,000 --> 00:00:02,500\r\n你好\r\nHello\r\n\r\n"
                                                                 "2\r\n00:00:03,000 --> 00:00:00,000\r\nWorld\r\n");
    QTest::newRow("workbench: no final line break") << "srt" << QString::fromUtf8("译文在上") << false
                                                    << QString::fromUtf8("1\r\n00:00:01,000 --> 00:00:02,500\r\n你好\r\nHello\r\n\r\n"
                                                                         "2\r\n00:00:03,000 --> 00:00:00,000\r\nWorld");
    QTest::newRow("vtt, source above") << "vtt" << QString::fromUtf8("原文在上") << true
                                       << QString::fromUtf8("WEBVTT\r\n\r\n1\r\n00:00:01.000 --> 00:00:02.500\r\nHello\r\n你好\r\n\r\n"
                                                            "2\r\n00:00:03.000 --> 00:00:00.000\r\nWorld\r\n");
    // One line per row, with translation and source joined by a space. The times are written as
    // the row holds them, so the second row shows its short start and an empty end.
    QTest::newRow("bracketed txt") << "txt" << QString::fromUtf8("译文在上") << true
                                   << QString::fromUtf8("[00:00:01,000 -> 00:00:02,500] 你好 Hello\r\n[00:00:03 -> ] World\r\n");
    // With an empty layout the translation is left out, even for the row that has one.
    QTest::newRow("transcription view: source text") << "srt" << QString() << true
                                                     << QString::fromUtf8("1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n"
                                                                          "2\r\n00:00:03,000 --> 00:00:00,000\r\nWorld\r\n");
}

void TestSubtitleFiles::exportBytes()
{
    QFETCH(QString, format);
    QFETCH(QString, layout);
    QFETCH(bool, finalLineBreak);
    QFETCH(QString, content);
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,500", "Hello", QString::fromUtf8("你好")),
                              testsupport::subtitleRow(1, "00:00:03", "", "World", "")};
    // The data tag becomes part of the file name, which keeps the outputs of the table rows apart.
    // A tag for this test must therefore not contain a slash.
    const QString path = m_dir.filePath(QStringLiteral("out-%1.%2").arg(QTest::currentDataTag()).arg(format));
    const subtitlefiles::ExportResult result =
        subtitlefiles::export_subtitle_file(rows, path, format, layout, finalLineBreak);
    QCOMPARE(result.status, ExportStatus::Written);
    QCOMPARE(result.message, QString::fromUtf8("文件已保存至:\n") + path);
    QCOMPARE(readFile(path), content);
}

// A subtitle with NUL bytes reads, and its export holds the text without them: readers of the
// exported file would stop at the first.
void TestSubtitleFiles::nulBytesNeverReachTheExport()
{
    // The length is given because the constructor would otherwise stop at the first zero byte,
    // after "Hel". The zero bytes sit inside a word, at the end of a line and at the start of one.
    const QByteArray bytes("1\n00:00:01,000 --> 00:00:02,000\nHel\0lo\0\n\n2\n00:00:03,000 --> 00:00:04,000\n\0World\n", 80);
    const subtitlefiles::LoadResult loaded = subtitlefiles::load_subtitle_file(writeFile("nul.srt", bytes), subtitleTable());
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.rows.size(), 2);
    const QString path = m_dir.filePath(QStringLiteral("nul-out.srt"));
    // The last argument is left to its default, and the expected bytes below show that the file
    // then ends with a line break.
    QVERIFY(subtitlefiles::export_subtitle_file(loaded.rows, path, QStringLiteral("srt"), QString()).ok());
    QFile out(path);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"
                                       "2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n"));
}

void TestSubtitleFiles::exportRefusals()
{
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", "Hello", "")};
    const QString earlier = writeFile("kept.srt", "earlier");

    // The target exists and has content, so this also shows that an export without rows leaves the
    // file alone and does not empty it.
    const subtitlefiles::ExportResult none = subtitlefiles::export_subtitle_file({}, earlier, "srt");
    QCOMPARE(none.status, ExportStatus::NoRows);
    QCOMPARE(none.message, subtitlefiles::nothing_to_export);
    QCOMPARE(readFile(earlier), QStringLiteral("earlier"));

    // An empty path has a status of its own and no message, unlike the failures below, which have
    // to tell the user something.
    const subtitlefiles::ExportResult noTarget = subtitlefiles::export_subtitle_file(rows, QString(), "srt");
    QCOMPARE(noTarget.status, ExportStatus::NoTarget);
    QVERIFY(noTarget.message.isEmpty());

    const subtitlefiles::ExportResult missingFolder =
        subtitlefiles::export_subtitle_file(rows, m_dir.filePath("no/such/folder/a.srt"), "srt");
    QCOMPARE(missingFolder.status, ExportStatus::WriteFailed);
    QCOMPARE(missingFolder.title, subtitlefiles::export_failed_title);
    QVERIFY(!missingFolder.message.isEmpty());

    // The target exists but is a folder, so the path is reachable and only the writing can fail.
    const subtitlefiles::ExportResult onFolder = subtitlefiles::export_subtitle_file(rows, m_dir.path(), "srt");
    QCOMPARE(onFolder.status, ExportStatus::WriteFailed);
    QVERIFY(!onFolder.message.isEmpty());

    // A write-protected folder: the earlier file keeps its content.
    QTemporaryDir locked;
    const QString target = testsupport::writeFixture(locked.path(), "locked.srt", "earlier");
    // Without write permission on the folder no file can be created or renamed in it, but an
    // existing writable file could still be overwritten in place. The failure expected below
    // therefore also rules out an export that writes straight into the old file.
    QVERIFY(::chmod(QFile::encodeName(locked.path()).constData(), 0500) == 0);
    // Root ignores these permission bits and the export would succeed, so the test is skipped
    // then. The permissions are restored first because QSKIP leaves the function.
    if (::access(QFile::encodeName(locked.path()).constData(), W_OK) == 0) {
        ::chmod(QFile::encodeName(locked.path()).constData(), 0700);
        QSKIP("running with rights that ignore folder permissions");
    }
    // Permissions are restored right after this call and before the checks, since a failing check
    // returns at once and the folder could then not be cleaned up.
    const subtitlefiles::ExportResult denied = subtitlefiles::export_subtitle_file(rows, target, "srt");
    ::chmod(QFile::encodeName(locked.path()).constData(), 0700);
    QCOMPARE(denied.status, ExportStatus::WriteFailed);
    QCOMPARE(denied.title, subtitlefiles::export_failed_title);
    QVERIFY(!denied.message.isEmpty());
    QCOMPARE(readFile(target), QStringLiteral("earlier"));
}

// The subtitle table's working copy after a partial run: translated rows hold two lines,
// the untranslated one its source alone. Reading it back must keep that row untranslated.
void TestSubtitleFiles::partialTranslationReadsBack()
{
    const QList<srtrow::srt_row> rows{testsupport::subtitleRow(0, "00:00:01,000", "00:00:02,000", enA, zhA),
                              testsupport::subtitleRow(1, "00:00:03,000", "00:00:04,000", enB, zhB),
                              testsupport::subtitleRow(2, "00:00:05,000", "00:00:06,000", "Not yet translated", "")};
    const QString path = m_dir.filePath("trans_srt.srt");
    // The layout has to be translation above, as the table takes the upper line of a bilingual cue
    // for the translation when it reads the file back.
    QVERIFY(subtitlefiles::export_subtitle_file(rows, path, "srt", QString::fromUtf8("译文在上")).ok());
    const subtitlefiles::LoadResult back = subtitlefiles::load_subtitle_file(path, subtitleTable());
    QVERIFY(back.ok());
    QCOMPARE(back.rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.rows[i].text, rows[i].text);
        // Both sides are optional values, so the third row must come back with an empty
        // translation that is set, not with an unset one.
        QCOMPARE(back.rows[i].translation, rows[i].translation);
        QCOMPARE(back.rows[i].start, rows[i].start);
    }
}

// Runs the tests with a core application only, so no display is needed. The include after it
// brings in the meta object code, which a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(TestSubtitleFiles)
#include "tst_subtitlefiles.moc"
