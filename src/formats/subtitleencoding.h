#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Telling the encoding of a subtitle file's bytes and decoding them.
namespace subtitleencoding {

struct DecodeResult {
    enum class Status { Ok, Undecodable, UnknownEncoding };
    Status status = Status::Undecodable;
    QString text;
    qsizetype replaced = 0;  // sequences of a UTF-8 file that did not read, each now U+FFFD
    QString encoding;        // the set the text was read in when it is no UTF-8 ("GBK", "UTF-16LE")
};
// Where the bytes come from: any subtitle file, or WebVTT, which is UTF-8 by definition.
enum class Origin { AnyEncoding, Utf8Only };
// UTF-16 or UTF-32 by their byte-order mark, else by the pattern of their NUL bytes; else
// ISO-2022-JP for seven-bit bytes with its escapes; else UTF-8 (a mark dropped), also with bytes
// that do not read (replaced and counted) where they are a few among many sequences that read,
// or whatever the count for Utf8Only; else the legacy set legacyencoding::decode tells. Line ends
// become "\n". Undecodable: a marked Unicode file with an illegal sequence; UnknownEncoding: no
// set reads the bytes soundly.
DecodeResult decode_subtitle_text(const QByteArray &bytes, Origin origin = Origin::AnyEncoding);
// The same without the line ends made "\n": the cue reader takes CR LF and a lone CR as they come.
DecodeResult decode_keeping_line_ends(const QByteArray &bytes, Origin origin = Origin::AnyEncoding);
// The text of decode_subtitle_text, nothing when it fails.
std::optional<QString> decode_subtitle_bytes(const QByteArray &bytes);

}  // namespace subtitleencoding
