/*
 * Runs an external program to its end while blocking the calling thread, and words the outcome for
 * the user. The wait is cut into short slices, between which output is collected and the stop flag
 * and time limit are checked. The result records how the run ended, and failure_text() reads those
 * marks in order, from a failed start down to a plain exit code.
 */
#include "utils/toolprocess.h"

#include "config/jobrunner.h"

#include <QElapsedTimer>
#include <QProcess>

namespace toolprocess {

namespace {
// The stop flag is looked at this often while the tool runs.
constexpr int kSliceMs = 100;
}  // namespace

// Another thread may set `stop` during the run. A negative timeoutMs means no limit; otherwise the
// limit is noticed only between slices, so a run can outlast it slightly.
Result run(const QString &program, const QStringList &args, const std::atomic_bool &stop, int timeoutMs,
           Output output)
{
    Result result;
    if (program.isEmpty()) {
        result.startError = QStringLiteral("程序不存在");
        return result;
    }
    QProcess process;
    // A tool that reads its input meets end of file at once instead of waiting for typing.
    process.setStandardInputFile(QProcess::nullDevice());
    if (output == Output::Discard) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    // prepare() comes before the start, registerProcess() only once the process is running.
    global_job_manager.prepare(&process);
    process.start(program, args, QIODevice::ReadOnly);
    if (!process.waitForStarted(30000)) {
        result.startError = process.errorString();
        return result;
    }
    global_job_manager.registerProcess(&process);
    result.started = true;
    QElapsedTimer elapsed;
    elapsed.start();
    // Reading in slices keeps the pipes drained, so a talkative tool never blocks on a full pipe.
    while (!process.waitForFinished(kSliceMs)) {
        if (output == Output::Capture) {
            result.out += process.readAllStandardOutput();
            result.err += process.readAllStandardError();
        }
        // waitForFinished() also returns false for a process that has already ended, so without
        // this check the loop could go on forever.
        if (process.state() == QProcess::NotRunning)
            break;
        if (stop.load())
            result.stopped = true;
        else if (timeoutMs >= 0 && elapsed.elapsed() > timeoutMs)
            result.timedOut = true;
        if (result.stopped || result.timedOut) {
            process.kill();
            // Waits without limit for the killed process to be gone, so the last output and exit
            // code can be read.
            process.waitForFinished(-1);
            break;
        }
    }
    // Collects what arrived after the last slice, or everything when the tool ended within the
    // first.
    if (output == Output::Capture) {
        result.out += process.readAllStandardOutput();
        result.err += process.readAllStandardError();
    }
    // A kill also ends the process abnormally, so a stopped or timed-out run is not reported as a
    // crash.
    result.crashed = !result.stopped && !result.timedOut && process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

// Pass the timeoutMs given to run(), as the message quotes it in whole seconds: 90500 reads as 90.
QString failure_text(const QString &name, const Result &result, int timeoutMs)
{
    if (!result.started)
        return name + QStringLiteral(" 无法启动：") + result.startError;
    if (result.stopped)
        return name + QStringLiteral(" 已停止");
    if (result.timedOut)
        return name + QStringLiteral(" 执行超时（") + QString::number(timeoutMs / 1000) + QStringLiteral(" 秒），已停止");
    if (result.crashed)
        return name + QStringLiteral(" 异常退出");
    return name + QStringLiteral(" 执行失败，退出码：") + QString::number(result.exitCode);
}

}  // namespace toolprocess
