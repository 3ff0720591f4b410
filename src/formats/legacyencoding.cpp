#include "formats/legacyencoding.h"

#include "formats/readingjudge.h"
#include "formats/strictdecode.h"
#include "platform/lazylibrary.h"
#include "platform/seam.h"

#include <uchardet.h>
#include <unicode/ucsdet.h>

#include <QList>

#include <algorithm>
#include <memory>
#include <optional>

namespace legacyencoding {

namespace {

// What the detector and the judgement look at: the lines that hold bytes above ASCII, up to this
// much, taken from the whole file: a film's time lines and numbers say nothing of its encoding.
constexpr qsizetype kSampleBytes = 8 * 1024;

QByteArray sample_of(QByteArrayView bytes)
{
    struct Line {
        qsizetype start, size;
    };
    QList<Line> lines;
    qsizetype total = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    // Lines end at LF or CR, which no multi-byte sequence of these sets holds.
    for (qsizetype i = 0; i < n;) {
        qsizetype end = i;
        bool high = false;
        while (end < n && p[end] != '\n' && p[end] != '\r') {
            high = high || p[end] >= 0x80;
            ++end;
        }
        if (high) {
            lines.append({i, end - i});
            total += end - i + 1;
        }
        i = end + 1;
    }
    // Every line of a short file; of a long one, lines evenly spread over it.
    const qsizetype step = std::max<qsizetype>(1, (total + kSampleBytes - 1) / kSampleBytes);
    QByteArray sample;
    for (qsizetype k = 0; k < lines.size(); k += step)
        sample.append(bytes.sliced(lines[k].start, lines[k].size)).append('\n');
    return sample;
}

// The detector's calls, looked up when the first file needs a guess; all null when the library is
// missing, and a file then goes without the detector's guess.
struct Detector {
    decltype(&uchardet_new) create = nullptr;
    decltype(&uchardet_delete) destroy = nullptr;
    decltype(&uchardet_handle_data) feed = nullptr;
    decltype(&uchardet_data_end) end = nullptr;
    decltype(&uchardet_get_charset) charset = nullptr;
};

const Detector &detector_calls()
{
    static const Detector calls = [] {
        static const LazyLibrary library("libuchardet.so.0");
        Detector found{library.function<decltype(uchardet_new)>("uchardet_new"),
                       library.function<decltype(uchardet_delete)>("uchardet_delete"),
                       library.function<decltype(uchardet_handle_data)>("uchardet_handle_data"),
                       library.function<decltype(uchardet_data_end)>("uchardet_data_end"),
                       library.function<decltype(uchardet_get_charset)>("uchardet_get_charset")};
        if (!found.create || !found.destroy || !found.feed || !found.end || !found.charset)
            found = {};
        return found;
    }();
    return calls;
}

// The detector of the library, which may be missing.
class LibraryDetector final : public EncodingDetector {
public:
    QByteArray guess(const QByteArray &sample) const override;
};

QByteArray LibraryDetector::guess(const QByteArray &sample) const
{
    const Detector &calls = detector_calls();
    if (!calls.create)
        return {};
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(calls.create(), calls.destroy);
    if (!detector || calls.feed(detector.get(), sample.constData(), size_t(sample.size())) != 0)
        return {};
    calls.end(detector.get());
    return QByteArray(calls.charset(detector.get())).toUpper();
}

struct Reading {
    QByteArray icu;  // the converter's name
    QString shown;   // the name users know
};

Reading windows(int page) { return {"windows-" + QByteArray::number(page), QStringLiteral("Windows-%1").arg(page)}; }

// The Windows set of each ISO set's script: a Windows file holds bytes 0x80-0x9F (its quotes and
// dashes), which the ISO set leaves to control characters.
int windows_twin_of_iso(int part)
{
    switch (part) {
    case 1: case 15: return 1252;
    case 2: case 16: return 1250;
    case 4: case 13: return 1257;
    case 5: return 1251;
    case 6: return 1256;
    case 7: return 1253;
    case 8: return 1255;
    case 9: return 1254;
    case 11: return 874;
    default: return 0;
    }
}

// The Windows set of the script of a Mac or DOS set; 1252 stands for the Latin ones.
int windows_twin_of_mac_or_dos(const QByteArray &name)
{
    static const struct {
        const char *name;
        int page;
    } twins[] = {{"MAC-CYRILLIC", 1251}, {"IBM866", 1251}, {"IBM855", 1251}, {"IBM737", 1253}, {"IBM869", 1253},
                 {"MAC-GREEK", 1253},    {"IBM857", 1254}, {"MAC-TURKISH", 1254}, {"IBM862", 1255}, {"MAC-HEBREW", 1255},
                 {"IBM864", 1256},       {"MAC-ARABIC", 1256}, {"IBM775", 1257}};
    for (const auto &t : twins)
        if (name == t.name)
            return t.page;
    return name.startsWith("MAC") || name.startsWith("IBM") || name.startsWith("CP8") ? 1252 : 0;
}

// The readings a guess of the detector stands for.
QList<Reading> readings_of_guess(const QByteArray &guess)
{
    const QString shown = QString::fromLatin1(guess);
    if (guess.startsWith("WINDOWS-"))
        return {windows(guess.mid(8).toInt())};
    if (guess.startsWith("ISO-8859-")) {
        const int part = guess.mid(9).toInt();
        const int twin = windows_twin_of_iso(part);
        // ISO-8859-1 is read as its Windows superset; so is ISO-8859-16, which ICU lacks.
        if (part == 1 || part == 16)
            return {windows(twin)};
        if (twin == 0)
            return {{guess, shown}};
        return {windows(twin), {part == 11 ? QByteArray("iso-8859_11-2001") : guess, shown}};
    }
    if (guess == "TIS-620")
        return {windows(874)};
    if (guess == "KOI8-R")
        return {{guess, shown}, {"KOI8-U", QStringLiteral("KOI8-U")}};
    if (guess == "GB18030")
        return {{"GBK", QStringLiteral("GBK")}, {guess, shown}};
    if (guess == "BIG5")
        return {{"Big5", QStringLiteral("Big5")}, {"Big5-HKSCS", QStringLiteral("Big5-HKSCS")}};
    if (guess == "SHIFT_JIS")
        return {{"Shift_JIS", QStringLiteral("Shift_JIS")}};
    if (guess == "UHC" || guess == "EUC-KR")
        return {{"windows-949", QStringLiteral("EUC-KR")}};
    if (const int twin = windows_twin_of_mac_or_dos(guess); twin != 0) {
        // Windows sets are what subtitle files are written in: a Mac or DOS guess is checked
        // against the Windows set of its script first.
        return {windows(twin), {guess, shown}};
    }
    if (guess.isEmpty() || guess == "ASCII" || guess.startsWith("UTF-"))
        return {};
    return {{guess, shown}};
}


// The sets subtitle files are written in, by script, the likelier of a script first: each is
// judged whatever the detector guesses, as a few lines give the detector too little to go on.
// A superset after its base set (GB18030 after GBK, Big5-HKSCS after Big5) reads what the base
// one cannot; where both read, they give the same text.
const QList<Reading> &common_sets()
{
    static const QList<Reading> sets = [] {
        QList<Reading> out{{"GBK", QStringLiteral("GBK")},
                           {"GB18030", QStringLiteral("GB18030")},
                           {"Big5", QStringLiteral("Big5")},
                           {"Big5-HKSCS", QStringLiteral("Big5-HKSCS")},
                           {"Shift_JIS", QStringLiteral("Shift_JIS")},
                           {"windows-31j", QStringLiteral("Shift_JIS")},
                           {"EUC-JP", QStringLiteral("EUC-JP")},
                           {"windows-949", QStringLiteral("EUC-KR")}};
        for (int page : {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258, 874})
            out.append(windows(page));
        out.append({{"KOI8-R", QStringLiteral("KOI8-R")},
                    {"KOI8-U", QStringLiteral("KOI8-U")},
                    {"ISO-8859-2", QStringLiteral("ISO-8859-2")},
                    {"ISO-8859-5", QStringLiteral("ISO-8859-5")},
                    {"ISO-8859-7", QStringLiteral("ISO-8859-7")},
                    {"ISO-8859-13", QStringLiteral("ISO-8859-13")},
                    {"ISO-8859-15", QStringLiteral("ISO-8859-15")}});
        return out;
    }();
    return sets;
}

readingjudge::Script script_of(const QByteArray &icu)
{
    using readingjudge::Script;
    const QByteArray name = icu.toUpper();
    if (name.startsWith("GB"))
        return Script::SimplifiedChinese;
    if (name.startsWith("BIG5"))
        return Script::TraditionalChinese;
    if (name == "SHIFT_JIS" || name == "WINDOWS-31J" || name == "EUC-JP" || name.startsWith("ISO-2022-JP"))
        return Script::Japanese;
    if (name == "WINDOWS-949" || name == "EUC-KR")
        return Script::Korean;
    if (name == "WINDOWS-1251" || name.startsWith("KOI8") || name == "ISO-8859-5" || name == "IBM866" || name == "IBM855"
        || name == "MAC-CYRILLIC")
        return Script::Cyrillic;
    if (name == "WINDOWS-1253" || name == "ISO-8859-7" || name == "IBM737" || name == "IBM869" || name == "MAC-GREEK")
        return Script::Greek;
    if (name == "WINDOWS-1255" || name.startsWith("ISO-8859-8") || name == "IBM862" || name == "MAC-HEBREW")
        return Script::Hebrew;
    if (name == "WINDOWS-1256" || name == "ISO-8859-6" || name == "IBM864" || name == "MAC-ARABIC")
        return Script::Arabic;
    if (name == "WINDOWS-874" || name == "TIS-620" || name.startsWith("ISO-8859_11"))
        return Script::Thai;
    return Script::Latin;
}

// The detector's readings first, then the common sets, each once.
QList<Reading> candidates(const QByteArray &guess)
{
    QList<Reading> out = readings_of_guess(guess);
    for (const Reading &r : common_sets())
        if (std::none_of(out.cbegin(), out.cend(), [&r](const Reading &o) { return o.icu.compare(r.icu, Qt::CaseInsensitive) == 0; }))
            out.append(r);
    return out;
}

// Sets ICU does not tell apart from each other share its confidence: the judgement does.
QByteArray family_of(const QByteArray &icu)
{
    const QByteArray name = icu.toUpper();
    if (name.startsWith("KOI8"))
        return "KOI8";
    if (name.startsWith("GB"))
        return "GB";
    if (name.startsWith("BIG5"))
        return "BIG5";
    if (name == "SHIFT_JIS" || name == "WINDOWS-31J")
        return "SHIFT_JIS";
    if (name == "EUC-KR" || name == "WINDOWS-949")
        return "EUC-KR";
    if (name.startsWith("ISO-8859-") && name != "ISO-8859-5")
        if (const int twin = windows_twin_of_iso(name.mid(9).split('-').first().toInt()); twin != 0)
            return "WINDOWS-" + QByteArray::number(twin);
    return name;
}

// ICU's confidence, from its statistics of each language's frequent characters and byte
// sequences, for the families of the sets it reports (family_of).
struct Confidence {
    QByteArray name;
    int confidence;
};
QList<Confidence> icu_confidences(QByteArrayView sample)
{
    QList<Confidence> out;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return out;
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const QByteArray name = ucsdet_getName(matches[i], &status);
        out.append({family_of(name), ucsdet_getConfidence(matches[i], &status)});
    }
    ucsdet_close(detector);
    return out;
}

int confidence_for(const QList<Confidence> &confidences, const QByteArray &icu)
{
    const QByteArray family = family_of(icu);
    int best = 0;
    for (const Confidence &c : confidences)
        if (c.name == family)
            best = std::max(best, c.confidence);
    return best;
}

// Vietnamese Windows text spells many letters with a combining tone mark.
QString composed(const Reading &r, QString text)
{
    if (r.icu == "windows-1258")
        text = text.normalized(QString::NormalizationForm_C);
    return text;
}

// A reading of the sample: its text and how well it reads.
struct Judged {
    const Reading *reading;
    QString text;
    double score;
    double base;           // the score without ICU's confidence
    qsizetype odd;         // signs of a wrong set
    qsizetype characters;  // beyond ASCII: the evidence
};

// A set of two-byte characters: that bytes of a single-byte set pair up into its common
// characters is a coincidence, that a two-byte set's bytes read in a single-byte set as letters
// is not (a few Chinese characters read as Thai or Greek).
bool is_double_byte(const QByteArray &icu)
{
    const QByteArray name = icu.toUpper();
    return name.startsWith("GB") || name.startsWith("BIG5") || name == "SHIFT_JIS" || name == "WINDOWS-31J"
        || name == "EUC-JP" || name == "WINDOWS-949";
}

// Where a few characters cannot tell sound readings apart, the one two-byte reading among them
// is taken when it reads at least as well as each: "你好" is GBK, not Thai. A file holding more
// than this many characters beyond ASCII tells its set by them or is refused.
constexpr qsizetype kFewCharacters = 40;

// The head of the sample looked at first, and the score there below which a set is not read
// further: a right set reads the head nearly as well as the whole.
constexpr qsizetype kHeadBytes = 1024;
constexpr double kHopeless = 0.2;
// The least score of a reading taken: most of its characters its script's common ones.
constexpr double kSoundScore = 0.5;
// How far the best reading must lead the next one that reads otherwise: by this much of its
// score, or by signs of a wrong set in the other, at least four and four times its own.
constexpr double kLead = 0.15;
bool clearly_ahead(const Judged &best, const Judged &next)
{
    return best.score - next.score >= kLead || (best.score > next.score && next.odd >= 4 * best.odd + 4);
}
// How much ICU's confidence (0-100) adds to a score.
constexpr double kConfidenceWeight = 0.4;

}  // namespace

