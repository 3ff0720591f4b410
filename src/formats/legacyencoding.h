#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Telling the legacy encoding of text that is no Unicode: every set subtitle files are commonly
// written in, and uchardet's guess (the statistical detector media players use for subtitles),
// each judged on how the file reads in it.
namespace legacyencoding {

struct LegacyText {
    QString text;
    QString encoding;  // the set it was read in, as users know it: "GBK", "Windows-1252", "ISO-2022-JP"
};

// `bytes` decoded whole in the set whose reading of them is clearly the soundest. The candidates
// are the detector's guess and the common sets of every script (Chinese, Japanese and Korean sets,
// Windows-1250 to 1258, KOI8, ISO-8859 and Windows-874); each is judged on a sample of the lines
// with bytes beyond ASCII drawn from the whole file (readingjudge: the script's common characters
// against what a wrong set shows) with ICU's confidence added, and must decode the whole file.
// Nothing when no set reads soundly, or when two read soundly and differently with neither
// clearly ahead: a guess between them would show the user another set's text.
std::optional<LegacyText> decode(QByteArrayView bytes);

// The statistical detector, opened on its first use; tests put one in force with ScopedSeam (a
// detector that has no guess is the library missing).
class EncodingDetector {
public:
    virtual ~EncodingDetector() = default;
    // Its guess for a sample ("GB18030", "WINDOWS-1251"), upper case; empty when it has none.
    virtual QByteArray guess(const QByteArray &sample) const = 0;
};
// The guess of the detector in force.
QByteArray detector_guess(const QByteArray &sample);

}  // namespace legacyencoding
