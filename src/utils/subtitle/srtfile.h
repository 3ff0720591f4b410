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
// Reads, decodes, converts WebVTT and parses. An empty file is a read failure.
ReadResult read_cues(const QString &path);

// Subtitle table and video workbench: bilingual files give translation = line 1, text = line 2.
QList<srt_row> cues_to_rows_by_language(const QList<SrtCue> &cues);
// Dubbing editor and transcription view: the whole cue text, no translation key.
QList<srt_row> cues_to_rows_whole_text(const QList<SrtCue> &cues);

struct WriteResult {
    bool ok = false;
    QString error;
};
// UTF-8 without byte-order mark, every "\n" written as CR LF, replacing the file whole.
WriteResult write_text_crlf(const QString &path, const QString &text);

}  // namespace srtfile
