#pragma once

// Whether an ffmpeg run wrote its output whole. ffmpeg may end with exit code 0 although the
// output is broken: a trailer or a close that fails (a full disk) is only logged. Every ffmpeg run
// of ours therefore also reads its log for such a line.
#include "utils/media/childprocess.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace utool {

// The first line of ffmpeg's log `lines` that reports a failed write: of a trailer, of a file's
// close, a full disk, or an invalid argument said of `output` (the path as passed to ffmpeg).
// Empty when none does.
QString ffmpeg_write_failure(const QStringList &lines, const QString &output);

// run_child for an ffmpeg `program` whose last argument is its output: a run that ends with exit
// code 0 while its log reports a failed write (ffmpeg_write_failure) is WriteFailed, with that
// line as its failure.
ChildRun run_ffmpeg_child(const QString &program, const QStringList &arguments, const ChildIo &io,
                          int timeout_ms = -1, const std::atomic_bool *stop = nullptr);
ChildRun run_ffmpeg_child(const QString &program, const QStringList &arguments, int timeout_ms = -1,
                          const std::atomic_bool *stop = nullptr);

}  // namespace utool
