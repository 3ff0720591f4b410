#pragma once

#include "formats/srtparser.h"

#include <QByteArray>
#include <QList>
#include <QString>


// Reading subtitle files into cues, and writing subtitle text to disk.
namespace srtfile {

// "srt" or "vtt" from the text after the last "." of the path, any case; else empty.
QString subtitle_format(const QString &path);

// What a read left out, replaced or had to tell, for the notice the pages show.
struct ReadNotes {
    qsizetype dropped = 0;        // blocks left out for their time line
    qsizetype first_dropped = 0;  // the line of the first of them (srtparser::Parsed)
    srtparser::Fault first_fault = srtparser::Fault::NoTimeLine;
    qsizetype replaced = 0;       // UTF-8 sequences that did not read (DecodeResult)
    QString encoding;             // the set the text was read in when it is no UTF-8
};

struct ReadResult {
    enum class Status { Ok, ReadFailed, UnsupportedFormat, UnknownEncoding, Refused };
    Status status = Status::ReadFailed;
    QString refusal;  // Refused: why the file is no subtitle file (bounded_read)
    QList<srtparser::SrtCue> cues;
    ReadNotes notes;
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
// Reads, decodes (WebVTT as UTF-8 always), converts WebVTT and parses. Only a regular file is read (a FIFO or a device is
// refused without opening it), within the bounds above. An empty file is a read failure. Without
// `by_extension` any name is read, as SRT text. With `sniff_webvtt` WebVTT text is converted
// whatever the name (an uploaded WebVTT file kept under an .srt name).
ReadResult read_cues(const QString &path, bool by_extension = true, bool sniff_webvtt = false);

struct WriteResult {
    bool ok = false;
    QString error;
};
// UTF-8 without byte-order mark, every "\n" written as CR LF, replacing the file whole.
WriteResult write_text_crlf(const QString &path, const QString &text);
// `bytes` as they are, replacing the file whole.
WriteResult write_bytes(const QString &path, const QByteArray &bytes);

}  // namespace srtfile
