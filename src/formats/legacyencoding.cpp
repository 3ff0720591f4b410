#include "formats/legacyencoding.h"

#include "formats/strictdecode.h"
#include "platform/lazylibrary.h"

#include <uchardet.h>
#include <unicode/ucsdet.h>

#include <QList>

#include <algorithm>
#include <memory>

namespace legacyencoding {

namespace {

// What the detector and the judgement look at: the lines that hold bytes above ASCII, up to this
// much. A film's time lines and numbers say nothing of its encoding.
constexpr qsizetype kSampleBytes = 8 * 1024;

QByteArray sample_of(QByteArrayView bytes)
{
    QByteArray sample;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    // Lines end at LF or CR, which no multi-byte sequence of these sets holds.
    while (p < end && sample.size() < kSampleBytes) {
        const unsigned char *line_end = p;
        bool high = false;
        while (line_end < end && *line_end != '\n' && *line_end != '\r') {
            high = high || *line_end >= 0x80;
            ++line_end;
        }
        if (high)
            sample.append(reinterpret_cast<const char *>(p), line_end - p).append('\n');
        p = line_end < end ? line_end + 1 : end;
    }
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

QByteArray guess_of_sample(const QByteArray &sample)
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

bool has_c1_bytes(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F)
            return true;
    return false;
}

struct Reading {
    QByteArray icu;    // the converter's name
    QString shown;     // the name users know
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

// The Windows set of the script of a Mac or DOS set; 1252 stands for the Latin ones, whose
// Windows set ICU's language statistics pick (see latin_windows_sets).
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

// The two Windows Latin sets, the one ICU's language statistics find likelier first: a Mac or
// DOS guess names a Latin script, not which of its sets.
QList<Reading> latin_windows_sets(QByteArrayView sample)
{
    QList<Reading> out{windows(1252), windows(1250)};
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return out;
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const QByteArray name = ucsdet_getName(matches[i], &status);
        if (name == "ISO-8859-1" || name == "windows-1252")
            break;
        if (name == "ISO-8859-2" || name == "windows-1250") {
            out.swapItemsAt(0, 1);
            break;
        }
    }
    ucsdet_close(detector);
    return out;
}

// Chinese GBK text pairs two high bytes; Latin text holds its accented letters among plain ones.
bool high_bytes_pair_up(QByteArrayView bytes)
{
    qsizetype pairs = 0, low_trail = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x81 || lead == 0xFF)
            continue;
        ++pairs;
        low_trail += static_cast<unsigned char>(bytes[i + 1]) < 0x80;
        ++i;
    }
    return pairs > 0 && low_trail * 10 <= pairs;
}

bool is_latin_windows_set(int page) { return page == 1250 || page == 1252 || page == 1254 || page == 1257; }

QList<Reading> readings_of_guess(const QByteArray &guess, QByteArrayView sample);

// The readings a guess stands for, the likelier first. A few words of Chinese give the detector
// little to go on: for bytes that pair up as GBK's do, GBK comes before a Latin guess (whose
// reading of them is letters too), and after a guess of another single-byte set.
QList<Reading> readings_of(const QByteArray &guess, QByteArrayView sample)
{
    QList<Reading> out = readings_of_guess(guess, sample);
    const bool single_byte = std::any_of(out.cbegin(), out.cend(), [](const Reading &r) {
        return r.icu.startsWith("windows-") && r.icu.mid(8).toInt() > 1000;
    });
    if (!single_byte || !high_bytes_pair_up(sample))
        return out;
    const bool latin = std::any_of(out.cbegin(), out.cend(), [](const Reading &r) {
        return r.icu.startsWith("windows-") && is_latin_windows_set(r.icu.mid(8).toInt());
    });
    if (latin)
        out.prepend({"GBK", QStringLiteral("GBK")});
    else
        out.append({"GBK", QStringLiteral("GBK")});
    return out;
}

QList<Reading> readings_of_guess(const QByteArray &guess, QByteArrayView sample)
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
        const Reading iso{part == 11 ? QByteArray("iso-8859_11-2001") : guess, shown};
        if (has_c1_bytes(sample))
            return {windows(twin), iso};
        return {iso, windows(twin)};
    }
    if (guess == "TIS-620")
        return has_c1_bytes(sample) ? QList<Reading>{windows(874)} : QList<Reading>{{"windows-874", shown}};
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
        QList<Reading> out = twin == 1252 ? latin_windows_sets(sample) : QList<Reading>{windows(twin)};
        out.append({guess, shown});
        return out;
    }
    if (guess.isEmpty() || guess == "ASCII" || guess.startsWith("UTF-"))
        return {};
    return {{guess, shown}};
}

