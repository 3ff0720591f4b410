#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

// Runs one outside tool (ffprobe, ffmpeg) to its end from a worker thread: started from an
// argument list, tied to the program's life by the job object, and killed when the stop flag
// is raised or the time-out passes.
namespace toolprocess {

enum class Output { Capture, Discard };

struct Result {
    bool started = false;
    bool timedOut = false;
    bool stopped = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString startError;  // why it did not start

    // Ran and ended by itself with exit status 0.
    bool succeeded() const { return started && !timedOut && !stopped && !crashed && exitCode == 0; }
};

Result run(const QString &program, const QStringList &args, const std::atomic_bool &stop, int timeoutMs,
           Output output = Output::Capture);

// The user's text for a run that did not succeed: not started, stopped, timed out, or its exit status.
QString failure_text(const QString &name, const Result &result, int timeoutMs);

}  // namespace toolprocess
