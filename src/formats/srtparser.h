#pragma once

#include <QList>
#include <QString>

// The one reader of subtitle text, for every caller: the editors' file reader and the export.
namespace srtparser {

// One cue of a parsed SRT or WebVTT text.
struct SrtCue {
    QString index;   // the block's number (or WebVTT identifier) line as written; empty when none
    qint64 start = 0;  // milliseconds
    qint64 end = 0;
    QString content;   // lines joined by "\n"; may be empty

    QString startText() const;  // "HH:MM:SS,mmm"
    QString endText() const;
};

enum class Format { Srt, WebVtt };

// Why a block gave no cue.
enum class Fault {
    NoTimeLine,      // no time line where one should stand
    NoArrow,         // two times without the arrow between them
    StartUnreadable, // the start time does not read
    EndUnreadable,   // the end time does not read (text glued to it, a field too many)
    EndsFirst,       // the cue ends before it starts
};

struct Parsed {
    QList<SrtCue> cues;
    // Blocks left out: no time line where one should stand, or one that does not read (or ends
    // before it starts).
    qsizetype dropped = 0;
    // The line (from 1) where the first of them should have had its time line, and what is wrong there.
    qsizetype first_dropped = 0;
    Fault first_fault = Fault::NoTimeLine;
};

// SRT: a cue starts at every time line, with or without a blank line or a number line before it;
// after a blank line, the line right above a time line is the cue's number whatever it holds. A
// blank line ends a cue only where a new cue follows, or a number line; a line of two times
// without an arrow, or a number line with no time line after it, begins a block that is left out.
// WebVTT: the header, NOTE, STYLE and REGION blocks are left out, the times may leave out the
// hours, what follows the end time is its settings (read or not), and the cue text's character
// references are turned back into characters.
Parsed read(const QString &text, Format format = Format::Srt);

// The cues of SRT text.
QList<SrtCue> parse(const QString &text);

}  // namespace srtparser