bool is_ascii_letter(char16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// East Asian writing mixes its scripts within a word; they count as one here.
QChar::Script script_group(QChar::Script s)
{
    switch (s) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return s;
    }
}

bool is_letter_like(QChar c) { return is_ascii_letter(c.unicode()) || (c.unicode() >= 0x80 && (c.isLetter() || c.isMark())); }

// Punctuation that stands inside words of real text: apostrophes, hyphens, dashes, the middle dot,
// Hebrew's geresh and gershayim.
bool inside_word_punctuation(char16_t c)
{
    switch (c) {
    case 0x2019: case 0x2018: case 0x02BC: case 0x00B7: case 0x2010: case 0x2011: case 0x2013: case 0x2014:
    case 0x2026: case 0x05F3: case 0x05F4: case 0x00AD:
        return true;
    default:
        return false;
    }
}

// Chinese and Japanese text set Latin words beside their own characters without a space.
bool latin_beside_han(QChar::Script a, QChar::Script b)
{
    return (a == QChar::Script_Latin && b == QChar::Script_Han) || (a == QChar::Script_Han && b == QChar::Script_Latin);
}

struct Judgement {
    qsizetype odd = 0;        // signs of a wrong set
    qsizetype non_ascii = 0;  // characters it could show in
    qsizetype telling = 0;    // of them, letters and typographic quotes and dashes
};

// What text decoded with a wrong set shows: C1 control characters; a word whose letters mix
// scripts (Latin beside Cyrillic or Greek, as Czech read as Latin-1); a symbol between two letters
// (a letter of the right set that the wrong one holds as a sign: "lu»ou", "Ä¤").
Judgement judged(QStringView text)
{
    Judgement j;
    QChar::Script word_script = QChar::Script_Unknown;
    bool mixed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u >= 0x80)
            ++j.non_ascii;
        if (u >= 0x80 && u < 0xA0) {
            ++j.odd;
            word_script = QChar::Script_Unknown;
            continue;
        }
        if (is_ascii_letter(u) || (u >= 0x80 && c.isLetter())) {
            j.telling += u >= 0x80;
            QChar::Script script = u < 0x80 ? QChar::Script_Latin : script_group(c.script());
            if (script == QChar::Script_Common || script == QChar::Script_Inherited)
                continue;
            if (word_script == QChar::Script_Unknown) {
                word_script = script;
                mixed = false;
            } else if (script != word_script && !mixed && !latin_beside_han(script, word_script)) {
                ++j.odd;
                mixed = true;
            }
            continue;
        }
        if (c.isMark())
            continue;
        word_script = QChar::Script_Unknown;
        j.telling += u >= 0x2010 && u <= 0x2026;
        // A sign of the Latin, Greek, Cyrillic, Hebrew or Arabic ranges, or a box-drawing or
        // mathematical one, between two letters.
        if (u >= 0xA0 && u < 0x3000 && !c.isSpace() && !inside_word_punctuation(u) && i > 0 && i + 1 < text.size()
            && is_letter_like(text[i - 1]) && is_letter_like(text[i + 1]))
            ++j.odd;
    }
    return j;
}

// Sound: letters or typographic punctuation (what the text is written with, not signs alone), and
// no sign of a wrong set, or one in fifty characters at most (a stray sign of the text's own).
bool sound(const Judgement &j) { return j.telling > 0 && j.odd * 50 <= j.non_ascii; }

}  // namespace

std::optional<LegacyText> decode(QByteArrayView bytes)
{
    const QByteArray sample = sample_of(bytes);
    // The readings whose sample is sound, the one with the fewest signs of a wrong set first (the
    // likelier on a tie): KOI8-R and KOI8-U differ in a few letters only.
    struct Sound {
        const Reading *reading;
        qsizetype odd;
    };
    const QList<Reading> readings = readings_of(guess_of_sample(sample), sample);
    QList<Sound> sound_readings;
    for (const Reading &r : readings) {
        const std::optional<QString> text_of_sample = strictdecode::decode(r.icu.constData(), sample);
        if (!text_of_sample)
            continue;
        const Judgement j = judged(*text_of_sample);
        if (sound(j))
            sound_readings.append({&r, j.odd});
    }
    std::stable_sort(sound_readings.begin(), sound_readings.end(), [](const Sound &a, const Sound &b) { return a.odd < b.odd; });
    for (const Sound &s : sound_readings) {
        std::optional<QString> text = strictdecode::decode(s.reading->icu.constData(), bytes);
        if (!text)
            continue;
        // Vietnamese Windows text spells many letters with a combining tone mark.
        if (s.reading->icu == "windows-1258")
            *text = text->normalized(QString::NormalizationForm_C);
        return LegacyText{std::move(*text), s.reading->shown};
    }
    return std::nullopt;
}

}  // namespace legacyencoding
