// Speed of the subtitle model on the sizes of a two-hour recording.
#include "formats/srtexport.h"
#include "formats/srtfile.h"
#include "server/subtitle/scriptcorrect.h"
#include "server/subtitle/srtbuilder.h"
#include "server/subtitle/wordalign.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

const char *const kWords[] = {"the", "model", "speaks", "quickly", "and", "we", "listen", "to", "every", "word",
                              "of", "this", "long", "recording", "about", "rivers", "mountains", "cities", "people",
                              "time"};

// Both members hold the same words in the same order; only `text` carries the punctuation. The
// check in BM_BuildSrtFromWordTimes relies on the two agreeing.
struct Transcript {
    QString text;
    QJsonArray words;
};

// About 20,000 words with a full stop or comma every few words, 0.36 s per word.
Transcript english_transcript(int count)
{
    std::mt19937 rng(7);
    Transcript t;
    qint64 sample = 0;
    for (int i = 0; i < count; ++i) {
        // The modulus must equal the number of entries in kWords; a larger one would read past the
        // array.
        const QString w = QString::fromLatin1(kWords[rng() % 20]);
        t.text += w;
        // One draw in twelve gives a full stop and one a comma, so about every sixth word ends in
        // punctuation.
        const unsigned r = rng() % 12;
        t.text += r == 0 ? QStringLiteral(". ") : r == 1 ? QStringLiteral(", ") : QStringLiteral(" ");
        // Each word lasts 5000 samples and the next starts 5760 after it, which leaves a gap of
        // 760. Word 2 runs from 11520 to 16520.
        t.words.append(QJsonObject{{"word", w}, {"start_sample", sample}, {"end_sample", sample + 5000}});
        sample += 5760;
    }
    return t;
}

// The same seed and length give the same text. `chars` counts UTF-16 units, which here equals
// characters, as each one in the pool takes a single unit.
QString chinese_text(int chars, unsigned seed)
{
    static const QString pool = QString::fromUtf8(
        "的一是了我不人在他有这个上们来到时大地为子中你说生国年着就那和要她出也得里后自以会家可下而过天去能对小多然于心学么之都好看起发当没成只如事把还用第样道想作种开美");
    std::mt19937 rng(seed);
    QString s;
    for (int i = 0; i < chars; ++i)
        s += pool[static_cast<qsizetype>(rng() % pool.size())];
    return s;
}

void BM_BuildSrtFromWordTimes(benchmark::State &state)
{
    const Transcript t = english_transcript(static_cast<int>(state.range(0)));
    QList<srtrow::srt_row> cues;
    for (auto _ : state) {
        const auto aligned = wordalign::align_text_and_json(t.text, t.words);
        // A failed alignment leaves the cues empty, so the word count below comes to 0 and the run
        // is reported as an error.
        cues = aligned ? utils_srt.generate_srt(*aligned, 80) : QList<srtrow::srt_row>();
        benchmark::DoNotOptimize(cues.size());
    }
    // Every word of the transcript is in a cue.
    qsizetype words = 0;
    // Splitting at spaces counts words correctly because the punctuation is attached to the word
    // before it: "rivers, and" is two parts.
    for (const srtrow::srt_row &cue : cues)
        words += cue.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (words != t.words.size())
        state.SkipWithError("the cues do not hold the transcript");
}
BENCHMARK(BM_BuildSrtFromWordTimes)->Arg(20000)->Unit(benchmark::kMillisecond);

QList<srtrow::srt_row> rows_for(int cues)
{
    QList<srtrow::srt_row> rows;
    for (int i = 0; i < cues; ++i) {
        srtrow::srt_row r;
        r.row = i;
        // Cue i starts at second i and lasts half a second: cue 3725 runs from 00:02:05,000 to
        // 00:02:05,500. The hour stays 00, so cue 3600 starts at zero again and the times of a
        // longer list are not in order.
        r.start = QStringLiteral("00:%1:%2,000").arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        r.end = QStringLiteral("00:%1:%2,500").arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        r.text = QStringLiteral("This is subtitle line number %1 of the file").arg(i);
        r.translation = QString::fromUtf8("这是文件的第%1行字幕").arg(i);
        rows.append(r);
    }
    return rows;
}

