#pragma once

#include "utils/subtitle/srtparser.h"
#include "utils/subtitle/srtrow.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading subtitle files into cues and rows, and writing subtitle text to disk.
namespace srtfile {

struct DecodeResult {
    enum class Status { Ok, Undecodable, UnknownEncoding };
    Status status = Status::Undecodable;
    QString text;
    qsizetype replaced = 0;  // bytes of a UTF-8 file that did not read, each now U+FFFD
};
// UTF-16 or UTF-32 by their byte-order mark, else by the pattern of their NUL bytes; else UTF-8
// (a mark dropped), also with a few bytes that do not read (replaced); else GBK for Chinese
// text, any other legacy encoding as ICU's detector tells it, the first of its candidates whose
// text looks right. Line ends become "\n". Undecodable: a marked Unicode file with an illegal
// sequence; UnknownEncoding: no encoding could be told.
DecodeResult decode_subtitle_text(const QByteArray &bytes);
// The text of decode_subtitle_text, nothing when it fails.
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes);

// "srt" or "vtt" from the text after the last "." of the path, any case; else empty.
QString subtitle_format(const QString &path);

struct ReadResult {
    enum class Status { Ok, ReadFailed, UnsupportedFormat, UnknownEncoding, Refused };
    Status status = Status::ReadFailed;
    QString refusal;  // Refused: why the file is no subtitle file (bounded_read)
    QList<SrtCue> cues;
    qsizetype dropped = 0;        // cues left out for their time line
    qsizetype first_dropped = 0;  // the first of them (srtparser::Parsed)
    qsizetype replaced = 0;       // bytes that did not read (DecodeResult)
};
// Whether subtitle text is WebVTT: its first line (after a byte-order mark) is "WEBVTT".
bool is_webvtt(const QString &text);
// Subtitle files are outside input, read whole: a file far beyond any film's subtitles, or a line
// beyond any cue's, is refused before it is decoded.
inline constexpr qint64 max_subtitle_bytes = 20 * 1024 * 1024;
inline constexpr qint64 max_subtitle_line_bytes = 64 * 1024;
inline const QString not_a_regular_file = QStringLiteral("所选路径不是普通文件，无法作为字幕文件读取。");
inline const QString too_large = QStringLiteral("字幕文件过大（超过 20 MB），请检查是否选错了文件。");
inline const QString line_too_long = QStringLiteral("字幕文件中有超长的行，不是有效的字幕文件。");
// Reads, decodes, converts WebVTT and parses. Only a regular file is read (a FIFO or a device is
// refused without opening it), within the bounds above. An empty file is a read failure. Without
// `by_extension` any name is read, as SRT text. With `sniff_webvtt` WebVTT text is converted
// whatever the name (an uploaded WebVTT file kept under an .srt name).
ReadResult read_cues(const QString &path, bool by_extension = true, bool sniff_webvtt = false);

// Subtitle table and video workbench, from each cue's non-blank lines, all of them kept: in a
// bilingual file (subtitlelanguage::CueReading) each cue is split into translation and source,
// in a monolingual one text = every line.
QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues);
// The same, except that a cue without a line, or with one line in a bilingual file, fails the
// whole file: nothing, with `error` naming the cue.
std::optional<QList<srt_row>> cues_to_rows_by_language_strict(const QList<SrtCue> &cues, QString *error = nullptr);
// The video workbench's reading: the same as cues_to_rows_by_language.
QList<srt_row> cues_to_rows_by_language_per_cue(const QList<SrtCue> &cues);
// The subtitle table's working copy of a draft without its row list, written with the
// translation above the source: read as bilingual whatever the languages say.
QList<srt_row> cues_to_rows_translation_above(const QList<SrtCue> &cues);
// Dubbing editor and transcription view: the whole cue text, no translation key.
QList<srt_row> cues_to_rows_whole_text(const QList<SrtCue> &cues);

struct WriteResult {
    bool ok = false;
    QString error;
};
// UTF-8 without byte-order mark, every "\n" written as CR LF, replacing the file whole.
WriteResult write_text_crlf(const QString &path, const QString &text);
// `bytes` as they are, replacing the file whole.
WriteResult write_bytes(const QString &path, const QByteArray &bytes);

}  // namespace srtfile
