// The worker itself: options, encoder choice, the run with its one end signal, the stop request,
// durations and the pieces the jobs share. The jobs are in videoexportworker_<job>.cpp.
#include "server/export/videoexportworker.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "formats/asstext.h"
#include "json/orderedjson.h"
#include "server/engine/enginejob.h"
#include "server/engine/septhread.h"
#include "server/export/assbuilder.h"
#include "server/export/exportfailure.h"
#include "server/export/exportreport.h"
#include "server/export/exporttext.h"
#include "utils/clock.h"
#include "utils/errorlog.h"
#include "utils/media/cachetool.h"
#include "utils/media/childprocess.h"
#include "utils/media/mediautil.h"
#include "utils/media/utils_app.h"
#include "utils/records/expstylejson.h"
#include "utils/records/videoinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

using namespace videoexport;

namespace {

constexpr int kProbeTimeoutMs = 60000;

class RealWorkerFactory final : public ExportWorkerFactory {
public:
    std::unique_ptr<VideoExportWorker> create(const QVariantMap &videoinfo) override
    {
        // No parent is given, because the returned unique_ptr is the sole owner.
        return std::make_unique<VideoExportWorker>(nullptr, videoinfo);
    }
};

}  // namespace

ExportWorkerFactory &exportWorkerFactory()
{
    static RealWorkerFactory real;
    return Seam<ExportWorkerFactory>::get(real);
}

VideoExportWorker::VideoExportWorker(QObject *parent, const QVariantMap &videoinfo_)
    : QThread(parent), videoinfo(videoinfo_)
{
}

// A QThread must not be destroyed while it runs, so the stop is requested first and the destructor
// then blocks until run() has returned.
VideoExportWorker::~VideoExportWorker()
{
    on_stop();
    wait();
}

void VideoExportWorker::start(Priority priority)
{
    // Tested before the flag is cleared, so a second start during a run cannot wipe out a stop
    // already requested for it.
    if (isRunning())
        return;
    _is_kill = false;
    QThread::start(priority);
}

void VideoExportWorker::on_stop()
{
    // The flag goes up before the lock is taken, so code polling it sees the stop without waiting
    // for the lock. The pointer is tested and used under that same lock.
    _is_kill = true;
    const QMutexLocker lock(&m_sep_lock);
    if (_SepThread)
        _SepThread->stop();
}

void VideoExportWorker::_choose_encoder()
{
    // Relies on the quality value being the last argument: with cq 23, a list ending in "-crf",
    // "20" ends in "-crf", "23". An empty list stays empty.
    const auto withQuality = [this](QStringList args) {
        if (!args.isEmpty())
            args.last() = QString::number(cq);
        return args;
    };
    const std::optional<VideoEncoder> detected = appglobal.video_encoder();
    if (detected) {
        encoder = detected->name;
        encoder_args = withQuality(detected->args);
        dev_log(QStringLiteral("当前使用的视频编码器: ") + detected->name + QLatin1Char(' ') + detected->args.join(' '));
    }
    // Overrides the detected encoder when libx264 is chosen or nothing was detected. Any other
    // choice keeps the detected one, whatever name was selected.
    if (select_encoder == QLatin1String("libx264") || !detected) {
        const VideoEncoder x264 = utool::libx264_encoder();
        encoder = x264.name;
        encoder_args = withQuality(x264.args);
    }
}

double VideoExportWorker::get_media_duration(const QString &file_path)
{
    if (file_path.isEmpty() || !QFileInfo(file_path).isFile())
        throw ExportFailure(QStringLiteral("原视频文件不见了"));
    const QString ffprobe = utool::ffmpeg_tool(QStringLiteral("ffprobe"));
    const utool::ChildRun run = utool::run_child(
        ffprobe,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
         QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"),
         QFileInfo(file_path).absoluteFilePath()},
        kProbeTimeoutMs, &_is_kill);
    // Success is judged by whether the output parses as a number. Zero therefore passes, and a
    // caller that needs a positive length must test for it.
    bool ok = false;
    const double seconds = QString::fromUtf8(run.output).trimmed().toDouble(&ok);
    if (!ok)
        throw ExportFailure(QStringLiteral("无法读取媒体时长：") + (run.ended() ? run.error_text() : run.failure));
    return seconds;
}

double VideoExportWorker::get_wave_duration(const QString &file_path)
{
    if (file_path.isEmpty() || !QFileInfo(file_path).isFile())
        throw ExportFailure(QStringLiteral("配音文件为空"));
    const auto [ok, seconds] = utool::get_wav_duration(file_path);
    if (!ok)
        throw ExportFailure(QStringLiteral("无法读取配音文件：") + file_path);
    return seconds;
}

// Nothing means the job has no style at all; a style whose header cannot be built throws instead,
// so the two cases stay apart for the caller.
std::optional<QString> VideoExportWorker::_get_ass_header() const
{
    const QVariantMap style = records::videoinfo::expstylejson(videoinfo);
    if (style.isEmpty())
        return std::nullopt;
    const std::optional<QString> header = ass_header(style);
    if (!header)
        throw ExportFailure(QStringLiteral("字幕字体名称无效：") + records::expstylejson::font_name(style));
    return header;
}

