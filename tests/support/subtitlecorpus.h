#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Other projects' subtitle files and the readings their mature readers give, read where they
// stand (beside the source tree, as CI has them).
namespace testsupport {

struct CorpusCue {
    qint64 start = 0;
    qint64 end = 0;
    QString text;  // normalised (corpusText)
    bool operator==(const CorpusCue &) const = default;
};

// The folder of the shared files; the test stops with a clear message when it is missing.
QString subtitleCorpusDir();
// Line ends as "\n", each line right-trimmed, leading and trailing empty lines dropped.
QString corpusText(const QString &text);
// "start end text" per cue, for a readable comparison.
QStringList describedCues(const QList<CorpusCue> &cues);

}  // namespace testsupport
