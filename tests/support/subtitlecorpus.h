#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

// Other projects' subtitle files and the readings their mature readers give, read where they
// stand (beside the source tree, as CI has them).
namespace testsupport {

struct CorpusCue {
    qint64 start = 0;
    qint64 end = 0;
    QString text;  // normalised (corpusText)
    bool operator==(const CorpusCue &) const = default;
};

// Why the shared files cannot be read (where to put them), or empty when they are there.
QString missingSubtitleCorpus();
// VESK_REQUIRE_SHARED_SUBTITLES=1 (CI): a missing corpus fails the test instead of skipping it.
bool subtitleCorpusRequired();
// The folder of the shared files; call VESK_SKIP_WITHOUT_SUBTITLE_CORPUS() first.
QString subtitleCorpusDir();
// Line ends as "\n", each line right-trimmed, leading and trailing empty lines dropped.
QString corpusText(const QString &text);
// "start end text" per cue, for a readable comparison.
QStringList describedCues(const QList<CorpusCue> &cues);

}  // namespace testsupport

// In initTestCase: a clone without the shared files skips the test, saying where
// they go; where they are required, the test fails instead.
#define VESK_SKIP_WITHOUT_SUBTITLE_CORPUS()                                      \
    do {                                                                         \
        const QString vesk_missing_ = testsupport::missingSubtitleCorpus();      \
        if (!vesk_missing_.isEmpty()) {                                          \
            if (testsupport::subtitleCorpusRequired())                           \
                QFAIL(qPrintable(vesk_missing_));                                \
            QSKIP(qPrintable(vesk_missing_));                                    \
        }                                                                        \
    } while (false)
