// Every shared file from other projects' parser suites, read by this program and by ffmpeg
// (`ffmpeg -i FILE -f srt -`): the same cues, times and words, but where the table says why not.
#include "formats/srtfile.h"
#include "formats/srtparser.h"
#include "support/subtitlecorpus.h"
#include "utils/media/childprocess.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>
#include <QTest>

using testsupport::CorpusCue;

namespace {

// How ffmpeg's reading differs from the program's, checked as such: the rest of the file reads alike.
enum class Kind {
    Charset,      // ffmpeg reads UTF-8 only: told the file's set (`charset`), it reads the same
    ReadsNone,    // ffmpeg takes no cue of the file
    DropsEmpty,   // ffmpeg drops cues without text; the others are the same
    DropsCues,    // ffmpeg drops cues the program reads; the others are the same
    ReadsMore,    // ffmpeg reads cues the program leaves out (and says so); the others are the same
    StopsEarly,   // ffmpeg stops at a block it cannot read: its cues are the program's first ones
    Trims,        // ffmpeg trims the text's leading white space: the same cues once trimmed
    KeepsAsText,  // ffmpeg keeps as text lines that begin a block here: our lines stand in its cues, in order
    ReadsPastCr,  // ffmpeg reads on past a lone CR: each of its cues is one of ours, at its times, with more text
    OtherText,    // ffmpeg reads the cue text otherwise (references, "<", markup): the same cues and times
};

// Files ffmpeg reads otherwise, and why this program keeps its own reading.
struct Difference {
    const char *file;
    Kind kind;
    const char *why;
    const char *charset = nullptr;
};
const char *const kEncoding = "ffmpeg reads only UTF-8 unless told the encoding; the program tells it from the bytes";
const char *const kUtf32 = "ffmpeg reads no UTF-32; the program reads it by its byte-order mark";
const char *const kEmptyCue = "a cue without text stays, a row to fill in, as srt and the WebVTT parser keep it; ffmpeg drops it";
const char *const kSrtTimes =
    "an SRT time line as the srt reader takes it (no milliseconds, full-width separators, \"- >\" arrows); ffmpeg refuses it";
const char *const kNegative = "a time before zero is no SRT time (srt refuses it); ffmpeg reads it as its absolute value";
const char *const kLeadingSpace = "a line's leading white space stays, as srt and the WebVTT parser keep it; ffmpeg trims it";
const char *const kVttBlocks =
    "ffmpeg's WebVTT reader stops at the first block it cannot read (a header line, STYLE, REGION, a bad time line); the "
    "WebVTT parser reads on";
const char *const kVttTimeLine =
    "a line holding \"-->\" inside a WebVTT cue begins a new block, as the WebVTT parser reads it; ffmpeg keeps it as text";
const char *const kVttStrict =
    "a WebVTT time the WebVTT parser refuses (one-digit fields, seconds past 59, a comma) is left out; ffmpeg reads it";
const char *const kVttEndsFirst = "a WebVTT cue that ends before it starts is left out and said; ffmpeg keeps it";
const char *const kVttText =
    "WebVTT cue text as the WebVTT parser reads it (character references, a lone \"<\"); ffmpeg drops them";
const char *const kLineEnds = "a lone CR ends a WebVTT line, as the WebVTT parser reads it; ffmpeg reads on to the next LF";
const char *const kIdentifiers = "any first line above a time line is a WebVTT identifier; ffmpeg refuses some and their cues";
const char *const kBlockLeftOut =
    "a block without a time line after a blank line is left out and counted, not cue text; ffmpeg keeps it as text of the "
    "cue before";
const Difference differences[] = {
    {"cdsrt_final_no_newline_no_content.srt", Kind::DropsEmpty, kEmptyCue},
    {"cdsrt_fullwidth_comma.srt", Kind::DropsCues, kSrtTimes},
    {"cdsrt_gb2312.srt", Kind::Charset, kEncoding, "GB2312"},
    {"cdsrt_negative_start.srt", Kind::ReadsMore, kNegative},
    {"cdsrt_no_content.srt", Kind::DropsEmpty, kEmptyCue},
    {"cdsrt_no_msec.srt", Kind::DropsCues, kSrtTimes},
    {"cdsrt_noncontiguous_garbage.srt", Kind::DropsEmpty, kEmptyCue},
    {"cdsrt_spaced_arrow.srt", Kind::DropsCues, kSrtTimes},
    {"cdsrt_spaced_ender_arrow.srt", Kind::DropsCues, kSrtTimes},
    {"cp1252_3cues.srt", Kind::Charset, kEncoding, "windows-1252"},
    {"cp1252_cue9.srt", Kind::Charset, kEncoding, "windows-1252"},
    {"moz_cue-times_min-mid-digits.vtt", Kind::ReadsMore, kVttStrict},
    {"moz_cue-times_min-top-digits.vtt", Kind::ReadsMore, kVttStrict},
    {"moz_cue-times_minimum-spots-over-sixty.vtt", Kind::ReadsMore, kVttStrict},
    {"moz_file-layout_bom-garbage-data.vtt", Kind::StopsEarly, kVttBlocks},
    {"moz_file-layout_bom-tab-webvtt.vtt", Kind::StopsEarly, kVttBlocks},
    {"moz_file-layout_cue-spacing.vtt", Kind::KeepsAsText, kVttTimeLine},
    {"moz_file-layout_header-no-new-line.vtt", Kind::StopsEarly, kVttBlocks},
    {"moz_file-layout_tab-after-bom-before-header.vtt", Kind::StopsEarly, kVttBlocks},
    {"moz_integration_arrows.vtt", Kind::KeepsAsText, kVttTimeLine},
    {"moz_integration_cycle-collector-talk.vtt", Kind::Trims, kLeadingSpace},
    {"moz_integration_id.vtt", Kind::DropsCues, kIdentifiers},
    {"nwv_acid.vtt", Kind::StopsEarly, "ffmpeg's WebVTT reader stops after 14 of its 1,342 cues; the WebVTT parser reads on"},
    {"nwv_malformed.vtt", Kind::DropsEmpty, kEmptyCue},
    {"pysrt_bom-utf-32-be.srt", Kind::ReadsNone, kUtf32},
    {"pysrt_bom-utf-32-le.srt", Kind::ReadsNone, kUtf32},
    {"pysrt_capability_tester.srt", Kind::OtherText,
     "another editor's markup (\"{Y:...}\", \"\\N\") and a line's leading spaces stay text, as srt and pysrt keep them; "
     "ffmpeg hides or reads them"},
    {"pysrt_empty.srt", Kind::DropsEmpty, kEmptyCue},
    {"pysrt_invalid.srt", Kind::DropsCues, kSrtTimes},
    {"pysrt_windows-1252.srt", Kind::Charset, kEncoding, "windows-1252"},
    {"pysubs2_empty_subtitles.srt", Kind::DropsEmpty, kEmptyCue},
    {"pysubs2_multiencoding.srt", Kind::ReadsNone,
     "lines in five encodings: read as UTF-8 with each fault replaced and counted; ffmpeg refuses the invalid UTF-8"},
    {"pysubs2_read_malformed.srt", Kind::DropsCues,
     "a one-dash arrow \"->\" is read as the arrow, as pysubs2 reads it; ffmpeg leaves that cue out (and trims the leading "
     "blanks of the other)"},
    {"pysubs2_win1250.srt", Kind::Charset, kEncoding, "windows-1250"},
    {"subsrt_sample.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_arrows.vtt", Kind::ReadsNone, kVttTimeLine},
    {"w3c_cue_entities.vtt", Kind::OtherText, kVttText},
    {"w3c_cue_tags.vtt", Kind::OtherText, kVttText},
    {"w3c_header-space.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_header-tab.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_header-timings.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_newlines.vtt", Kind::ReadsPastCr, kLineEnds},
    {"w3c_nulls.vtt", Kind::StopsEarly, "a NUL is read as U+FFFD, as the WebVTT parser reads it; ffmpeg's WebVTT reader stops at the first one"},
    {"w3c_regions-id.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_regions-lines.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_regions-regionanchor.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_regions-scroll.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_regions-viewportanchor.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_settings-region.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_stylesheets.vtt", Kind::StopsEarly, kVttBlocks},
    {"w3c_timings-60.vtt", Kind::ReadsMore, kVttStrict},
    {"w3c_timings-negative.vtt", Kind::ReadsMore, kVttEndsFirst},
    {"w3c_timings-too-long.vtt", Kind::DropsCues, "WebVTT hours have any number of digits; ffmpeg refuses three"},
    {"w3c_timings-too-short.vtt", Kind::StopsEarly,
     "ffmpeg takes \"0000:00.000\" (which the WebVTT parser refuses) and stops at the first time it cannot read; two-digit "
     "fractions are read leniently"},
    {"w3c_whitespace-chars.vtt", Kind::Trims, kLeadingSpace},
    {"wvpy_invalid_format4.srt", Kind::DropsEmpty, kEmptyCue},
    {"wvpy_invalid_timeframe.vtt", Kind::StopsEarly, kVttBlocks},
    {"wvpy_invalid_timeframe_in_cue_text.vtt", Kind::KeepsAsText, kVttTimeLine},
    {"wvpy_missing_caption_text.srt", Kind::DropsEmpty, kEmptyCue},
    {"wvpy_missing_caption_text.vtt", Kind::DropsEmpty, kEmptyCue},
    {"wvpy_missing_timeframe.srt", Kind::KeepsAsText, kBlockLeftOut},
    {"wvpy_missing_timeframe.vtt", Kind::StopsEarly, kVttBlocks},
    {"wvpy_netflix_chicas_del_cable.vtt", Kind::StopsEarly, kVttBlocks},
    {"wvpy_styles.vtt", Kind::StopsEarly, kVttBlocks},
    {"wvpy_youtube_dl.vtt", Kind::KeepsAsText, kVttTimeLine},
};

const Difference *differenceFor(const QString &file)
{
    for (const Difference &d : differences)
        if (file == QLatin1String(d.file))
            return &d;
    return nullptr;
}

// The words a viewer reads: styling tags of either format left out, and blank lines, which
// ffmpeg's SRT output cannot carry inside a cue.
QString words(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    static const QRegularExpression blank_lines(QStringLiteral("\n\n+"));
    return testsupport::corpusText(QString(text).remove(tags)).replace(blank_lines, QStringLiteral("\n"));
}

QList<CorpusCue> described(const QList<srtparser::SrtCue> &cues)
{
    QList<CorpusCue> out;
    for (const srtparser::SrtCue &c : cues)
        out.append({c.start, c.end, words(c.content)});
    return out;
}

}  // namespace

