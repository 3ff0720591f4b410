#pragma once

// Child processes tied to the program's life: every one is in the job object, so none outlives a
// killed program, and a run waits in short slices so a time limit or a stop request can end it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QProcess;

namespace utool {

// Starts `process` in the job object: prepared before the start, registered right after. The
// thread that calls this must outlive the child (the parent-death signal follows it).
bool start_registered(QProcess &process, const QString &program, const QStringList &arguments, QString *error);

// Ends a child started by start_registered at once, with its process group (its own children
// too); the caller reaps it. Nothing happens when it does not run.
void end_registered(QProcess &process);

struct ChildRun {
    // WriteFailed: ended with exit code 0, but its log reports that its output was not written
    // whole (set by run_ffmpeg_child).
    enum Status { Finished, Crashed, FailedToStart, TimedOut, Stopped, WriteFailed };
    Status status = FailedToStart;
    int exitCode = -1;  // meaningful when Finished
    QByteArray output;  // standard output
    QByteArray errors;  // standard error
    QString failure;    // why it did not finish by itself (the start error, the time limit, the stop),
                        // or the log line of a failed write

    bool ok() const { return status == Finished && exitCode == 0; }
    // It ran and ended by itself, well or not; otherwise `failure` says why not.
    bool ended() const { return status == Finished || status == Crashed || status == WriteFailed; }
    // What went wrong, for a message: `failure` when it did not end by itself, else its standard
    // error as UTF-8 with undecodable bytes dropped.
    QString error_text() const;
};

// Runs `program` with `arguments` (empty standard input) to its end. timeout_ms < 0: no limit.
// When the limit passes, or *stop becomes true, the child and its process group are killed.
ChildRun run_child(const QString &program, const QStringList &arguments, int timeout_ms = -1,
                   const std::atomic_bool *stop = nullptr);

// What a run hands the child and takes from it while it runs.
struct ChildIo {
    // Written to standard input, which is then closed: a secret passed this way never shows
    // in the process list, as an argument would.
    QByteArray input;
    // Each line of standard output (without its line end) as it comes; the lines also stay in
    // ChildRun::output.
    std::function<void(const QByteArray &line)> onOutputLine;
    // >= 0: the child is ended (TimedOut) once it has written nothing to standard output for
    // this long, however long it has run; for a child that reports its progress there.
    int idle_timeout_ms = -1;
};
ChildRun run_child(const QString &program, const QStringList &arguments, const ChildIo &io, int timeout_ms = -1,
                   const std::atomic_bool *stop = nullptr);

}  // namespace utool
