// Every shared file from other projects' parser suites, read by this program and by ffmpeg
// (`ffmpeg -i FILE -f srt -`): the same cues, times and words, but where the table says why not.
#include "formats/srtfile.h"
#include "formats/srtparser.h"
#include "support/subtitlecorpus.h"
#include "utils/media/childprocess.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using testsupport::CorpusCue;

namespace {

// Files ffmpeg reads otherwise, and why this program keeps its own reading.
struct Difference {
    const char *file;
    const char *why;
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
    "a time line inside a WebVTT cue starts a new cue, as the WebVTT parser reads it; ffmpeg keeps it as text";
const char *const kVttStrict =
    "a WebVTT time the WebVTT parser refuses (one-digit fields, seconds past 59) is left out; ffmpeg reads it";
const char *const kVttLenient =
    "WebVTT times read with the program's leniency (fields of other widths, short fractions); ffmpeg refuses them";
const char *const kVttEndsFirst = "a WebVTT cue that ends before it starts is left out and said; ffmpeg keeps it";
const char *const kVttText =
    "WebVTT cue text as the WebVTT parser reads it (character references, a lone \"<\", \"-->\" in text); ffmpeg drops them";
const char *const kLineEnds = "a lone CR ends a WebVTT line, as the WebVTT parser reads it; ffmpeg reads on to the next LF";
const char *const kIdentifiers = "any first line above a time line is a WebVTT identifier; ffmpeg refuses some and their cues";
const Difference differences[] = {
    {"cdsrt_final_no_newline_no_content.srt", kEmptyCue},
    {"cdsrt_fullwidth_comma.srt", kSrtTimes},
    {"cdsrt_gb2312.srt", kEncoding},
    {"cdsrt_negative_start.srt", kNegative},
    {"cdsrt_no_content.srt", kEmptyCue},
    {"cdsrt_no_msec.srt", kSrtTimes},
    {"cdsrt_noncontiguous_garbage.srt", kEmptyCue},
    {"cdsrt_spaced_arrow.srt", kSrtTimes},
    {"cdsrt_spaced_ender_arrow.srt", kSrtTimes},
    {"cp1252_3cues.srt", kEncoding},
    {"cp1252_cue9.srt", kEncoding},
    {"moz_cue-times_min-mid-digits.vtt", kVttStrict},
    {"moz_cue-times_min-top-digits.vtt", kVttStrict},
    {"moz_cue-times_minimum-spots-over-sixty.vtt", kVttStrict},
    {"moz_file-layout_bom-garbage-data.vtt", kVttBlocks},
    {"moz_file-layout_bom-tab-webvtt.vtt", kVttBlocks},
    {"moz_file-layout_cue-spacing.vtt", kVttTimeLine},
    {"moz_file-layout_header-no-new-line.vtt", kVttBlocks},
    {"moz_file-layout_tab-after-bom-before-header.vtt", kVttBlocks},
    {"moz_integration_arrows.vtt", kVttText},
    {"moz_integration_cycle-collector-talk.vtt", kLeadingSpace},
    {"moz_integration_id.vtt", kIdentifiers},
    {"nwv_acid.vtt", "ffmpeg's WebVTT reader stops after 14 of its 1,344 cues; the WebVTT parser reads them all"},
    {"nwv_malformed.vtt", kEmptyCue},
    {"pysrt_bom-utf-32-be.srt", kUtf32},
    {"pysrt_bom-utf-32-le.srt", kUtf32},
    {"pysrt_capability_tester.srt",
     "a brace group of another editor (\"{Y:...}\") stays text, as srt and pysrt keep it; ffmpeg hides it"},
    {"pysrt_empty.srt", kEmptyCue},
    {"pysrt_invalid.srt", kSrtTimes},
    {"pysrt_windows-1252.srt", kEncoding},
    {"pysubs2_empty_subtitles.srt", kEmptyCue},
    {"pysubs2_read_malformed.srt", kLeadingSpace},
    {"pysubs2_win1250.srt", kEncoding},
    {"subsrt_sample.vtt", kVttBlocks},
    {"w3c_arrows.vtt", kVttText},
    {"w3c_cue_entities.vtt", kVttText},
    {"w3c_cue_tags.vtt", kVttText},
    {"w3c_header-space.vtt", kVttBlocks},
    {"w3c_header-tab.vtt", kVttBlocks},
    {"w3c_header-timings.vtt", kVttBlocks},
    {"w3c_newlines.vtt", kLineEnds},
    {"w3c_nulls.vtt", "a NUL byte is a character of the cue text; ffmpeg's WebVTT reader stops at the first one"},
    {"w3c_regions-id.vtt", kVttBlocks},
    {"w3c_regions-lines.vtt", kVttBlocks},
    {"w3c_regions-regionanchor.vtt", kVttBlocks},
    {"w3c_regions-scroll.vtt", kVttBlocks},
    {"w3c_regions-viewportanchor.vtt", kVttBlocks},
    {"w3c_settings-region.vtt", kVttBlocks},
    {"w3c_stylesheets.vtt", kVttBlocks},
    {"w3c_timings-60.vtt", kVttLenient},
    {"w3c_timings-garbage.vtt", kVttLenient},
    {"w3c_timings-negative.vtt", kVttEndsFirst},
    {"w3c_timings-too-long.vtt", kVttLenient},
    {"w3c_timings-too-short.vtt", kVttLenient},
    {"w3c_whitespace-chars.vtt", kLeadingSpace},
    {"wvpy_invalid_format4.srt", kEmptyCue},
    {"wvpy_invalid_timeframe.vtt", kVttBlocks},
    {"wvpy_invalid_timeframe_in_cue_text.vtt", kVttTimeLine},
    {"wvpy_missing_caption_text.srt", kEmptyCue},
    {"wvpy_missing_caption_text.vtt", kEmptyCue},
    {"wvpy_missing_timeframe.vtt", kVttBlocks},
    {"wvpy_netflix_chicas_del_cable.vtt", kVttBlocks},
    {"wvpy_styles.vtt", kVttBlocks},
    {"wvpy_youtube_dl.vtt", kVttTimeLine},
};

QString differenceFor(const QString &file)
{
    for (const Difference &d : differences)
        if (file == QLatin1String(d.file))
            return QString::fromUtf8(d.why);
    return {};
}

// The words a viewer reads: styling tags of either format left out, and blank lines, which
// ffmpeg's SRT output cannot carry inside a cue.
QString words(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    static const QRegularExpression blank_lines(QStringLiteral("\n\n+"));
    return testsupport::corpusText(QString(text).remove(tags)).replace(blank_lines, QStringLiteral("\n"));
}

QList<CorpusCue> described(const QList<SrtCue> &cues)
{
    QList<CorpusCue> out;
    for (const SrtCue &c : cues)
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

void TestSubtitleFfmpeg::sameAsFfmpeg()
{
    QFETCH(QString, path);
    const QString name = QFileInfo(path).fileName();
    // The reader is named by the extension, as the program names it: ffmpeg's guess from the
    // first bytes refuses a file that begins with a mark or a stray line before any reader sees it.
    const QString reader = name.endsWith(QLatin1String(".vtt")) ? QStringLiteral("webvtt") : QStringLiteral("srt");
    const utool::ChildRun run = utool::run_child(
        QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                   QStringLiteral("error"), QStringLiteral("-f"), reader, QStringLiteral("-i"), path,
                                   QStringLiteral("-f"), QStringLiteral("srt"), QStringLiteral("-")},
        60000);
    QVERIFY2(run.ended(), qPrintable(run.failure));
    const QList<CorpusCue> theirs = described(srtparser::read(QString::fromUtf8(run.output)).cues);
    const QList<CorpusCue> ours = described(srtfile::read_cues(path).cues);
    const QString why = differenceFor(name);
    if (!why.isEmpty()) {
        // A difference said on purpose must still be one: a table row that no longer differs goes.
        QVERIFY2(ours != theirs, qPrintable(QStringLiteral("reads as ffmpeg reads it now; drop its row: ") + why));
        return;
    }
    QCOMPARE(testsupport::describedCues(ours), testsupport::describedCues(theirs));
}

QTEST_GUILESS_MAIN(TestSubtitleFfmpeg)
#include "tst_subtitleffmpeg.moc"
