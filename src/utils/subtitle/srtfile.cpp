#include "utils/subtitle/srtfile.h"

#include "utils/media/fileutil.h"
#include "utils/subtitle/langdetect.h"
#include "utils/subtitle/subtitlelanguage.h"
#include "utils/subtitle/subtitleutil.h"

#include <QFile>
#include <QStringDecoder>

#include <unicode/ucnv.h>

namespace srtfile {

namespace {

// Qt's codec for GBK decodes invalid bytes without reporting them. ICU's converter with the
// stop callback reports illegal sequences; codes GBK leaves unassigned, which ICU maps into
// the private-use area, count as invalid too.
std::optional<QString> decode_gbk_strict(const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open("GBK", &status);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QString out(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                                    bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(conv);
    if (U_FAILURE(status))
        return std::nullopt;
    out.truncate(n);
    for (QChar c : std::as_const(out))
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            return std::nullopt;
    return out;
}

}  // namespace

std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        const std::optional<QString> gbk = decode_gbk_strict(bytes);
        if (!gbk)
            return std::nullopt;
        text = *gbk;
    }
    subtitleutil::normalize_line_ends(text);
    return text;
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
    const std::optional<QString> text = decode_subtitle_bytes(file.readAll());
    if (!text || text->isEmpty())
        return result;
    const QString format = by_extension ? subtitle_format(path) : QStringLiteral("srt");
    if (format.isEmpty()) {
        result.status = ReadResult::Status::UnsupportedFormat;
        return result;
    }
    const bool vtt = format == QLatin1String("vtt") || (sniff_webvtt && is_webvtt(*text));
    result.cues = srtparser::parse(vtt ? subtitleutil::vtt_to_srt_content(*text) : *text);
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

// The cue's lines, each trimmed, the blank ones left out.
QStringList non_blank_lines(const QString &content)
{
    QStringList lines;
    for (const QString &line : content.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines.append(t);
    }
    return lines;
}

// Rows by language; a cue too short for its file's layout fails when `strict`.
std::optional<QList<srt_row>> rows_by_language(const QList<SrtCue> &cues, bool strict, QString *error)
{
    const bool bilingual = subtitlelanguage::check_srt_language(cues) == subtitlelanguage::Bilingual;
    QList<srt_row> rows;
    rows.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        QStringList lines = non_blank_lines(cues[i].content);
        if (strict && lines.size() < (bilingual ? 2 : 1)) {
            if (error)
                *error = lines.isEmpty() ? QStringLiteral("第%1条字幕没有文字").arg(i + 1)
                                         : QStringLiteral("第%1条字幕缺少原文或译文").arg(i + 1);
            return std::nullopt;
        }
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        // The working copies write an untranslated row as its source line alone.
        if (bilingual && lines.size() >= 2) {
            r.translation = lines[0];
            r.text = lines[1];
        } else {
            r.text = lines.value(0);
            r.translation = QString();
        }
        rows.append(r);
    }
    return rows;
}

}  // namespace

QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues)
{
    return *rows_by_language(cues, false, nullptr);
}

std::optional<QList<srt_row>> cues_to_rows_by_language_strict(const QList<SrtCue> &cues, QString *error)
{
    return rows_by_language(cues, true, error);
}

QList<srt_row> cues_to_rows_by_language_per_cue(const QList<SrtCue> &cues)
{
    QList<srt_row> rows;
    rows.reserve(cues.size());
    QList<QStringList> cue_lines;
    cue_lines.reserve(cues.size());
    QString first;
    QString second;
    for (const SrtCue &cue : cues) {
        cue_lines.append(non_blank_lines(cue.content));
        const QStringList &lines = cue_lines.last();
        if (lines.size() >= 2 && subtitleutil::code_point_count(first) <= 50) {
            first += lines[0];
            second += lines[1];
        }
    }
    // The two languages only tell whether the file is bilingual; within a cue the lines go by
    // position, since a line of digits or a name says nothing of its language.
    bool bilingual = false;
    if (!first.isEmpty()) {
        const std::optional<QString> a = langdetect::detect(first);
        const std::optional<QString> b = langdetect::detect(second);
        bilingual = a && b && *a != *b;
    }
    for (qsizetype i = 0; i < cues.size(); ++i) {
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        QStringList lines = cue_lines[i];
        // The page's own bilingual files hold the translation above the source; a cue of one
        // line is an untranslated source line.
        r.translation = bilingual && lines.size() >= 2 ? lines.takeFirst() : QString();
        r.text = lines.join(u'\n');
        rows.append(r);
    }
    return rows;
}

QList<srt_row> cues_to_rows_translation_above(const QList<SrtCue> &cues)
{
    QList<srt_row> rows;
    rows.reserve(cues.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        QStringList lines = non_blank_lines(cues[i].content);
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        if (lines.size() >= 2) {
            r.translation = lines.takeFirst();
            r.text = lines.join(u' ');
        } else {
            r.text = lines.value(0);
            r.translation = QString();
        }
        rows.append(r);
    }
    return rows;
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