class TestSubtitleFfmpeg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsFfmpeg_data();
    void sameAsFfmpeg();
};

void TestSubtitleFfmpeg::initTestCase() { VESK_SKIP_WITHOUT_SUBTITLE_CORPUS(); }

void TestSubtitleFfmpeg::sameAsFfmpeg_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(testsupport::subtitleCorpusDir() + QStringLiteral("/corpus"));
    const QStringList files = dir.entryList({QStringLiteral("*.srt"), QStringLiteral("*.vtt")}, QDir::Files, QDir::Name);
    QVERIFY(files.size() > 100);
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

namespace {

QList<CorpusCue> ffmpegReading(const QString &path, const char *charset = nullptr)
{
    // The reader is named by the extension, as the program names it: ffmpeg's guess from the
    // first bytes refuses a file that begins with a mark or a stray line before any reader sees it.
    const QString reader = path.endsWith(QLatin1String(".vtt")) ? QStringLiteral("webvtt") : QStringLiteral("srt");
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error")};
    if (charset)
        args << QStringLiteral("-sub_charenc") << QString::fromLatin1(charset);
    args << QStringLiteral("-f") << reader << QStringLiteral("-i") << path << QStringLiteral("-f") << QStringLiteral("srt")
         << QStringLiteral("-");
    const utool::ChildRun run = utool::run_child(QStringLiteral("ffmpeg"), args, 60000);
    if (!run.ended())
        qWarning("%s", qPrintable(run.failure));
    return described(srtparser::read(QString::fromUtf8(run.output)).cues);
}

// Whether `part` is `whole` less some cues, each of which `left_out` holds.
template <typename Pred>
bool lessSome(const QList<CorpusCue> &part, const QList<CorpusCue> &whole, Pred left_out)
{
    if (part.size() >= whole.size())
        return false;
    qsizetype i = 0;
    for (const CorpusCue &c : whole) {
        if (i < part.size() && part[i] == c)
            ++i;
        else if (!left_out(c))
            return false;
    }
    return i == part.size();
}

QList<CorpusCue> mapped(QList<CorpusCue> cues, const std::function<QString(const QString &)> &f)
{
    for (CorpusCue &c : cues)
        c.text = f(c.text);
    return cues;
}

QStringList allLines(const QList<CorpusCue> &cues)
{
    QStringList out;
    for (const CorpusCue &c : cues)
        for (const QString &line : c.text.split(u'\n'))
            if (!line.isEmpty())
                out.append(line);
    return out;
}

QString leadingTrimmed(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^[ \t]+"));
    return QString(text).remove(leading);
}

// Our reading as ffmpeg's should show it, where the difference is one of form.
QList<CorpusCue> asFfmpegShows(Kind kind, const QList<CorpusCue> &ours)
{
    switch (kind) {
    case Kind::Trims:
    case Kind::DropsCues:
        return mapped(ours, leadingTrimmed);
    default:
        return ours;
    }
}

// Whether ffmpeg's reading differs from ours as the row says, and only so.
bool differsAs(const Difference &d, const QString &path, const QList<CorpusCue> &ours, const QList<CorpusCue> &theirs)
{
    const auto any = [](const CorpusCue &) { return true; };
    const QList<CorpusCue> shown = asFfmpegShows(d.kind, ours);
    switch (d.kind) {
    case Kind::Charset:
        return ours != theirs && ours == ffmpegReading(path, d.charset);
    case Kind::ReadsNone:
        return theirs.isEmpty() && !ours.isEmpty();
    case Kind::DropsEmpty:
        return lessSome(theirs, ours, [](const CorpusCue &c) { return c.text.isEmpty(); });
    case Kind::DropsCues:
        return lessSome(theirs, shown, any);
    case Kind::ReadsMore:
        return lessSome(ours, theirs, any);
    case Kind::StopsEarly:
        return theirs.size() < ours.size() && ours.mid(0, theirs.size()) == theirs;
    case Kind::Trims:
        return ours != theirs && shown == theirs;
    case Kind::KeepsAsText: {
        // Every line we read stands in ffmpeg's cues, in order, and more lines beside them.
        const QStringList mine = allLines(ours), its = allLines(theirs);
        qsizetype i = 0;
        for (const QString &l : its)
            if (i < mine.size() && l == mine[i])
                ++i;
        return ours != theirs && theirs.size() <= ours.size() && i == mine.size() && its.size() > mine.size();
    }
    case Kind::ReadsPastCr: {
        qsizetype i = 0;
        for (const CorpusCue &c : theirs) {
            while (i < ours.size() && !(ours[i].start == c.start && ours[i].end == c.end && c.text.startsWith(ours[i].text)))
                ++i;
            if (i++ == ours.size())
                return false;
        }
        return theirs.size() < ours.size();
    }
    case Kind::OtherText: {
        if (ours.size() != theirs.size() || ours == theirs)
            return false;
        for (qsizetype i = 0; i < ours.size(); ++i)
            if (ours[i].start != theirs[i].start || ours[i].end != theirs[i].end)
                return false;
        return true;
    }
    }
    return false;
}

}  // namespace

void TestSubtitleFfmpeg::sameAsFfmpeg()
{
    QFETCH(QString, path);
    const QList<CorpusCue> theirs = ffmpegReading(path);
    const QList<CorpusCue> ours = described(srtfile::read_cues(path).cues);
    if (const Difference *d = differenceFor(QFileInfo(path).fileName())) {
        // A difference said on purpose must be of its kind, the rest of the file alike.
        if (!differsAs(*d, path, ours, theirs)) {
            qWarning("%s", qPrintable(d->why));
            QCOMPARE(testsupport::describedCues(asFfmpegShows(d->kind, ours)), testsupport::describedCues(theirs));
            QFAIL("differs from ffmpeg otherwise than its row says");
        }
        return;
    }
    QCOMPARE(testsupport::describedCues(ours), testsupport::describedCues(theirs));
}

QTEST_GUILESS_MAIN(TestSubtitleFfmpeg)
#include "tst_subtitleffmpeg.moc"
