// Every shared file from other projects' parser suites, read by this program and by ffmpeg
// (`ffmpeg -i FILE -f srt -`): the same cues, times and words, but where the table states how and why
// they differ.
#include "formats/srtfile.h"
#include "formats/srtparser.h"
#include "support/subtitlecorpus.h"
#include "utils/media/childprocess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using testsupport::CorpusCue;

namespace {

// Where ffmpeg's reading differs from ours, each difference stated and checked as stated; the rest
// of the file is compared as for a file that agrees: every cue's times and words.
struct Edit {
    // Must match the text at the moment its turn comes. An edit that finds nothing fails the test,
    // so a pattern cannot outlive the content it was written for.
    const char *pattern;  // a regular expression on the file's text
    // May refer to groups of the pattern. With (\d\d:\d\d:\d\d)(?=\s) and "\\1,000", "00:00:01 -->
    // " becomes "00:00:01,000 --> "; a time that already has a fraction is not followed by white
    // space and stays as it is.
    const char *replacement;
};
// A row sets just the fields it needs, and designated initializers must follow the order of
// declaration. Cue numbers in trimmed, texts and dropped refer to our reading before anything is
// taken out. Where charset is set, recode and edits are not applied, because the test looks at
// charset first.
struct Difference {
    const char *file;
    // Printed with the test's output; no check depends on its wording.
    const char *why;  // why the program keeps its own reading
    // ffmpeg reads UTF-8 only: told this set, it reads the file as we do.
    const char *charset = nullptr;
    // ffmpeg misreads a form the file has: the file decoded from `recode` (where set) and written as
    // UTF-8, with these edits made, it reads as we read the file itself.
    const char *recode = nullptr;
    // Applied in list order, each to the result of the one before, so a later pattern must fit the
    // already edited text.
    QList<Edit> edits = {};
    // Our cues ffmpeg leaves out: "N start end text", N counted from 1 in our reading.
    QStringList dropped = {};
    // ffmpeg's cues that we leave out and count as left out: "N start end text", N in its reading.
    QStringList extra = {};
    // Our cues whose leading white space ffmpeg drops.
    QList<int> trimmed = {};
    // Our cues whose text ffmpeg reads otherwise: "N text", the text as the shipped judged reading
    // gives it (the WebVTT parser's, srt's).
    QStringList texts = {};
    // Cues alike in times and text that ffmpeg shows once.
    int merged = 0;
};

// These shared reasons are for the reader of the log. What is checked comes from the other fields
// of a row, so changing a reason changes no result.
const char *const kEncoding = "ffmpeg reads only UTF-8 unless told the encoding; the program tells it from the bytes";
const char *const kUtf32 = "ffmpeg reads no UTF-32, told or not; the program reads it by its byte-order mark";
const char *const kEmptyCue = "a cue without text stays, a row to fill in, as srt and the WebVTT parser keep it; ffmpeg drops it";
// Rows with this reason carry edits that rewrite the time lines into a form ffmpeg takes, so the
// cues themselves are still compared.
const char *const kSrtTimes =
    "an SRT time line as the srt reader takes it (no milliseconds, full-width separators, \"- >\" arrows); ffmpeg refuses it";
// Such a cue is listed under extra: it is taken out of ffmpeg's reading, and our reader must have
// counted it as dropped.
const char *const kNegative = "a time before zero is no SRT time (srt refuses it); ffmpeg reads it as its absolute value";
const char *const kLeadingSpace = "a line's leading white space stays, as srt and the WebVTT parser keep it; ffmpeg trims it";
const char *const kVttBlocks =
    "ffmpeg's WebVTT reader stops at the first block it cannot read (a header line, STYLE, REGION, a bad time line); the "
    "WebVTT parser reads on";
const char *const kVttTimeLine =
    "a line holding \"-->\" inside a WebVTT cue begins a new block, as the WebVTT parser reads it; ffmpeg keeps it as text";
// Cues refused for this reason are also listed under extra, with the times ffmpeg gives them, so a
// change in ffmpeg's own reading shows up as well.
const char *const kVttStrict =
    "a WebVTT time the WebVTT parser refuses (one-digit fields, seconds past 59, a comma) is left out; ffmpeg reads it";
const char *const kVttEndsFirst = "a WebVTT cue that ends before it starts is left out and said; ffmpeg keeps it";
const char *const kVttText =
    "WebVTT cue text as the WebVTT parser reads it (character references, a lone \"<\" kept as it stands); ffmpeg drops them";
const char *const kLineEnds = "a lone CR ends a WebVTT line, as the WebVTT parser reads it; ffmpeg reads on to the next LF";
const char *const kIdentifiers = "any first line above a time line is a WebVTT identifier; ffmpeg refuses some and their cues";
const char *const kBlockLeftOut =
    "a block without a time line after a blank line is left out and counted, not cue text; ffmpeg keeps it as text of the "
    "cue before";
// WebVTT blocks ffmpeg stops at, taken out of the copy it reads.
const Edit kNoRegions{R"((?m)^REGION\n(?:.+\n)*\n)", ""};
// Takes out the STYLE line, the non-empty lines under it and the blank line that ends the block.
// Since .+ needs at least one character, the match stops at the first blank line and cannot run
// into the cues below; a block without that blank line would not match.
const Edit kNoStyles{R"((?m)^STYLE\n(?:.+\n)*\n)", ""};
// Keyed by bare file name, with the first match used, so a second row for the same file would have
// no effect. As an example, "2 3000 4000 " under dropped says that our second cue runs from 3000
// to 4000 ms with empty text and that ffmpeg has no such cue.
const Difference differences[] = {
    {.file = "cdsrt_final_no_newline_no_content.srt", .why = kEmptyCue, .dropped = {"2 3000 4000 "}},
    {.file = "cdsrt_fullwidth_comma.srt", .why = kSrtTimes, .edits = {{"\uFF1A", ":"}, {"\uFF0C", ","}}},
    {.file = "cdsrt_gb2312.srt", .why = kEncoding, .charset = "GB2312"},
    {.file = "cdsrt_negative_start.srt", .why = kNegative, .extra = {"1 1000 2000 starts before zero"}},
    {.file = "cdsrt_no_content.srt", .why = kEmptyCue, .dropped = {"1 1000 2000 "}},
    {.file = "cdsrt_no_msec.srt", .why = kSrtTimes, .edits = {{R"((\d\d:\d\d:\d\d)(?=\s))", "\\1,000"}}},
    {.file = "cdsrt_noncontiguous_garbage.srt", .why = kEmptyCue, .dropped = {"3 5000 6000 "}},
    {.file = "cdsrt_spaced_arrow.srt", .why = kSrtTimes, .edits = {{" - > ", " --> "}}},
    {.file = "cdsrt_spaced_ender_arrow.srt", .why = kSrtTimes, .edits = {{" -- > ", " --> "}}},
    {.file = "cp1252_3cues.srt", .why = kEncoding, .charset = "windows-1252"},
    {.file = "cp1252_cue9.srt", .why = kEncoding, .charset = "windows-1252"},
    {.file = "moz_cue-times_min-mid-digits.vtt", .why = kVttStrict, .extra = {"1 0 2000 Text"}},
    {.file = "moz_cue-times_min-top-digits.vtt", .why = kVttStrict, .extra = {"1 0 2000 Text"}},
    {.file = "moz_cue-times_minimum-spots-over-sixty.vtt", .why = kVttStrict, .extra = {"1 7200000 7210000 Text"}},
    {.file = "moz_file-layout_bom-garbage-data.vtt", .why = kVttBlocks, .edits = {{R"(\Agarbage\n)", "WEBVTT\n"}}},
    {.file = "moz_file-layout_bom-tab-webvtt.vtt", .why = kVttBlocks, .edits = {{R"(\A\tWEBVTT)", "WEBVTT"}}},
    {.file = "moz_file-layout_cue-spacing.vtt", .why = kVttTimeLine,
     .edits = {{R"(\nText\n(?=00:02\.000 -->))", "\nText\n\n"}, {R"(00:08\.000\n(?=00:06\.000))", "00:08.000\n\n"}},
     .dropped = {"3 6000 8000 "}},
    {.file = "moz_file-layout_header-no-new-line.vtt", .why = kVttBlocks, .edits = {{R"(\AWEBVTT\n)", "WEBVTT\n\n"}}},
    {.file = "moz_file-layout_tab-after-bom-before-header.vtt", .why = kVttBlocks,
     .edits = {{"\\A\uFEFF?\tWEBVTT", "\uFEFFWEBVTT"}}},
    {.file = "moz_integration_arrows.vtt",
     .why = "the \"-->\" line after the time line is no cue text but a failed time line (WebVTT parser); ffmpeg keeps it as text",
     .texts = {"1 "}},
    {.file = "moz_integration_cycle-collector-talk.vtt", .why = kLeadingSpace,
     .trimmed = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {.file = "moz_integration_id.vtt", .why = kIdentifiers, .edits = {{R"(\n-->\n)", "\n"}}},
    {.file = "nwv_acid.vtt",
     .why = "ffmpeg's WebVTT reader stops at a malformed block (14 of 1,342 cues), reads a 60 s time and \"20.50\" as 50 ms; "
            "the WebVTT parser leaves out the blocks and reads on, and \".50\" is read leniently as half a second",
     .edits = {{R"((?m)^MALFORMEDCUE -->\n.*\n\n)", ""}, {R"((?m)^# 15\n(?:.+\n)*\n)", ""},
               {R"((?m)^\d+\n[^\n]*:60\.000 [^\n]*\n(?:.+\n)*\n)", ""}, {R"((?<=:\d\d\.\d\d)(?!\d))", "0"}},
     .merged = 200},
    {.file = "nwv_malformed.vtt", .why = kEmptyCue, .dropped = {"1 6313056 6314390 "}},
    {.file = "pysrt_bom-utf-32-be.srt", .why = kUtf32, .recode = "UTF-32BE"},
    {.file = "pysrt_bom-utf-32-le.srt", .why = kUtf32, .recode = "UTF-32LE"},
    {.file = "pysrt_capability_tester.srt",
     .why = "another editor's markup (\"{Y:...}\", \"\\N\") and a line's leading spaces stay text, as srt and pysrt keep "
            "them; ffmpeg hides or reads them",
     .texts = {"29 Hide these tags:\nalso hide these tags: {Y:some_letters_or_numbers_or_chars}\nbut show this: {normal text}",
               "31 \\h\\h\\h\\h\\hA (05 hard spaces followed by a letter)\n     A (Normal  spaces followed by a letter)\n"
               "A (No hard spaces followed by a letter)",
               "32 \\h\\h\\h\\h\\hA (05 hard spaces followed by a letter)\n     A (Normal  spaces followed by a letter)\n"
               "A (No hard spaces followed by a letter)\nShow this: \\TEST and this: \\-)",
               "33 A letter followed by 05 hard spaces: A\\h\\h\\h\\h\\h\nA letter followed by normal  spaces: A\n"
               "A letter followed by no hard spaces: A\n05 hard  spaces between letters: A\\h\\h\\h\\h\\hA\n"
               "5 normal spaces between letters: A     A\n\\N^--Forced line break"}},
    {.file = "pysrt_empty.srt", .why = kEmptyCue, .dropped = {"3 19000 24000 ", "4 25000 31000 "}},
    {.file = "pysrt_invalid.srt", .why = kSrtTimes, .edits = {{R"((\d\d:\d\d:\d\d)(?=\s))", "\\1,000"}}},
    {.file = "pysrt_windows-1252.srt", .why = kEncoding, .charset = "windows-1252"},
    {.file = "pysubs2_empty_subtitles.srt", .why = kEmptyCue, .dropped = {"2 0 0 ", "3 0 0 "}},
    {.file = "pysubs2_read_malformed.srt",
     .why = "a one-dash arrow \"->\" is read as the arrow, as pysubs2 reads it; ffmpeg leaves that cue out (and trims the "
            "leading blanks of the other)",
     .edits = {{" ->", " -->"}}, .trimmed = {2}},
    {.file = "pysubs2_win1250.srt", .why = kEncoding, .charset = "windows-1250"},
    {.file = "subsrt_sample.vtt", .why = kVttBlocks, .edits = {kNoStyles}},
    {.file = "w3c_arrows.vtt", .why = kVttTimeLine,
     .edits = {{R"(\n(?:[^\n]*-->[^\n]*\n)?(?=00:00:00\.000 --> 00:00:01\.000\n))", "\n\n"}}},
    {.file = "w3c_cue_entities.vtt", .why = kVttText,
     .texts = {"7 a\u200Eb", "8 a\u200Fb", "9 \"", "10 ", "15 &<", "16 &<c", "17 ", "18 "}},
    {.file = "w3c_cue_tags.vtt", .why = kVttText, .texts = {"1 <", "2 <<", "3 <", "4 <", "5 <", "6 <.", "7 <c.", "8 </"}},
    {.file = "w3c_header-space.vtt", .why = kVttBlocks, .edits = {{R"(\AWEBVTT\n \n)", "WEBVTT\n\n"}}},
    {.file = "w3c_header-tab.vtt", .why = kVttBlocks, .edits = {{R"(\AWEBVTT\n\t\n)", "WEBVTT\n\n"}}},
    {.file = "w3c_header-timings.vtt", .why = kVttBlocks, .edits = {{R"(\AWEBVTT\n)", "WEBVTT\n\n"}}},
    {.file = "w3c_newlines.vtt", .why = kLineEnds, .edits = {{R"(\r(?!\n))", "\n"}}},
    {.file = "w3c_nulls.vtt",
     .why = "a NUL is read as U+FFFD, as the WebVTT parser reads it; ffmpeg's WebVTT reader stops at the first one",
     .edits = {{R"(\AWEBVTT\n\x00\n[^\n]*\n)", "WEBVTT\n\n"}, {R"(\n00:00:00\.000\x00 --> 00:00:01\.000\ninvalid\n)", "\n"},
               {"\\x00", "\uFFFD"}}},
    {.file = "w3c_regions-id.vtt", .why = kVttBlocks, .edits = {kNoRegions}, .merged = 3},
    {.file = "w3c_regions-lines.vtt", .why = kVttBlocks, .edits = {kNoRegions}, .merged = 12},
    {.file = "w3c_regions-regionanchor.vtt", .why = kVttBlocks, .edits = {kNoRegions}, .merged = 19},
    {.file = "w3c_regions-scroll.vtt", .why = kVttBlocks, .edits = {kNoRegions}, .merged = 5},
    {.file = "w3c_regions-viewportanchor.vtt", .why = kVttBlocks, .edits = {kNoRegions}, .merged = 19},
    {.file = "w3c_settings-region.vtt", .why = kVttBlocks, .edits = {kNoRegions}},
    {.file = "w3c_stylesheets.vtt", .why = kVttBlocks, .edits = {{R"((?s)\AWEBVTT\n\n.*?\n\n(?=foo\n))", "WEBVTT\n\n"}},
     .merged = 1},
    {.file = "w3c_timings-60.vtt", .why = kVttStrict,
     .extra = {"1 0 60000 invalid", "2 0 3600000 invalid", "4 60000 3600000 invalid", "5 3600000 216000000 invalid"}},
    {.file = "w3c_timings-negative.vtt", .why = kVttEndsFirst,
     .extra = {"2 1000 60000 text1", "3 60000 3600000 text2", "4 3600000 4298567295 text3"}},
    {.file = "w3c_timings-too-long.vtt", .why = "WebVTT hours have any number of digits; ffmpeg refuses three",
     .edits = {{R"((?m)^[^\n]*-->[^\n]*\ninvalid\n\n?)", ""}, {R"((?<=\AWEBVTT\n\n)000:)", "00:"}, {"--> 000:", "--> 00:"}}},
    {.file = "w3c_timings-too-short.vtt",
     .why = "ffmpeg takes \"0000:00.000\" (which the WebVTT parser refuses) and stops at the first time it cannot read; "
            "two-digit fractions are read leniently",
     .edits = {{R"((?m)^(?!00:00:00\.00 |00:00\.00 )[^\n]*-->[^\n]*\ninvalid\n\n?)", ""}}, .merged = 1},
    {.file = "w3c_whitespace-chars.vtt", .why = kLeadingSpace, .trimmed = {1}},
    {.file = "wvpy_invalid_format4.srt", .why = kEmptyCue, .dropped = {"1 500 7000 "}},
    {.file = "wvpy_invalid_timeframe.vtt", .why = kVttBlocks, .edits = {{R"(\n[^\n]*1d\.890\nCaption text #2\n)", ""}}},
    {.file = "wvpy_invalid_timeframe_in_cue_text.vtt", .why = kVttTimeLine,
     .edits = {{R"(10\.890\n(?=00:00:07\.000))", "10.890\n\n"}}, .dropped = {"2 7000 10890 "}},
    {.file = "wvpy_missing_caption_text.srt", .why = kEmptyCue, .dropped = {"2 7000 11890 "}},
    {.file = "wvpy_missing_caption_text.vtt", .why = kEmptyCue, .dropped = {"2 7000 11890 "}},
    {.file = "wvpy_missing_timeframe.srt", .why = kBlockLeftOut, .edits = {{R"(\n2\nCaption text #2\n)", ""}}},
    {.file = "wvpy_missing_timeframe.vtt", .why = kVttBlocks, .edits = {{R"(\nCaption text #2\n)", ""}}},
    {.file = "wvpy_netflix_chicas_del_cable.vtt", .why = "a line of spaces is a blank line; ffmpeg's WebVTT reader stops at it",
     .edits = {{R"((?m)^ +$)", ""}}},
    {.file = "wvpy_styles.vtt", .why = kVttBlocks, .edits = {kNoStyles}},
    {.file = "wvpy_youtube_dl.vtt", .why = kVttTimeLine, .edits = {{R"(\n(?=00:05:04\.080 -->))", "\n\n"}}},
};
// Expects the name without its directory. A null result means that no difference is stated and the
// two readings must agree in full; otherwise the pointer is into the constant table and stays
// valid.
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
    // Matches <...> and {\...}. "{\an8}" is removed, while "{Y:...}" stays because the brace is
    // not followed by a backslash, and a "<" that is never closed stays too.
    static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>|\{\\[^}]*\})"));
    static const QRegularExpression blank_lines(QStringLiteral("\n\n+"));
    // Tags go first: a line that held nothing but a tag becomes blank once the tag is gone, and
    // the last step then folds it, so "a\n<i></i>\nb" ends as "a\nb". The text is copied because
    // remove works in place.
    return testsupport::corpusText(QString(text).remove(tags)).replace(blank_lines, QStringLiteral("\n"));
}

