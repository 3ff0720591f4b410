#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Telling the legacy encoding of text that is no Unicode: uchardet's guess (the statistical
// detector media players use for subtitles), checked and corrected by rules of our own.
namespace legacyencoding {

struct LegacyText {
    QString text;
    QString encoding;  // the set it was read in, as users know it: "GBK", "Windows-1252", "TIS-620"
};

// `bytes` decoded whole in the soundest reading of uchardet's guess for a sample of their
// non-ASCII lines: a Windows set before the ISO, Mac or DOS set of its script when the bytes fit
// it (ISO-8859-1 is read as Windows-1252), GBK before a Latin guess for bytes that pair up as
// GBK's do; each reading judged on the sample's text (no C1 control, no word of mixed scripts,
// no sign inside a word), the one with the fewest faults taken. Nothing when none is sound.
std::optional<LegacyText> decode(QByteArrayView bytes);

}  // namespace legacyencoding