QByteArray detector_guess(const QByteArray &sample)
{
    static LibraryDetector library;
    return Seam<EncodingDetector>::get(library).guess(sample);
}

std::optional<LegacyText> decode(QByteArrayView bytes)
{
    const QByteArray sample = sample_of(bytes);
    const QList<Reading> readings = candidates(detector_guess(sample));
    const QList<Confidence> confidences = icu_confidences(sample);
    QList<Judged> sound;
    // A first look at the sample's head: most sets read a file's bytes as plain nonsense there.
    const qsizetype head_end = sample.indexOf('\n', std::min<qsizetype>(kHeadBytes, sample.size() - 1)) + 1;
    const QByteArrayView head = QByteArrayView(sample).first(head_end > 0 ? head_end : sample.size());
    for (const Reading &r : readings) {
        if (head.size() < sample.size()) {
            const std::optional<QString> head_text = strictdecode::decode(r.icu.constData(), head);
            if (!head_text || readingjudge::judged(composed(r, *head_text), script_of(r.icu)).score() < kHopeless)
                continue;
        }
        std::optional<QString> text = strictdecode::decode(r.icu.constData(), sample);
        if (!text)
            continue;
        QString shown = composed(r, std::move(*text));
        const readingjudge::Judgement j = readingjudge::judged(shown, script_of(r.icu));
        if (j.score() < kSoundScore)
            continue;
        const double score = j.score() + kConfidenceWeight * confidence_for(confidences, r.icu) / 100.0;
        sound.append({&r, std::move(shown), score, j.score(), j.odd, j.characters});
    }
    std::stable_sort(sound.begin(), sound.end(), [](const Judged &a, const Judged &b) { return a.score > b.score; });
    // The best reading that decodes the whole file, taken when no reading close to it that also
    // decodes the whole file gives another text; among close ones of a few characters, the one
    // of the likeliest tier when it is alone there.
    while (!sound.isEmpty()) {
        const Judged best = sound.takeFirst();
        std::optional<QString> text = strictdecode::decode(best.reading->icu.constData(), bytes);
        if (!text)
            continue;
        QList<const Judged *> close{&best};
        bool agreed = false;  // another set gives the same text
        for (qsizetype k = 0; k < sound.size();) {
            const Judged &next = sound[k];
            // Sorted: the ones after it are behind by as much.
            if (best.score - next.score >= kLead)
                break;
            if (clearly_ahead(best, next) || next.text == best.text) {
                agreed = agreed || next.text == best.text;
                ++k;
                continue;
            }
            if (!strictdecode::decode(next.reading->icu.constData(), bytes)) {
                sound.removeAt(k);
                continue;
            }
            close.append(&next);
            ++k;
        }
        // One character alone is no evidence of a set, unless the sets that read it agree.
        if (best.characters < 2 && !agreed)
            return std::nullopt;
        const Judged *taken = close.size() == 1 ? &best : nullptr;
        if (!taken && best.characters <= kFewCharacters) {
            const auto double_byte = [](const Judged *j) { return is_double_byte(j->reading->icu); };
            const auto found = std::find_if(close.cbegin(), close.cend(), double_byte);
            if (found != close.cend() && std::count_if(close.cbegin(), close.cend(), double_byte) == 1
                && (*found)->characters >= 2
                && std::all_of(close.cbegin(), close.cend(), [found](const Judged *j) { return (*found)->base >= j->base; }))
                taken = *found;
        }
        if (!taken)
            return std::nullopt;
        if (taken != &best)
            text = strictdecode::decode(taken->reading->icu.constData(), bytes);
        if (!text)
            return std::nullopt;
        return LegacyText{composed(*taken->reading, std::move(*text)), taken->reading->shown};
    }
    return std::nullopt;
}

}  // namespace legacyencoding
