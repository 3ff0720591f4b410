#include "formats/subtitleencoding.h"

#include "utils/subtitle/subtitleutil.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>

namespace srtfile {

namespace {

// Decodes `bytes` whole with ICU's converter `name`; nothing on any illegal sequence. Qt's codec
// for GBK decodes invalid bytes without reporting them; for GBK, codes it leaves unassigned,
// which ICU maps into the private-use area, count as invalid too.
std::optional<QString> decode_strict(const char *name, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QString out(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return std::nullopt;
    out.truncate(n);
    if (qstrcmp(name, "GBK") == 0)
        for (QChar c : std::as_const(out))
            if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
                return std::nullopt;
    return out;
}

struct Detected {
    QByteArray name;
    int confidence = 0;
};

// The ISO Latin sets read as their Windows supersets.
QByteArray windows_superset(const QByteArray &name)
{
    if (name == "ISO-8859-1")
        return "windows-1252";
    if (name == "ISO-8859-2")
        return "windows-1250";
    if (name == "ISO-8859-9")
        return "windows-1254";
    return name;
}

// The legacy encodings ICU's detector names for text that is no UTF-8, best first; the Unicode
// forms need their mark here.
QList<Detected> detected_encodings(QByteArrayView bytes)
{
    QList<Detected> out;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return out;
    // The detector's cost grows with its input, its answer hardly: it is given a sample from
    // a little before the first byte that is no ASCII.
    qsizetype from = 0;
    while (from < bytes.size() && static_cast<unsigned char>(bytes[from]) < 0x80)
        ++from;
    from = std::max<qsizetype>(0, from - 1024);
    const QByteArrayView sample = bytes.sliced(from, std::min<qsizetype>(bytes.size() - from, 32 * 1024));
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const QByteArray name = ucsdet_getName(matches[i], &status);
        if (!name.startsWith("UTF-"))
            out.append({windows_superset(name), ucsdet_getConfidence(matches[i], &status)});
    }
    ucsdet_close(detector);
    return out;
}

bool is_ascii_letter_byte(char16_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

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

// What text decoded with a wrong set shows: C1 control characters, or a word whose letters mix
// scripts (Latin letters beside Cyrillic or Greek ones, as Czech read as Latin-1 or the reverse).
bool looks_wrongly_decoded(QStringView text)
{
    QChar::Script word_script = QChar::Script_Unknown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            // ASCII letters are Latin; anything else ends a word.
            if (is_ascii_letter_byte(c.unicode())) {
                if (word_script == QChar::Script_Unknown)
                    word_script = QChar::Script_Latin;
                else if (word_script != QChar::Script_Latin)
                    return true;
            } else {
                word_script = QChar::Script_Unknown;
            }
            continue;
        }
        if (c.unicode() < 0xA0)
            return true;
        if (!c.isLetter()) {
            word_script = QChar::Script_Unknown;
            continue;
        }
        const QChar::Script script = script_group(c.script());
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        if (word_script == QChar::Script_Unknown)
            word_script = script;
        else if (script != word_script)
            return true;
    }
    return false;
}

// Chinese GBK text pairs two high bytes; Latin text read as GBK pairs an accented letter with the
// plain letter after it.
bool looks_like_gbk(QByteArrayView bytes)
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

// The part of decoded text its looks are judged by: from a little before its first character that
// is no ASCII, as the detector's sample.
QStringView sample_of(QStringView text)
{
    qsizetype from = 0;
    while (from < text.size() && text[from].unicode() < 0x80)
        ++from;
    from = std::max<qsizetype>(0, from - 1024);
    return text.sliced(from, std::min<qsizetype>(text.size() - from, 32 * 1024));
}

std::optional<QString> decode_as(const QByteArray &name, QByteArrayView bytes)
{
    if (name != "GB18030")
        return decode_strict(name.constData(), bytes);
    std::optional<QString> gbk = decode_strict("GBK", bytes);
    return gbk ? gbk : decode_strict("GB18030", bytes);
}

std::optional<QString> decode_legacy(QByteArrayView bytes)
{
    // A confident detector wins (Shift-JIS pairs high bytes as GBK does); else Chinese files
    // read as GBK as before; else the detector's guess when it is more than a guess (a few words
    // of Chinese score 10 for every set). Among the candidates, the first whose text looks right
    // is taken: a short file gives the detector little to go on.
    const QList<Detected> candidates = detected_encodings(bytes);
    std::optional<QString> fallback;
    const auto first_right = [&](int min_confidence) -> std::optional<QString> {
        for (const Detected &d : candidates) {
            if (d.confidence < min_confidence)
                break;
            std::optional<QString> text = decode_as(d.name, bytes);
            if (!text)
                continue;
            if (!looks_wrongly_decoded(sample_of(*text)))
                return text;
            if (!fallback)
                fallback = std::move(text);
        }
        return std::nullopt;
    };
    if (std::optional<QString> text = first_right(50))
        return text;
    if (looks_like_gbk(bytes))
        if (std::optional<QString> text = decode_strict("GBK", bytes))
            return text;
    if (std::optional<QString> text = first_right(20))
        return text;
    // The detector told a legacy set, but its text looks wrong: a weaker candidate may look right.
    if (fallback) {
        if (std::optional<QString> text = first_right(0))
            return text;
        return fallback;
    }
    return decode_strict("GBK", bytes);
}

// UTF-16 or UTF-32 without a mark, told by where its NUL bytes stand: the ASCII characters of
// every subtitle file (its time lines) have a NUL after them in UTF-16LE, before them in UTF-16BE.
// Nothing when the bytes hold no such pattern; an empty name when they hold NULs without one.
std::optional<QByteArray> unmarked_unicode(QByteArrayView bytes)
{
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(3);
    qsizetype at[4] = {};
    for (qsizetype i = 0; i < n; ++i)
        at[i % 4] += bytes[i] == 0;
    if (at[0] + at[1] + at[2] + at[3] == 0)
        return std::nullopt;
    const qsizetype quarter = n / 4;
    const auto most = [quarter](qsizetype c) { return c * 10 >= quarter * 9; };
    if (most(at[1]) && most(at[2]) && most(at[3]) && at[0] * 2 < quarter)
        return QByteArray("UTF-32LE");
    if (most(at[0]) && most(at[1]) && most(at[2]) && at[3] * 2 < quarter)
        return QByteArray("UTF-32BE");
    // At least a third of the characters ASCII, and NULs on one side only.
    const qsizetype even = at[0] + at[2], odd = at[1] + at[3];
    if (odd * 3 >= quarter * 2 && even * 20 <= odd)
        return QByteArray("UTF-16LE");
    if (even * 3 >= quarter * 2 && odd * 20 <= even)
        return QByteArray("UTF-16BE");
    return QByteArray();
}

bool is_utf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);  // the decoding runs when the text is taken
    return !utf8.hasError();
}

