#include "utils/subtitle/srtfile.h"

#include "utils/media/fileutil.h"
#include "utils/subtitle/subtitlelanguage.h"
#include "utils/subtitle/subtitleutil.h"

#include <QFile>
#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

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

// The legacy encoding ICU's detector names first for text that is no UTF-8; the Unicode forms
// need their mark here, and the ISO Latin sets read as their Windows supersets.
Detected detected_encoding(QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    if (U_FAILURE(status))
        return {};
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &count, &status);
    Detected chosen;
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const QByteArray name = ucsdet_getName(matches[i], &status);
        if (name.startsWith("UTF-"))
            continue;
        chosen = {name, ucsdet_getConfidence(matches[i], &status)};
        break;
    }
    ucsdet_close(detector);
    if (chosen.name == "ISO-8859-1")
        chosen.name = "windows-1252";
    else if (chosen.name == "ISO-8859-2")
        chosen.name = "windows-1250";
    else if (chosen.name == "ISO-8859-9")
        chosen.name = "windows-1254";
    return chosen;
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

std::optional<QString> decode_legacy(QByteArrayView bytes)
{
    // A confident detector wins (Shift-JIS pairs high bytes as GBK does); else Chinese files
    // read as GBK as before; else the detector's guess when it is more than a guess (a few words
    // of Chinese score 10 for every set).
    const Detected detected = detected_encoding(bytes);
    const auto as = [&bytes](const QByteArray &name) {
        if (name != "GB18030")
            return decode_strict(name.constData(), bytes);
        std::optional<QString> gbk = decode_strict("GBK", bytes);
        return gbk ? gbk : decode_strict("GB18030", bytes);
    };
    if (detected.confidence >= 50)
        if (std::optional<QString> text = as(detected.name))
            return text;
    if (looks_like_gbk(bytes))
        if (std::optional<QString> text = decode_strict("GBK", bytes))
            return text;
    if (detected.confidence >= 20)
        if (std::optional<QString> text = as(detected.name))
            return text;
    return decode_strict("GBK", bytes);
}

struct Mark {
    QByteArrayView bom;
    const char *encoding;
};

}  // namespace

DecodeResult decode_subtitle_text(const QByteArray &bytes)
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
        QByteArrayView body(bytes);
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(body);
        if (utf8.hasError()) {
            text = decode_legacy(body);
            if (!text) {
                result.status = DecodeResult::Status::UnknownEncoding;
                return result;
            }
        }
    }
    subtitleutil::normalize_line_ends(*text);
    result.status = DecodeResult::Status::Ok;
    result.text = std::move(*text);
    return result;
}

std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes)
{
    DecodeResult decoded = decode_subtitle_text(bytes);
    if (decoded.status != DecodeResult::Status::Ok)
        return std::nullopt;
    return std::move(decoded.text);
}

QString subtitle_format(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    return ext == QLatin1String("srt") || ext == QLatin1String("vtt") ? ext : QString();
}

bool is_webvtt(const QString &text)
{
    QStringView head(text);
    if (head.startsWith(QChar(0xFEFF)))
        head = head.mid(1);
    head = head.trimmed();
    return head.startsWith(QLatin1String("WEBVTT")) &&
           (head.size() == 6 || head.at(6).isSpace());
}

ReadResult read_cues(const QString &path, bool by_extension, bool sniff_webvtt)
{
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const DecodeResult decoded = decode_subtitle_text(file.readAll());
    if (decoded.status == DecodeResult::Status::UnknownEncoding) {
        result.status = ReadResult::Status::UnknownEncoding;
        return result;
    }
    if (decoded.status != DecodeResult::Status::Ok || decoded.text.isEmpty())
        return result;
    const QString format = by_extension ? subtitle_format(path) : QStringLiteral("srt");
    if (format.isEmpty()) {
        result.status = ReadResult::Status::UnsupportedFormat;
        return result;
    }
    const bool vtt = format == QLatin1String("vtt") || (sniff_webvtt && is_webvtt(decoded.text));
    srtparser::Parsed parsed = srtparser::read(decoded.text, vtt ? srtparser::Format::WebVtt : srtparser::Format::Srt);
    result.cues = std::move(parsed.cues);
    result.dropped = parsed.dropped;
    result.first_dropped = parsed.first_dropped;
    result.status = ReadResult::Status::Ok;
    return result;
}

namespace {

srt_row row_with_times(int index, const SrtCue &cue)
{
    srt_row r;
    r.row = index;
    r.start = cue.startText();
    r.end = cue.endText();
    return r;
}

}  // namespace

namespace {

QList<QStringList> lines_of(const QList<SrtCue> &cues)
{
    QList<QStringList> lines;
    lines.reserve(cues.size());
    for (const SrtCue &cue : cues)
        lines.append(subtitlelanguage::non_blank_lines(cue.content));
    return lines;
}

// Rows by the file's reading of its cues; a cue too short for a bilingual file fails when `strict`.
std::optional<QList<srt_row>> rows_by_reading(const QList<SrtCue> &cues, std::optional<bool> bilingual,
                                              bool strict, QString *error)
{
    const QList<QStringList> lines = lines_of(cues);
    const subtitlelanguage::CueReading reading(lines, bilingual);
    QList<srt_row> rows;
    rows.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        if (strict && lines[i].size() < (reading.bilingual() ? 2 : 1)) {
            if (error)
                *error = lines[i].isEmpty() ? QStringLiteral("第%1条字幕没有文字").arg(i + 1)
                                            : QStringLiteral("第%1条字幕缺少原文或译文").arg(i + 1);
            return std::nullopt;
        }
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        subtitlelanguage::CueParts parts = reading.split(lines[i]);
        r.translation = std::move(parts.translation);
        r.text = std::move(parts.text);
        rows.append(r);
    }
    return rows;
}

}  // namespace

QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues)
{
    return *rows_by_reading(cues, std::nullopt, false, nullptr);
}

std::optional<QList<srt_row>> cues_to_rows_by_language_strict(const QList<SrtCue> &cues, QString *error)
{
    return rows_by_reading(cues, std::nullopt, true, error);
}

QList<srt_row> cues_to_rows_by_language_per_cue(const QList<SrtCue> &cues)
{
    return cues_to_rows_by_language(cues);
}

QList<srt_row> cues_to_rows_translation_above(const QList<SrtCue> &cues)
{
    return *rows_by_reading(cues, true, false, nullptr);
}

QList<srt_row> cues_to_rows_whole_text(const QList<SrtCue> &cues)
{
    QList<srt_row> rows;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        r.text = cues[i].content;
        rows.append(r);
    }
    return rows;
}

WriteResult write_text_crlf(const QString &path, const QString &text)
{
    // Converted first, then each LF byte widened in one pass: UTF-8 never uses 0x0A inside a
    // multi-byte sequence.
    const QByteArray utf8 = text.toUtf8();
    const qsizetype breaks = utf8.count('\n');
    QByteArray bytes(utf8.size() + breaks, Qt::Uninitialized);
    char *out = bytes.data();
    for (const char c : utf8) {
        if (c == '\n')
            *out++ = '\r';
        *out++ = c;
    }
    return write_bytes(path, bytes);
}

WriteResult write_bytes(const QString &path, const QByteArray &bytes)
{
    // Written unbuffered and checked to the last byte before it replaces the file: a buffered
    // atomic file can report success after a short write.
    QString error;
    if (!utool::save_file_atomically(path, bytes, &error))
        return {false, error};
    return {true, {}};
}

}  // namespace srtfile