// Both readings pass through here, so a difference in styling tags, blank lines or cue numbers
// does not count as a difference between the readers.
QList<CorpusCue> described(const QList<srtparser::SrtCue> &cues)
{
    QList<CorpusCue> out;
    for (const srtparser::SrtCue &c : cues)
        out.append({c.start, c.end, words(c.content)});
    return out;
}

// Has ffmpeg convert the file to SRT on its standard output, then parses that output with the
// program's own SRT reader. Both sides therefore end as the same type with times in milliseconds.
QList<CorpusCue> ffmpegReading(const QString &path, const char *charset = nullptr)
{
    // The reader is named by the extension, as the program names it: ffmpeg's guess from the
    // first bytes refuses a file that begins with a mark or a stray line before any reader sees it.
    const QString reader = path.endsWith(QLatin1String(".vtt")) ? QStringLiteral("webvtt") : QStringLiteral("srt");
    // -nostdin keeps ffmpeg from waiting for or consuming input, and the log level keeps its
    // banner and progress messages out of the way.
    QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error")};
    // The character set is an option of the input, so it has to come before -i. The same position
    // rule makes the first -f name the reader and the second, after -i, the output format.
    if (charset)
        args << QStringLiteral("-sub_charenc") << QString::fromLatin1(charset);
    args << QStringLiteral("-f") << reader << QStringLiteral("-i") << path << QStringLiteral("-f") << QStringLiteral("srt")
         << QStringLiteral("-");
    const utool::ChildRun run = utool::run_child(QStringLiteral("ffmpeg"), args, 60000);
    // A failed run only warns here. Whatever output there is gets parsed, and the caller's
    // comparison decides the test, with the warning in the log to explain it.
    if (!run.ended())
        qWarning("%s", qPrintable(run.failure));
    return described(srtparser::read(QString::fromUtf8(run.output)).cues);
}

