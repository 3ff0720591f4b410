#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Telling the encoding of a subtitle file's bytes and decoding them.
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
// The same without the line ends made "\n": the cue reader takes CR LF and a lone CR as they come.
DecodeResult decode_keeping_line_ends(const QByteArray &bytes);
// The text of decode_subtitle_text, nothing when it fails.
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes);

}  // namespace srtfile
