/*
 * Runs ffmpeg children and turns their output into results and progress calls. FfmpegRun::start
 * launches the process, then poll must be called until it returns false; each call passes new
 * bytes through take, which splits them into lines, and line, which logs them and reports
 * positions. finish, reached from poll or kill, drains both streams and settles the status.
 * run_ffmpeg drives one child this way, while run_ffmpeg_parallel keeps several going and ends the
 * rest after a failure or a stop.
 */
#include "server/export/ffmpegrun.h"

#include "config/jobrunner.h"
#include "server/export/exporttext.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/media/mediautil.h"

#include <QDir>
#include <QThread>

namespace videoexport {

namespace {

constexpr int kSliceMs = 100;
constexpr int kParallelPauseMs = 5;

}  // namespace

QString FfmpegResult::failure_text() const
{
    if (status == FailedToStart)
        return start_error;
    return output_log_json(log);
}

FfmpegRun::~FfmpegRun()
{
    // A run dropped midway must not leave its child behind, so it is ended and reaped before the
    // QProcess goes.
    if (m_process && m_process->state() != QProcess::NotRunning)
        kill();
}

bool FfmpegRun::start(const QStringList &arguments, const std::function<void(double)> &on_time, const QString &workdir)
{
    m_on_time = on_time;
    m_output = arguments.isEmpty() ? QString() : arguments.last();
    m_result = {};
    m_done = false;
    const QString program = utool::ffmpeg_tool(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) {
        m_result.start_error = QStringLiteral("找不到 ffmpeg");
        m_done = true;
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setStandardInputFile(QProcess::nullDevice());
    if (!workdir.isEmpty())
        m_process->setWorkingDirectory(workdir);
    // The machine-readable report on standard output, ffmpeg's own lines on standard error.
    const QStringList full = QStringList{QStringLiteral("-nostdin"), QStringLiteral("-progress"), QStringLiteral("pipe:1")} +
                             arguments;
    // The added options stand before the caller's, so the last argument is still the output. When
    // the start fails, the status keeps its default, FailedToStart.
    if (!utool::start_registered(*m_process, program, full, &m_result.start_error)) {
        m_done = true;
        return false;
    }
    // Provisional: exit_code is still -1, so ok() stays false until finish() reads the real one.
    m_result.status = FfmpegResult::Finished;
    return true;
}

void FfmpegRun::line(const QString &text, bool log)
{
    if (text.isEmpty())
        return;
    if (log)
        m_result.log << text + QLatin1Char('\n');
    if (!m_on_time)
        return;
    // Both streams come through here, so on_time may hear the same position twice.
    const auto m = TIME_PATTERN().match(text);
    if (m.hasMatch())
        if (const std::optional<double> seconds = ffmpeg_position_seconds(m.captured(1)))
            m_on_time(*seconds);
}

void FfmpegRun::take(QByteArray &pending, const QByteArray &chunk, bool log)
{
    // An incomplete line waits in `pending` for the next chunk. Decoding whole lines only keeps a
    // UTF-8 character split between two reads intact. A carriage return ends a line as well, since
    // ffmpeg rewrites its status line with it; the empty line that "\r\n" yields is dropped by
    // line().
    pending += chunk;
    qsizetype from = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const char c = pending[i];
        if (c != '\n' && c != '\r')
            continue;
        // Undecodable bytes are dropped, not replaced.
        line(QString::fromUtf8(pending.mid(from, i - from)).remove(QChar::ReplacementCharacter), log);
        from = i + 1;
    }
    pending.remove(0, from);
}

void FfmpegRun::finish()
{
    take(m_out_pending, m_process->readAllStandardOutput(), false);
    take(m_err_pending, m_process->readAllStandardError(), true);
    // The added line break pushes out a last line that ended without one. This has to come before
    // the write check below, which reads the finished log.
    take(m_out_pending, QByteArrayLiteral("\n"), false);
    take(m_err_pending, QByteArrayLiteral("\n"), true);
    // kill() sets Stopped before calling finish(), so a child ended on purpose is not reported as
    // Crashed.
    if (m_result.status != FfmpegResult::Stopped) {
        m_result.status = m_process->exitStatus() == QProcess::NormalExit ? FfmpegResult::Finished : FfmpegResult::Crashed;
        m_result.exit_code = m_process->exitCode();
        if (m_result.ok() && !utool::ffmpeg_write_failure(m_result.log, m_output).isEmpty())
            m_result.status = FfmpegResult::WriteFailed;
    }
    m_done = true;
}

bool FfmpegRun::poll(int wait_ms)
{
    if (m_done)
        return false;
    if (m_process->state() != QProcess::NotRunning)
        m_process->waitForReadyRead(wait_ms);
    take(m_out_pending, m_process->readAllStandardOutput(), false);
    take(m_err_pending, m_process->readAllStandardError(), true);
    // The child may write more between the reads above and its end; finish() reads both streams
    // again to catch that.
    if (m_process->state() == QProcess::NotRunning) {
        m_process->waitForFinished(-1);
        finish();
        return false;
    }
    return true;
}

void FfmpegRun::kill()
{
    if (m_done || !m_process)
        return;
    global_job_manager.endProcess(m_process.get());
    m_process->waitForFinished(-1);
    m_result.status = FfmpegResult::Stopped;
    finish();
}

FfmpegResult run_ffmpeg(const QStringList &arguments, const std::atomic_bool &stop,
                        const std::function<void(double)> &on_time, const QString &workdir)
{
    // A stop raised beforehand starts no child at all.
    if (stop.load()) {
        FfmpegResult stopped;
        stopped.status = FfmpegResult::Stopped;
        return stopped;
    }
    FfmpegRun run;
    if (!run.start(arguments, on_time, workdir))
        return run.result();
    // If the child ends in the same slice in which the stop is raised, poll returns false first
    // and the real result is kept.
    while (run.poll(kSliceMs)) {
        if (stop.load()) {
            run.kill();
            break;
        }
    }
    return run.result();
}

QList<FfmpegResult> run_ffmpeg_parallel(const QList<QStringList> &commands, int width, const std::atomic_bool &stop,
                                        const std::function<void(int, double)> &on_time)
{
    QList<FfmpegResult> results(commands.size());
    std::vector<std::pair<int, std::unique_ptr<FfmpegRun>>> running;
    int next = 0;
    bool failed = false;
    const auto endAll = [&] {
        for (auto &[index, run] : running) {
            run->kill();
            results[index] = run->result();
        }
        running.clear();
    };
    while (!failed && (next < commands.size() || !running.empty())) {
        if (stop.load()) {
            endAll();
            break;
        }
        // At least one place is kept: with a width of 0 nothing would start and the outer loop
        // would never end.
        while (!failed && next < commands.size() && int(running.size()) < std::max(1, width)) {
            const int index = next++;
            auto run = std::make_unique<FfmpegRun>();
            // The index is captured by value because it changes with each command; on_time may be
            // held by reference, as no run outlives this call.
            if (!run->start(commands[index], [&on_time, index](double t) { on_time(index, t); })) {
                results[index] = run->result();
                failed = true;
                break;
            }
            running.emplace_back(index, std::move(run));
        }
        // Each child is looked at without waiting, then a short pause: a piece that ends while
        // another one is being waited on would otherwise leave its place empty until that wait ends.
        const std::size_t before = running.size();
        for (auto it = running.begin(); it != running.end();) {
            if (it->second->poll(0)) {
                ++it;
                continue;
            }
            results[it->first] = it->second->result();
            // The loop goes on after a failure, so other children that have already ended keep
            // their own results; those still running become Stopped in endAll.
            failed = failed || !results[it->first].ok();
            it = running.erase(it);
        }
        // The pause is skipped when a child has just ended, so its place is filled at once.
        if (!failed && running.size() == before && !running.empty())
            QThread::msleep(kParallelPauseMs);
        if (failed)
            endAll();
    }
    return results;
}

}  // namespace videoexport