// The file as ffmpeg should read it to read it as we do: recoded to UTF-8 and edited as its row
// says; none where an edit finds nothing to change.
std::optional<QByteArray> mendedCopy(const QByteArray &bytes, const Difference &d)
{
    // An empty result means that the row no longer fits its file: the encoding name is unknown or
    // an edit matches nothing. The caller treats that as a failure and does not compare a
    // half-edited copy.
    QString text;
    if (d.recode) {
        const auto set = QStringConverter::encodingForName(d.recode);
        if (!set)
            return std::nullopt;
        // Needed where ffmpeg cannot be told the encoding: the bytes are decoded here and handed
        // on as UTF-8.
        text = QStringDecoder(*set)(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    for (const Edit &e : d.edits) {
        // Patterns and replacements are read as UTF-8 because some hold characters such as the
        // full-width colon.
        const QRegularExpression re(QString::fromUtf8(e.pattern));
        // replace gives no sign when it matches nothing, so the match is tested first and the
        // useless pattern is named in the log.
        if (!re.match(text).hasMatch()) {
            qWarning("the edit %s finds nothing", e.pattern);
            return std::nullopt;
        }
        // Replaces all matches and not just the first, so one edit covers each such time line or
        // block in the file.
        text.replace(re, QString::fromUtf8(e.replacement));
    }
    return text.toUtf8();
}

// "N start end text" (or "N text" without times): the cue number and the cue.
std::pair<qsizetype, CorpusCue> statedCue(const QString &stated, bool with_times)
{
    // "2 3000 4000 a b" gives index 1, 3000, 4000 and "a b". The text is split at single spaces
    // and joined again with single spaces; empty parts are kept, so runs of spaces inside it
    // survive, as do line breaks.
    const QStringList parts = stated.split(u' ');
    const qsizetype text_from = with_times ? 3 : 1;
    CorpusCue cue;
    if (with_times) {
        // value gives an empty string where a part is missing, which converts to 0 and does not
        // read past the end of the list.
        cue.start = parts.value(1).toLongLong();
        cue.end = parts.value(2).toLongLong();
    }
    cue.text = parts.mid(text_from).join(u' ');
    // Stated numbers count from 1, list positions from 0. A number that cannot be read becomes -1,
    // which the callers' range checks turn away.
    return {parts[0].toLongLong() - 1, cue};
}

// Takes the stated cues out of `cues`, each of which must stand there as stated.
bool takeStated(QList<CorpusCue> &cues, const QStringList &stated)
{
    // Positions are collected first and removed afterwards, so all stated numbers refer to the
    // list as it was passed in, and a mismatch returns false with the list untouched. The stated
    // numbers must differ: a repeated one would remove a neighbour as well.
    QList<qsizetype> at;
    for (const QString &s : stated) {
        const auto [i, cue] = statedCue(s, true);
        if (i < 0 || i >= cues.size() || cues[i] != cue) {
            // The position may be out of range here, so it is tested again before the cue found
            // there is described for the warning.
            const QString there = i >= 0 && i < cues.size() ? testsupport::describedCues({cues[i]}).first() : QStringLiteral("none");
            qWarning("no cue %s, but %s", qPrintable(s), qPrintable(there));
            return false;
        }
        at.append(i);
    }
    // Sorting through reverse iterators gives descending order. Removing from the back keeps the
    // remaining positions right: for cues 3 and 4, position 3 goes first and position 2 still
    // means the same cue.
    std::sort(at.rbegin(), at.rend());
    for (qsizetype i : at)
        cues.removeAt(i);
    return true;
}

}  // namespace

class TestSubtitleFfmpeg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsFfmpeg_data();
    void sameAsFfmpeg();
};

