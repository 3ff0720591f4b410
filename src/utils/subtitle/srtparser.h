#pragma once

#include <QList>
#include <QString>

#include <optional>

// One cue of a parsed SRT or WebVTT text.
struct SrtCue {
    QString index;   // the block's number (or WebVTT identifier) line as written; empty when none
    qint64 start = 0;  // milliseconds
    qint64 end = 0;
    QString content;   // lines joined by "\n"; may be empty

    QString startText() const;  // "HH:MM:SS,mmm"
    QString endText() const;
};

// The one reader of subtitle text, for every caller: the editors' file reader and the export.
namespace srtparser {

enum class Format { Srt, WebVtt };

struct Parsed {
    QList<SrtCue> cues;
    // Cues left out for a time line that does not read (or ends before it starts).
    qsizetype dropped = 0;
    // The first such cue: its number line when it has a plain number, else its place in the file.
    qsizetype first_dropped = 0;
};

// A cue starts at every time line, with or without a blank line or a number line before it.
// WebVTT: the header, NOTE, STYLE and REGION blocks are left out, the times may leave out the
// hours, and the cue text's character references are turned back into characters.
Parsed read(const QString &text, Format format = Format::Srt);

// The cues of SRT text.
QList<SrtCue> parse(const QString &text);

// "H:MM:SS,mmm" or "H:MM:SS.mmm" (also "MM:SS.mmm", minutes of one or two digits, when
// `hours_optional`), read whole: any other character, a missing part, a fraction of more than
// three digits or a value beyond 64 bits of milliseconds reads as nothing. The fraction is a
// decimal fraction of the second ("5" is 500 ms).
std::optional<qint64> parse_time(QStringView text, bool hours_optional = false);

}  // namespace srtparser
