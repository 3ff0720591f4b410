#pragma once

#include "utils/subtitle/srtparser.h"
#include "utils/subtitle/srtrow.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Reading subtitle files into cues and rows, and writing subtitle text to disk.
namespace srtfile {

// Strict UTF-8 (a byte-order mark is kept as a character), else GBK; line ends become "\n".
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes);

// "srt" or "vtt" from the text after the last "." of the path, any case; else empty.
QString subtitle_format(const QString &path);

struct ReadResult {
    enum class Status { Ok, ReadFailed, UnsupportedFormat };
    Status status = Status::ReadFailed;
    QList<SrtCue> cues;
};
// Whether subtitle text is WebVTT: its first line (after a byte-order mark) is "WEBVTT".
bool is_webvtt(const QString &text);
// Reads, decodes, converts WebVTT and parses. An empty file is a read failure. Without
// `by_extension` any name is read, as SRT text. With `sniff_webvtt` WebVTT text is converted
// whatever the name (an uploaded WebVTT file kept under an .srt name).
ReadResult read_cues(const QString &path, bool by_extension = true, bool sniff_webvtt = false);

// Subtitle table and video workbench, from each cue's non-blank lines: a bilingual file gives
// translation = line 1 and text = line 2, a monolingual one text = line 1. A cue with fewer
// lines than that keeps what it has as text.
QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues);
// The same, except that a cue without a line, or with one line in a bilingual file, fails the
// whole file: nothing, with `error` naming the cue.
std::optional<QList<srt_row>> cues_to_rows_by_language_strict(const QList<SrtCue> &cues, QString *error = nullptr);
// Video workbench: every line of a cue is kept, joined by line feeds. In a bilingual file (the
// first lines and the second lines of the cues of two lines or more are in different languages)
// a cue's first line is its translation and the other lines its source; a one-line cue is source.
QList<srt_row> cues_to_rows_by_language_per_cue(const QList<SrtCue> &cues);
// The subtitle table's own working copy, which it writes with the translation above the
// source: a cue of two lines or more is translation (line 1) and source (the other lines joined
// by a space), whatever their languages; a cue of one line is the source alone.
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