// UTF-8 read leniently: the text, and how many bytes did not read (each replaced by U+FFFD);
// nothing when the bytes look like another encoding rather than UTF-8 with a few faults.
struct LenientUtf8 {
    QString text;
    qsizetype replaced = 0;
};
std::optional<LenientUtf8> lenient_utf8(QByteArrayView bytes)
{
    qsizetype valid = 0;
    qsizetype invalid = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        int k = 1;
        while (len > 0 && k < len && i + k < n && (p[i + k] & 0xC0) == 0x80)
            ++k;
        if (len > 0 && k == len) {
            ++valid;
            i += len;
        } else {
            ++invalid;
            i += 1;
            // Many faults before enough sequences that read: another encoding; no need to go on.
            if (invalid >= 16 && valid < invalid * 4)
                return std::nullopt;
        }
    }
    // A few faults among many sequences that read: UTF-8, not a legacy set.
    if (invalid == 0 || valid < invalid * 4)
        return std::nullopt;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    LenientUtf8 out{utf8.decode(bytes), invalid};
    return out;
}

struct Mark {
    QByteArrayView bom;
    const char *encoding;
};

}  // namespace

// The text as it stands, line ends as written: the reader takes CR LF and lone CR as they come.
DecodeResult decode_keeping_line_ends(const QByteArray &bytes)
{
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    static const Mark marks[] = {{QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
                                 {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
                                 {QByteArrayView("\xFF\xFE", 2), "UTF-16LE"},
                                 {QByteArrayView("\xFE\xFF", 2), "UTF-16BE"}};
    DecodeResult result;
    std::optional<QString> text;
    for (const Mark &m : marks) {
        if (bytes.startsWith(m.bom)) {
            text = decode_strict(m.encoding, QByteArrayView(bytes).sliced(m.bom.size()));
            if (!text)
                return result;
            break;
        }
    }
    if (!text) {
        if (const std::optional<QByteArray> unicode = unmarked_unicode(bytes)) {
            if (!unicode->isEmpty())
                text = decode_strict(unicode->constData(), bytes);
            // NULs without a pattern may stand in UTF-8 text; in anything else they leave the
            // encoding untold.
            if (unicode->isEmpty() ? !is_utf8(bytes) : !text) {
                result.status = DecodeResult::Status::UnknownEncoding;
                return result;
            }
        }
    }
    if (!text) {
        QByteArrayView body(bytes);
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(body);
        if (utf8.hasError()) {
            if (std::optional<LenientUtf8> lenient = lenient_utf8(body)) {
                text = std::move(lenient->text);
                result.replaced = lenient->replaced;
            } else {
                text = decode_legacy(body);
            }
            if (!text) {
                result.status = DecodeResult::Status::UnknownEncoding;
                return result;
            }
        }
    }
    result.status = DecodeResult::Status::Ok;
    result.text = std::move(*text);
    return result;
}

DecodeResult decode_subtitle_text(const QByteArray &bytes)
{
    DecodeResult result = decode_keeping_line_ends(bytes);
    subtitleutil::normalize_line_ends(result.text);
    return result;
}

std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes)
{
    DecodeResult decoded = decode_subtitle_text(bytes);
    if (decoded.status != DecodeResult::Status::Ok)
        return std::nullopt;
    return std::move(decoded.text);
}

}  // namespace srtfile
