/*
 * Carries subtitles between files and rows. Reading goes from bytes to text with plain line feeds,
 * then through srtparser to cues, with WebVTT first rewritten as SRT. Cues become rows in one of
 * two ways: split by language into text and translation, or with their content kept whole. Writing
 * is separate and takes finished text.
 */
#include "utils/srtfile.h"

#include "utils/subtitlelanguage.h"
#include "utils/subtitleutil.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace srtfile {

// Strict UTF-8 is tried first, because GBK accepts many byte sequences that are really UTF-8 and
// would turn them into wrong characters. Gives nothing when neither fits or when Qt has no GBK
// codec.
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes)
{
    QString text;
    // This flag keeps a leading byte order mark in the text as U+FEFF instead of dropping it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // The decoding happens in this assignment to a QString, so hasError() means something only
    // after it.
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder gbk("GBK");
        if (!gbk.isValid())
            return std::nullopt;
        text = gbk.decode(bytes);
        if (gbk.hasError())
            return std::nullopt;
    }
    // Pairs go first; otherwise each CRLF would become two line feeds and so a blank line, which
    // ends a cue.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return text;
}

QString subtitle_format(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    return ext == QLatin1String("srt") || ext == QLatin1String("vtt") ? ext : QString();
}

// A file that cannot be opened or decoded, or is empty, returns with the status ReadResult starts
// with. The extension is looked at only after that, so UnsupportedFormat implies the content was
// readable text.
ReadResult read_cues(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const std::optional<QString> text = decode_subtitle_bytes(file.readAll());
    if (!text || text->isEmpty())
        return result;
    const QString format = subtitle_format(path);
    if (format.isEmpty()) {
        result.status = ReadResult::Status::UnsupportedFormat;
        return result;
    }
    result.cues = srtparser::parse(format == QLatin1String("vtt") ? subtitleutil::vtt_to_srt_content(*text)
                                                                  : *text);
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

// The language check covers the whole list, so all rows are split the same way. In a bilingual
// file the first non-blank line is the translation and the second the source: "你好" over "Hello"
// gives text "Hello". value() yields an empty string where a cue has too few lines.
QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues)
{
    const bool bilingual = subtitlelanguage::check_srt_language(cues) == subtitlelanguage::Bilingual;
    QList<srt_row> rows;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        QStringList lines;
        for (const QString &line : cues[i].content.split(u'\n')) {
            const QString t = line.trimmed();
            if (!t.isEmpty())
                lines.append(t);
        }
        srt_row r = row_with_times(static_cast<int>(i), cues[i]);
        if (bilingual) {
            r.translation = lines.value(0);
            r.text = lines.value(1);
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

// Expects lone line feeds; a CRLF already in the text would come out as CR CR LF.
WriteResult write_text_crlf(const QString &path, const QString &text)
{
    QString crlf = text;
    crlf.replace(u'\n', QLatin1String("\r\n"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    const QByteArray bytes = crlf.toUtf8();
    // QSaveFile replaces the target only in commit(), so a short write or a failed commit leaves
    // the former file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

}  // namespace srtfile
