/*
 * Runs a child program and blocks the calling thread until it ends, is stopped or exceeds a limit.
 * Processes are made known to global_job_manager at the start, and the same manager ends them
 * early. The wait goes in short slices, and between them the loop collects output, hands out
 * complete lines and checks the stop flag before the two time limits. What is left in the pipes is
 * read after the end, so the result also holds the output of a run that was cut short.
 */
#include "utils/media/childprocess.h"

#include "config/jobrunner.h"

#include <QElapsedTimer>
#include <QProcess>

namespace utool {

namespace {

// How often a waiting run looks at its stop flag and its clock.
constexpr int kSliceMs = 100;
// Separate from the caller's time limit, whose clock starts only once the program is running.
constexpr int kStartTimeoutMs = 30000;

}  // namespace

bool start_registered(QProcess &process, const QString &program, const QStringList &arguments, QString *error)
{
    // prepare() has to come before start() and registerProcess() after it, as a process has no id
    // until it has started.
    global_job_manager.prepare(&process);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        if (error)
            *error = process.errorString() + QStringLiteral(": ") + program;
        return false;
    }
    global_job_manager.registerProcess(&process);
    return true;
}

void end_registered(QProcess &process) { global_job_manager.endProcess(&process); }

QString ChildRun::error_text() const
{
    if (!ended())
        return failure;
    // Bytes that are not UTF-8 decode to the replacement character, which is dropped from the
    // text.
    return QString::fromUtf8(errors).remove(QChar::ReplacementCharacter);
}

ChildRun run_child(const QString &program, const QStringList &arguments, int timeout_ms, const std::atomic_bool *stop)
{
    return run_child(program, arguments, ChildIo{}, timeout_ms, stop);
}

ChildRun run_child(const QString &program, const QStringList &arguments, const ChildIo &io, int timeout_ms,
                   const std::atomic_bool *stop)
{
    ChildRun run;
    const auto stopped = [stop] { return stop && stop->load(); };
    if (stopped()) {
        run.status = ChildRun::Stopped;
        run.failure = QStringLiteral("stopped before the start: ") + program;
        return run;
    }
    QProcess process;
    // With the null device a child that reads its input meets the end at once instead of waiting
    // for it. This must be set before the start.
    if (io.input.isEmpty())
        process.setStandardInputFile(QProcess::nullDevice());
    if (!start_registered(process, program, arguments, &run.failure))
        return run;
    if (!io.input.isEmpty()) {
        process.write(io.input);
        // Closing tells the child that no more input follows; the bytes already queued are still
        // written first.
        process.closeWriteChannel();
    }
    qsizetype delivered = 0;  // bytes of run.output already handed out as lines
    // Given "ab\r\ncd", the first line handed out is "ab" and `delivered` becomes 4; "cd" waits
    // for its line end or for the call with atEnd true. The handler runs in the calling thread, so
    // a slow one also delays the stop and time checks.
    const auto deliverLines = [&](bool atEnd) {
        if (!io.onOutputLine)
            return;
        run.output += process.readAllStandardOutput();
        for (qsizetype end; (end = run.output.indexOf('\n', delivered)) >= 0;) {
            QByteArray line = run.output.mid(delivered, end - delivered);
            if (line.endsWith('\r'))
                line.chop(1);
            delivered = end + 1;
            io.onOutputLine(line);
        }
        if (atEnd && delivered < run.output.size()) {
            io.onOutputLine(run.output.mid(delivered));
            delivered = run.output.size();
        }
    };
    QElapsedTimer clock;
    clock.start();
    qint64 last_output_ms = 0;
    // waitForFinished() also returns false when the process has already ended, so the state
    // decides whether to go on.
    while (!process.waitForFinished(kSliceMs) && process.state() != QProcess::NotRunning) {
        const qsizetype before = run.output.size();
        // With neither a line handler nor an idle limit, the output stays in QProcess until the
        // final read.
        if (io.onOutputLine)
            deliverLines(false);
        else if (io.idle_timeout_ms >= 0)
            run.output += process.readAllStandardOutput();
        // Only standard output counts as activity; a child that writes just to standard error
        // still runs into the idle limit.
        if (run.output.size() != before)
            last_output_ms = clock.elapsed();
        if (stopped()) {
            run.status = ChildRun::Stopped;
            run.failure = QStringLiteral("stopped: ") + program;
            break;
        }
        if (timeout_ms >= 0 && clock.elapsed() >= timeout_ms) {
            run.status = ChildRun::TimedOut;
            run.failure = QStringLiteral("no end within %1 ms: %2").arg(timeout_ms).arg(program);
            break;
        }
        // With an idle limit of 5000 ms and the last output seen at 12000, the run ends at the
        // first check from 17000 on.
        if (io.idle_timeout_ms >= 0 && clock.elapsed() - last_output_ms >= io.idle_timeout_ms) {
            run.status = ChildRun::TimedOut;
            run.failure = QStringLiteral("no output within %1 ms: %2").arg(io.idle_timeout_ms).arg(program);
            break;
        }
    }
    if (run.status == ChildRun::Stopped || run.status == ChildRun::TimedOut) {
        global_job_manager.endProcess(&process);
        // Waits without a limit, so the reads below get everything and the QProcess is not
        // destroyed while its child runs.
        process.waitForFinished(-1);
    } else {
        run.status = process.exitStatus() == QProcess::NormalExit ? ChildRun::Finished : ChildRun::Crashed;
        run.exitCode = process.exitCode();
        if (run.status == ChildRun::Crashed)
            run.failure = process.errorString();
    }
    if (io.onOutputLine)
        deliverLines(true);
    else
        run.output += process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

}  // namespace utool