// Whether `cues` are `rows` as the "译文在上" layout writes them: as many, the last translation on top.
bool holds_rows(const QList<srtparser::SrtCue> &cues, const QList<srtrow::srt_row> &rows)
{
    // The order of the tests matters: last() must not be called on an empty list, and equal sizes
    // then prove that `cues` is not empty either. A row without a translation gives false.
    // Comparing the count and the last cue catches a file that was cut short without comparing
    // every row.
    return !rows.isEmpty() && cues.size() == rows.size() && rows.last().translation &&
           cues.last().content.startsWith(*rows.last().translation);
}

bool file_holds_rows(const QString &path, const QList<srtrow::srt_row> &rows)
{
    return holds_rows(srtfile::read_cues(path).cues, rows);
}

// The editors' export: the file's bytes in one pass, then the atomic replace.
void BM_WriteSrt(benchmark::State &state)
{
    const QList<srtrow::srt_row> rows = rows_for(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    // Every iteration writes to the same path, so from the second one on an existing file is
    // replaced.
    const QString path = dir.filePath("out.srt");
    bool ok = false;
    for (auto _ : state) {
        const auto written = subtitlefiles::export_subtitle_file(rows, path, "srt", QString::fromUtf8("译文在上"));
        benchmark::DoNotOptimize(written);
        ok = written.ok();
    }
    if (!ok || !file_holds_rows(path, rows))
        state.SkipWithError("the file does not read back as the rows");
}
BENCHMARK(BM_WriteSrt)->Arg(10000)->Unit(benchmark::kMillisecond);

// The bytes alone, without the file.
void BM_SrtFileBytes(benchmark::State &state)
{
    const QList<srtrow::srt_row> rows = rows_for(static_cast<int>(state.range(0)));
    QByteArray bytes;
    for (auto _ : state) {
        // Uses the same rows and layout as BM_WriteSrt, so the difference between the two times is
        // roughly the cost of the file itself.
        bytes = srtexport::build_crlf_utf8(rows, "srt", QString::fromUtf8("译文在上"));
        benchmark::DoNotOptimize(bytes.data());
    }
    if (!holds_rows(srtparser::parse(QString::fromUtf8(bytes)), rows))
        state.SkipWithError("the bytes do not read back as the rows");
}
BENCHMARK(BM_SrtFileBytes)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same file through the text and a conversion afterwards, as the export wrote it before.
void BM_WriteSrtThroughText(benchmark::State &state)
{
    const QList<srtrow::srt_row> rows = rows_for(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath("out.srt");
    bool ok = false;
    for (auto _ : state) {
        // The rows, the layout and the check match those of BM_WriteSrt, so the two times compare
        // only the routes to the file.
        const auto written = srtfile::write_text_crlf(path, srtexport::build(rows, "srt", QString::fromUtf8("译文在上")));
        benchmark::DoNotOptimize(written);
        ok = written.ok;
    }
    if (!ok || !file_holds_rows(path, rows))
        state.SkipWithError("the file does not read back as the rows");
}
BENCHMARK(BM_WriteSrtThroughText)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadSrt(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.srt");
    // Written once before the loop, so that only reading is timed.
    srtfile::write_text_crlf(path, srtexport::build(rows_for(static_cast<int>(state.range(0))), "srt",
                                                    QString::fromUtf8("译文在上")));
    for (auto _ : state) {
        const srtfile::ReadResult r = srtfile::read_cues(path);
        if (r.cues.size() != state.range(0))
            state.SkipWithError("the file did not read whole");
        benchmark::DoNotOptimize(r.cues.size());
    }
}
BENCHMARK(BM_ReadSrt)->Arg(10000)->Unit(benchmark::kMillisecond);

// 10,000 cues of French text, as the file's bytes in UTF-8 and in Windows-1252.
QByteArray french_srt(int cues, const char *encoding)
{
    QString text;
    for (int i = 0; i < cues; ++i) {
        // Start and end share this second and differ in the milliseconds added below: cue 61 runs
        // from 00:01:01,000 to 00:01:01,900 and is numbered 62.
        const QString at = QStringLiteral("00:%1:%2").arg(i / 60 % 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'));
        text += QString::number(i + 1) + QStringLiteral("\r\n") + at + QStringLiteral(",000 --> ") + at +
                QStringLiteral(",900\r\n") +
                QString::fromUtf8("Le café de la gare est fermé, répondit-elle à l'élève n° %1\r\n\r\n").arg(i);
    }
    // Qt's built-in converters cover the Unicode encodings, Latin-1 and the system's own;
    // windows-1252 by name needs a Qt with ICU support. The accented letters take one byte there
    // and two in UTF-8, and a lone byte such as the é before a space is not valid UTF-8, which
    // lets a reader tell the files apart.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// The read of a legacy file against the same file in UTF-8: the ratio of the two is the cost of
// telling and decoding the encoding.
void BM_ReadSrtEncoding(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.srt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(french_srt(10000, state.range(0) ? "windows-1252" : "UTF-8")) < 0)
        state.SkipWithError("cannot write the file");
    // Closing flushes Qt's write buffer; without it read_cues() could find a file that is still
    // incomplete.
    f.close();
    // The reader is expected to name the encoding only for the legacy file; for the UTF-8 one its
    // note must be empty.
    const QString encoding = state.range(0) ? QStringLiteral("Windows-1252") : QString();
    for (auto _ : state) {
        const srtfile::ReadResult r = srtfile::read_cues(path);
        if (r.cues.size() != 10000 || r.notes.encoding != encoding)
            state.SkipWithError("the file did not read whole in its encoding");
        benchmark::DoNotOptimize(r.cues.size());
    }
    state.SetLabel(state.range(0) ? "windows-1252" : "utf-8");
}
BENCHMARK(BM_ReadSrtEncoding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of any read: the file's bytes into memory and through UTF-8 into text.
void BM_ReadSrtBytesOnly(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.srt");
    // Holds the same content as the file in BM_ReadSrt, so what that benchmark takes beyond this
    // one is the cost of parsing.
    srtfile::write_text_crlf(path, srtexport::build(rows_for(static_cast<int>(state.range(0))), "srt",
                                                    QString::fromUtf8("译文在上")));
    qsizetype chars = 0;
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read the file");
        const qsizetype read = QString::fromUtf8(f.readAll()).size();
        benchmark::DoNotOptimize(read);
        chars = read;
    }
    if (chars == 0)
        state.SkipWithError("the file read empty");
}
BENCHMARK(BM_ReadSrtBytesOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// Recognised cues of 20 characters each against a script with one character in 50 changed.
void BM_CorrectAgainstScript(benchmark::State &state)
{
    const int chars = static_cast<int>(state.range(0));
    const QString recognised = chinese_text(chars, 3);
    QString script = recognised;
    std::mt19937 rng(5);
    // One character for each started block of 50. For 65,536 characters that is 65536 / 50 + 1 =
    // 1311, and the loop below uses all of them.
    const QString other = chinese_text(chars / 50 + 1, 9);
    // The second modulus keeps the position inside a short last block: with 65,536 characters the
    // last block starts at 65,500 and the offset is cut to 0 to 35. A drawn character can equal
    // the one it replaces, so slightly fewer than one in 50 may really differ.
    for (int i = 0, k = 0; i < chars; i += 50, ++k)
        script[i + static_cast<int>(rng() % 50) % (chars - i)] = other[k];
    QList<srtrow::srt_row> cues;
    for (int i = 0; i < chars; i += 20) {
        srtrow::srt_row cue;
        cue.row = i / 20;
        cue.start = QStringLiteral("00:00:01,000");
        cue.end = QStringLiteral("00:00:02,000");
        // The comma is not in the script, so the cues differ from it in punctuation as well as in
        // the changed characters. mid() returns what is left for the last cue: 16 characters when
        // there are 65,536.
        cue.text = recognised.mid(i, 20) + QStringLiteral("，");
        cues.append(cue);
    }
    QTemporaryDir dir;
    const QString scriptPath = dir.filePath("script.txt");
    srtfile::write_text_crlf(scriptPath, script);
    const QString out = dir.filePath("out.srt");
    ScriptCorrectResult r;
    for (auto _ : state) {
        r = utils_align_srt.fix_subtitles(cues, scriptPath, out);
        benchmark::DoNotOptimize(r);
    }
    // The script's changed characters are laid into the cues, and the file holds every cue.
    if (!r.ok || r.corrections == 0 || r.cues.size() != cues.size() || srtfile::read_cues(out).cues.size() != cues.size())
        state.SkipWithError("the cues were not corrected and written");
    // Gives the library the N against which it fits the growth of the time over the whole family.
    state.SetComplexityN(chars);
}
// The library fills the range with powers of the multiplier, not multiples of its start: the sizes
// are 10000, 16384, 32768, 65536 and 80000. The input code must therefore cope with lengths that
// 50 and 20 do not divide.
BENCHMARK(BM_CorrectAgainstScript)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char **argv) { return run_benchmarks(argc, argv); }
