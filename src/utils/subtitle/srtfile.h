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
};
// UTF-16 or UTF-32 by their byte-order mark; else strict UTF-8 (a mark dropped); else GBK for
// Chinese text, any other legacy encoding as ICU's detector tells it. Line ends become "\n".
// Undecodable: a Unicode file with an illegal sequence; UnknownEncoding: no encoding could be told.
DecodeResult decode_subtitle_text(const QByteArray &bytes);
// The text of decode_subtitle_text, nothing when it fails.
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes);

// "srt" or "vtt" from the text after the last "." of the path, any case; else empty.
QString subtitle_format(const QString &path);

struct ReadResult {
    enum class Status { Ok, ReadFailed, UnsupportedFormat, UnknownEncoding };
    Status status = Status::ReadFailed;
    QList<SrtCue> cues;
    qsizetype dropped = 0;        // cues left out for their time line
    qsizetype first_dropped = 0;  // the first of them (srtparser::Parsed)
};
// Whether subtitle text is WebVTT: its first line (after a byte-order mark) is "WEBVTT".
bool is_webvtt(const QString &text);
// Reads, decodes, converts WebVTT and parses. An empty file is a read failure. Without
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