// initTestCase runs once before the other tests, and a skip raised in it applies to the whole
// class, so no file is looked for without the corpus.
void TestSubtitleFfmpeg::initTestCase() { VESK_SKIP_WITHOUT_SUBTITLE_CORPUS(); }

void TestSubtitleFfmpeg::sameAsFfmpeg_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(testsupport::subtitleCorpusDir() + QStringLiteral("/corpus"));
    const QStringList files = dir.entryList({QStringLiteral("*.srt"), QStringLiteral("*.vtt")}, QDir::Files, QDir::Name);
    // Guards against a wrong or nearly empty directory, where the test would pass after comparing
    // next to nothing.
    QVERIFY(files.size() > 100);
    // The file name is the data tag, so a single file can be run by naming it on the command line.
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
    // The check the other way round: each table row must name a file that is there. Otherwise a
    // renamed file would leave its row behind unused.
    for (const Difference &d : differences)
        QVERIFY2(files.contains(QLatin1String(d.file)), d.file);
}

void TestSubtitleFfmpeg::sameAsFfmpeg()
{
    QFETCH(QString, path);
    // This first run uses the file as it stands, with no character set given, because the stated
    // difference is one from ffmpeg's plain reading.
    const QList<CorpusCue> theirs = ffmpegReading(path);
    const srtfile::ReadResult read = srtfile::read_cues(path);
    const QList<CorpusCue> ours = described(read.cues);
    const Difference *d = differenceFor(QFileInfo(path).fileName());
    if (!d) {
        // Compares descriptions instead of cue objects, so that a failure prints times and words.
        QCOMPARE(testsupport::describedCues(ours), testsupport::describedCues(theirs));
        return;
    }
    qInfo("%s", d->why);
    // A stated difference has to exist. If a change in either reader makes the two agree, the test
    // fails until the row is taken out of the table. The cues were already reduced to words, so a
    // difference in tags alone would not be enough.
    QVERIFY2(ours != theirs, "ffmpeg reads the file as we do: its row is not needed");

    // Our reading as ffmpeg shows it, each change one the row states.
    QList<CorpusCue> shown = ours;
    // Without the multiline option, ^ matches at the start of the cue alone, so leading spaces on
    // its later lines are kept and still compared.
    static const QRegularExpression leading_space(QStringLiteral(R"(^\s+)"));
    for (int n : d->trimmed) {
        QVERIFY2(n >= 1 && n <= shown.size(), "no such cue");
        CorpusCue &c = shown[n - 1];
        // The white space must really be there; otherwise removing it would do nothing and the
        // stated number would be wrong without notice.
        QVERIFY2(c.text.contains(leading_space), qPrintable(QStringLiteral("cue %1 has no leading white space").arg(n)));
        c.text.remove(leading_space);
    }
    // Remembers the positions whose wording differs, for use on ffmpeg's list further down.
    QList<qsizetype> own_text;
    for (const QString &s : d->texts) {
        const auto [i, cue] = statedCue(s, false);
        QVERIFY2(i >= 0 && i < shown.size(), "no such cue");
        // Our text has to be the judged reading word for word, so the row cannot hide a change in
        // our own reader.
        QCOMPARE(shown[i].text, cue.text);
        own_text.append(i);
    }
    // The positions kept above are used on both lists later. Taking a cue out of either list would
    // move the ones after it, so a row may not combine texts with dropped or extra.
    QVERIFY2(own_text.isEmpty() || (d->dropped.isEmpty() && d->extra.isEmpty()), "cue numbers would shift");
    QVERIFY(takeStated(shown, d->dropped));
    const qsizetype before_merge = shown.size();
    // Compares neighbours, both times and words: three equal cues in a row become one and count as
    // two merged. Dropped cues are taken out before this, so cues that become neighbours that way
    // are compared too.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    // The number must match exactly, so merging cannot quietly swallow cues beyond those the row
    // states.
    QCOMPARE(before_merge - shown.size(), qsizetype(d->merged));

    // ffmpeg's reading of the file, or of the copy it reads as we read the file.
    QList<CorpusCue> reference = theirs;
    if (d->charset) {
        // The original file is read again, this time with its encoding named; no copy is made.
        reference = ffmpegReading(path, d->charset);
    } else if (d->recode || !d->edits.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> mended = mendedCopy(file.readAll(), *d);
        QVERIFY(mended);
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The copy keeps the file name because ffmpegReading picks the reader by the extension.
        // The directory lasts to the end of this block, which is long enough for the read below.
        QFile copy(dir.filePath(QFileInfo(path).fileName()));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        QCOMPARE(copy.write(*mended), mended->size());
        // Closed before ffmpeg starts, so that buffered bytes are on disk when the other process
        // reads the copy.
        copy.close();
        reference = ffmpegReading(copy.fileName());
    }
    // The numbers under extra refer to the reading chosen above, that is, after any character set
    // or edits have been applied.
    QVERIFY(takeStated(reference, d->extra));
    // What we leave out must also be counted in our notes: with four extra cues stated, dropped
    // has to be 4. Leaving them out in silence would fail.
    if (!d->extra.isEmpty())
        QCOMPARE(read.notes.dropped, d->extra.size());
    // Equal sizes are needed before the positions taken from our list are used to index ffmpeg's.
    if (!own_text.isEmpty())
        QCOMPARE(reference.size(), shown.size());
    for (qsizetype i : own_text) {
        // ffmpeg's wording has to differ at this cue, so a stated text that is no longer needed is
        // noticed.
        QVERIFY2(reference[i].text != shown[i].text, qPrintable(QStringLiteral("ffmpeg reads cue %1 as we do").arg(i + 1)));
        // Our wording is put in place of ffmpeg's at the stated cues alone. The final comparison
        // still checks their times, and both times and words of the others.
        reference[i].text = shown[i].text;
    }
    QCOMPARE(testsupport::describedCues(shown), testsupport::describedCues(reference));
}

// A core application is enough here, as no window is shown. The moc include that follows supplies
// the meta-object code for the class defined above.
QTEST_GUILESS_MAIN(TestSubtitleFfmpeg)
#include "tst_subtitleffmpeg.moc"
