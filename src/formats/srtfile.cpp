#include "formats/srtfile.h"

#include "formats/subtitleencoding.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>

namespace srtfile {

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

namespace {

// is_webvtt on the bytes of a UTF-8 file, before they are decoded.
bool starts_as_webvtt(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    qsizetype i = 0;
    while (i < bytes.size() && QChar::isSpace(uchar(bytes[i])))
        ++i;
    bytes = bytes.sliced(i);
    return bytes.startsWith("WEBVTT") && (bytes.size() == 6 || QChar::isSpace(uchar(bytes[6])));
}

// The bytes of `path` when it may be a subtitle file at all; else nothing, with the refusal in
// `result` (left empty for a plain read failure). A FIFO would block the open, /dev/zero never ends.
std::optional<QByteArray> bounded_read(const QString &path, ReadResult &result)
{
    const auto refuse = [&result](const QString &why) {
        result.status = ReadResult::Status::Refused;
        result.refusal = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(not_a_regular_file);
    if (info.size() > max_subtitle_bytes)
        return refuse(too_large);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(max_subtitle_bytes + 1);  // it may have grown since
    if (bytes.size() > max_subtitle_bytes)
        return refuse(too_large);
    // Every line end the reader takes: LF, CR LF and a lone CR (classic Mac files).
    qsizetype line_start = 0;
    for (qsizetype at = 0; at <= bytes.size(); ++at) {
        if (at < bytes.size() && bytes.at(at) != '\n' && bytes.at(at) != '\r')
            continue;
        if (at - line_start > max_subtitle_line_bytes)
            return refuse(line_too_long);
        line_start = at + 1;
    }
    return bytes;
}

}  // namespace

ReadResult read_cues(const QString &path, bool by_extension, bool sniff_webvtt)
{
    ReadResult result;
    const std::optional<QByteArray> bytes = bounded_read(path, result);
    if (!bytes)
        return result;
    const QString format = by_extension ? subtitle_format(path) : QStringLiteral("srt");
    // WebVTT is told before decoding: it is UTF-8 whatever bytes do not read.
    const bool vtt_bytes = format == QLatin1String("vtt") || (sniff_webvtt && starts_as_webvtt(*bytes));
    const subtitleencoding::DecodeResult decoded = subtitleencoding::decode_keeping_line_ends(
        *bytes, vtt_bytes ? subtitleencoding::Origin::Utf8Only : subtitleencoding::Origin::AnyEncoding);
    if (decoded.status == subtitleencoding::DecodeResult::Status::UnknownEncoding) {
        result.status = ReadResult::Status::UnknownEncoding;
        return result;
    }
    if (decoded.status != subtitleencoding::DecodeResult::Status::Ok || decoded.text.isEmpty())
        return result;
    if (format.isEmpty()) {
        result.status = ReadResult::Status::UnsupportedFormat;
        return result;
    }
    const bool vtt = vtt_bytes || (sniff_webvtt && is_webvtt(decoded.text));
    srtparser::Parsed parsed = srtparser::read(decoded.text, vtt ? srtparser::Format::WebVtt : srtparser::Format::Srt);
    result.cues = std::move(parsed.cues);
    result.notes = {parsed.dropped, parsed.first_dropped, parsed.first_fault, decoded.replaced, decoded.encoding};
    result.status = ReadResult::Status::Ok;
    return result;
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
    if (!platform::replaceFileAtomically(path, bytes, &error))
        return {false, error};
    return {true, {}};
}

}  // namespace srtfile
