#pragma once

#include <QList>
#include <QString>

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
    // Blocks left out: no time line where one should stand, or one that does not read (or ends
    // before it starts).
    qsizetype dropped = 0;
    // The line (from 1) where the first of them should have had its time line.
    qsizetype first_dropped = 0;
};

// SRT: a cue starts at every time line, with or without a blank line or a number line before it;
// a blank line ends a cue only where a new cue follows. WebVTT: the header, NOTE, STYLE and
// REGION blocks are left out, the times may leave out the hours, and the cue text's character
// references are turned back into characters.
Parsed read(const QString &text, Format format = Format::Srt);

// The cues of SRT text.
QList<SrtCue> parse(const QString &text);

}  // namespace srtparser
