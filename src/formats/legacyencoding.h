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

// The set uchardet names for a sample of `bytes`, as it names it ("WINDOWS-1252", "GB18030");
// empty when it names none.
QByteArray detector_guess(QByteArrayView bytes);

// `bytes` decoded whole in the first sound reading of the guess: a Windows set before the ISO,
// Mac or DOS set of its script when the bytes fit it (ISO-8859-1 is read as Windows-1252), each
// reading judged on a sample of its text (no C1 control, no word of mixed scripts, no symbol
// inside a word). Nothing when no reading is sound.
std::optional<LegacyText> decode(QByteArrayView bytes);

}  // namespace legacyencoding