std::optional<QString> VideoExportWorker::_get_global_ass_dialogue_line(const QString &origin_line,
                                                                        const QString &trans_line, double start,
                                                                        double end) const
{
    // The style index decides how the two texts are combined; when that leaves no text, no
    // dialogue line is made.
    const QVariantMap style = records::videoinfo::expstylejson(videoinfo);
    const std::optional<QString> text = asstext::ass_text(origin_line, trans_line, records::expstylejson::styleindex(style));
    if (!text)
        return std::nullopt;
    return asstext::ass_dialogue(asstext::seconds_to_time(start), asstext::seconds_to_time(end), *text);
}

void VideoExportWorker::_report_percent(double position, double total, int &last, const QString &prefix, bool progress)
{
    // Without a positive total there is nothing to divide by; the negated test also catches NaN.
    if (!(total > 0))
        return;
    // Truncated, not rounded: 30 of 120 s gives 25, and 99.9 percent stays 99. A position past the
    // total is held at 100.
    const int percent = int(std::clamp(position / total * 100.0, 0.0, 100.0));
    // The caller keeps `last` between calls, so signals go out only when the whole percent
    // changes. Starting it at -1 lets 0 percent be reported too.
    if (percent == last)
        return;
    last = percent;
    if (progress) {
        emit signalBus.taskbarProgress(percent);
        emit run_progress(percent);
    }
    emit run_message(prefix + QString::number(percent) + QLatin1Char('%'));
}

QString VideoExportWorker::_work_file(const QString &prefix, const QString &ext, const QString &dir) const
{
    // Names carry the time with its fraction; one taken within the same microsecond moves on.
    double t = unix_time();
    QString path;
    // The name is only checked, not reserved: no file is created here.
    do {
        path = QDir(dir.isEmpty() ? m_work_dir : dir).absoluteFilePath(prefix + ojson::float_repr(t) + QLatin1Char('.') + ext);
        t += 0.000001;
    } while (QFileInfo::exists(path));
    return path;
}

QVariantMap VideoExportWorker::_merge_failure(const QString &message, const QString &code, const QString &label)
{
    // Stopping can itself make a step fail, so a failure after a stop request is neither reported
    // nor logged.
    if (_is_kill)
        return {{QStringLiteral("error"), QStringLiteral("任务已停止")}};
    exportreport::send(message, label);
    dev_log(label + QStringLiteral(" 失败: ") + message);
    // The hardware encoder's own text replaces the coded message, since the encoder is the cause
    // whichever step met it.
    if (is_hardware_encoder_failure(message, encoder))
        return {{QStringLiteral("error"), hardware_encoder_failure}};
    return {{QStringLiteral("error"), coded_failure(code, message)}};
}

// An error wins over a path when the record holds both, and a record with neither counts as
// failed.
VideoExportWorker::JobEnd VideoExportWorker::_dub_end(const QVariantMap &record)
{
    const QString error = record.value(QStringLiteral("error")).toString();
    const QString written = record.value(QStringLiteral("out_path")).toString();
    if (!error.isEmpty())
        return {JobEnd::Failed, error};
    if (!written.isEmpty())
        return {JobEnd::Finished, written};
    return {JobEnd::Failed, QStringLiteral("导出失败了")};
}

VideoExportWorker::JobEnd VideoExportWorker::_run_job()
{
    // Comes first because the jobs read encoder and encoder_args.
    _choose_encoder();
    const QString temppath = utils_app.temppath.value_or(QString());
    if (temppath.isEmpty() || !QDir().mkpath(temppath))
        return {JobEnd::Failed, QStringLiteral("无法创建临时文件夹：") + temppath};
    // The order decides for a record marked as both: silence removal is tested before dubbing, and
    // the subtitle job takes what is left.
    if (records::videoinfo::is_clip(videoinfo))
        return _save_video_clip();
    if (records::videoinfo::is_dub(videoinfo))
        return _dub_end(_save_video_dub());
    return _save_video_srt();
}

// Gathers the job's result or exception into one JobEnd and emits the end signal from a single
// place. An exception must not leave this function, as that would end the whole program.
void VideoExportWorker::run()
{
    JobEnd end;
    try {
        end = _run_job();
    } catch (const std::exception &e) {
        // The jobs handle their own failures; this is the last stop before the thread's edge.
        const QString message = failure_text(e);
        exportreport::send(message, QStringLiteral("VideoExportWorker.run"));
        end = {JobEnd::Failed, coded_failure(QStringLiteral("导出失败了"), message)};
    } catch (...) {
        end = {JobEnd::Failed, QStringLiteral("导出失败了")};
    }
    // Only a failure turns into a stop. A job that finished although a stop came late is still
    // reported as finished, because its file is already in place.
    if (end.kind == JobEnd::Failed && _is_kill)
        end.kind = JobEnd::Stopped;
    // Sent for every kind of end, so the taskbar does not keep a half-filled bar after a failure
    // or stop.
    emit signalBus.taskbarProgress(100);
    if (end.kind == JobEnd::Stopped)
        emit onstop_bus();
    else
        emit run_finished(end.kind == JobEnd::Finished, end.text);
}
