#pragma once

#include "formats/srtrow.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// Writes a fixture file into `folder`, whole; the test stops when that fails.
QString writeFixture(const QString &folder, const QString &name, const QByteArray &bytes);

// A subtitle row with times, source text and translation.
srtrow::srt_row subtitleRow(int row, const QString &start, const QString &end, const QString &text, const QString &translation);

// A film's subtitles: `cues` SRT cues two seconds apart, cue i (from 1) saying "Line i of a long film".
QByteArray filmSrt(int cues);

// Every read handed to a worker thread has ended and its result has reached the thread that
// asked for it, or been dropped there.
void settleBackgroundReads();

}  // namespace testsupport
