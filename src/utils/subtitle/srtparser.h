#pragma once

#include <QList>
#include <QString>

// One cue of a parsed SRT text.
struct SrtCue {
    QString index;   // the block's number line as written; empty when the block had none
    qint64 start = 0;  // milliseconds
    qint64 end = 0;
    QString content;   // lines joined by "\n"; may be empty

    QString startText() const;  // "HH:MM:SS,mmm"
    QString endText() const;
};

namespace srtparser {

// Reads SRT text; blocks that break the rules are skipped without a message.
QList<SrtCue> parse(const QString &text);

}  // namespace srtparser
