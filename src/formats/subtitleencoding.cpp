#include "formats/subtitleencoding.h"

#include "formats/legacyencoding.h"
#include "formats/strictdecode.h"
#include "formats/textlines.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace subtitleencoding {

namespace {

using strictdecode::decode;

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

// `bytes` as UTF-8, nothing on any fault. Decoded in one pass, a head first: a legacy file, whose
// faults show in its first lines, is not decoded whole as UTF-8 before its own set decodes it.
std::optional<QString> strict_utf8(QByteArrayView bytes)
{
    constexpr qsizetype head_bytes = 64 * 1024;
    // The head ends after a line feed, which no UTF-8 sequence holds.
    qsizetype head = bytes.size();
    if (head > head_bytes) {
        const qsizetype nl = bytes.indexOf('\n', head_bytes);
        head = nl < 0 ? bytes.size() : nl + 1;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text(utf8.requiredSpace(bytes.size()), Qt::Uninitialized);
    QChar *end = utf8.appendToBuffer(text.data(), bytes.first(head));
    if (!utf8.hasError() && head < bytes.size())
        end = utf8.appendToBuffer(end, bytes.sliced(head));
    if (utf8.hasError())
        return std::nullopt;
    text.truncate(end - text.constData());
    return text;
}

// How many multi-byte sequences of `bytes` read as UTF-8, and how many bytes do not.
struct Utf8Count {
    qsizetype valid = 0;
    qsizetype invalid = 0;
};
Utf8Count count_utf8(QByteArrayView bytes)
{
    Utf8Count count;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        // ASCII eight bytes at a time: most of a film's bytes are its times and numbers.
        quint64 word;
        if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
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
            ++count.valid;
            i += len;
        } else {
            ++count.invalid;
            ++i;
        }
    }
    return count;
}

// A UTF-8 file with a few bad bytes: at least ten sequences that read for each byte that does not.
bool is_faulty_utf8(const Utf8Count &count) { return count.valid >= 10 && count.invalid * 10 <= count.valid; }

// ISO-2022-JP: seven bits only, with the escapes that switch to JIS X 0208 or 0212.
bool is_iso_2022_jp(QByteArrayView bytes)
{
    // One pass for the escape byte first: most files hold none.
    if (!bytes.contains('\x1B') || (!bytes.contains("\x1B$B") && !bytes.contains("\x1B$@") && !bytes.contains("\x1B$(D")))
        return false;
    return std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// UTF-8 with what does not read replaced by U+FFFD, and how many replacements were made.
DecodeResult lenient_utf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    DecodeResult out;
    out.status = DecodeResult::Status::Ok;
    out.text = utf8.decode(bytes);
    const QByteArrayView written_fffd("\xEF\xBF\xBD");
    out.replaced = out.text.count(QChar(0xFFFD)) - QByteArrayView(bytes).count(written_fffd);
    return out;
}

struct Mark {
    QByteArrayView bom;
    const char *encoding;
};

}  // namespace

// The text as it stands, line ends as written: the reader takes CR LF and lone CR as they come.
DecodeResult decode_keeping_line_ends(const QByteArray &bytes, Origin origin)
{
    // UTF-32 first: its little-endian mark begins with UTF-16's.
    static const Mark marks[] = {{QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
                                 {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
                                 {QByteArrayView("\xFF\xFE", 2), "UTF-16LE"},
                                 {QByteArrayView("\xFE\xFF", 2), "UTF-16BE"}};
    DecodeResult result;
    for (const Mark &m : marks) {
        if (bytes.startsWith(m.bom)) {
            std::optional<QString> text = decode(m.encoding, QByteArrayView(bytes).sliced(m.bom.size()));
            if (!text)
                return result;
            result.status = DecodeResult::Status::Ok;
            result.text = std::move(*text);
            result.encoding = QString::fromLatin1(m.encoding);
            return result;
        }
    }
    if (const std::optional<QByteArray> unicode = unmarked_unicode(bytes)) {
        std::optional<QString> text = unicode->isEmpty() ? std::nullopt : decode(unicode->constData(), bytes);
        if (text) {
            result.status = DecodeResult::Status::Ok;
            result.text = std::move(*text);
            result.encoding = QString::fromLatin1(*unicode);
            return result;
        }
        // NULs without a pattern may stand in UTF-8 text; in anything else they leave the
        // encoding untold.
        if (!unicode->isEmpty() || !is_utf8(bytes)) {
            result.status = DecodeResult::Status::UnknownEncoding;
            return result;
        }
    }
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    // Seven-bit bytes pass as UTF-8: a Japanese file in ISO-2022-JP is told by its escapes first.
    if (origin == Origin::AnyEncoding && is_iso_2022_jp(body)) {
        if (std::optional<QString> text = decode("ISO-2022-JP", body)) {
            result.status = DecodeResult::Status::Ok;
            result.text = std::move(*text);
            result.encoding = QStringLiteral("ISO-2022-JP");
            return result;
        }
    }
    if (std::optional<QString> text = strict_utf8(body)) {
        result.status = DecodeResult::Status::Ok;
        result.text = std::move(*text);
        return result;
    }
    // Bytes that do not read: a UTF-8 file with a few faults among many sequences that read, or
    // WebVTT, which is UTF-8 by definition, keeps them replaced (and counted for the notice);
    // else the bytes are in a legacy set. Pairs of a legacy set read as UTF-8 sequences by
    // chance, so more sequences that read than bytes that do not says nothing.
    if (origin == Origin::Utf8Only || is_faulty_utf8(count_utf8(body)))
        return lenient_utf8(body);
    if (std::optional<legacyencoding::LegacyText> legacy = legacyencoding::decode(body)) {
        result.status = DecodeResult::Status::Ok;
        result.text = std::move(legacy->text);
        result.encoding = std::move(legacy->encoding);
        return result;
    }
    // No set reads it soundly: the file is refused, not shown as another set's text or with its
    // characters replaced.
    result.status = DecodeResult::Status::UnknownEncoding;
    return result;
}

DecodeResult decode_subtitle_text(const QByteArray &bytes, Origin origin)
{
    DecodeResult result = decode_keeping_line_ends(bytes, origin);
    textlines::normalize_line_ends(result.text);
    return result;
}

std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes)
{
    DecodeResult decoded = decode_subtitle_text(bytes);
    if (decoded.status != DecodeResult::Status::Ok)
        return std::nullopt;
    return std::move(decoded.text);
}

}  // namespace subtitleencoding
