#pragma once

// One ffmpeg child of the export, watched as it runs: started registered with the job object
// from an argument list, its -progress report and status lines read as they come, the stop flag
// looked at at least every 100 ms. The last argument is taken for its output, whose failed write
// fails the run also with exit code 0.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace videoexport {

struct FfmpegResult {
    // WriteFailed: exit code 0, but the log reports that the output was not written whole.
    enum Status { Finished, Crashed, FailedToStart, Stopped, WriteFailed };
    Status status = FailedToStart;
    int exit_code = -1;
    QStringList log;  // ffmpeg's own lines (standard error), each with its line break
    QString start_error;

    bool ok() const { return status == Finished && exit_code == 0; }
    // The log as JSON text, or the start error when it did not start.
    QString failure_text() const;
};

class FfmpegRun final {
public:
    FfmpegRun() = default;
    ~FfmpegRun();
    FfmpegRun(const FfmpegRun &) = delete;
    FfmpegRun &operator=(const FfmpegRun &) = delete;

    // `on_time` gets every output position ffmpeg reports, in seconds. `workdir` empty: ours.
    bool start(const QStringList &arguments, const std::function<void(double)> &on_time, const QString &workdir = {});
    // Takes in what has arrived, waiting up to `wait_ms` for more; false once the child has ended
    // and everything it wrote is read.
    bool poll(int wait_ms);
    // Ends the child at once (with its process group) and reaps it.
    void kill();
    FfmpegResult result() const { return m_result; }

private:
    void take(QByteArray &pending, const QByteArray &chunk, bool log);
    void line(const QString &text, bool log);
    void finish();

    std::unique_ptr<QProcess> m_process;
    std::function<void(double)> m_on_time;
    QString m_output;
    QByteArray m_out_pending;
    QByteArray m_err_pending;
    FfmpegResult m_result;
    bool m_done = false;
};

// Runs ffmpeg with `arguments` to its end, or until *stop.
FfmpegResult run_ffmpeg(const QStringList &arguments, const std::atomic_bool &stop,
                        const std::function<void(double)> &on_time = {}, const QString &workdir = {});

// Runs the commands `width` at a time, each to its end; `on_time(index, seconds)` follows each
// one's position. The first failure or a stop ends the others; the result of each command that
// ran is in its place, the others are left FailedToStart with an empty start error.
QList<FfmpegResult> run_ffmpeg_parallel(const QList<QStringList> &commands, int width, const std::atomic_bool &stop,
                                        const std::function<void(int, double)> &on_time);

}  // namespace videoexport
