// The burn-in job: the workbench's subtitle file as a styled ASS file, burned into the source
// video by one ffmpeg run.
#include "server/export/videoexportworker.h"

#include "server/engine/enginejob.h"
#include "server/export/assbuilder.h"
#include "server/export/audiocodec.h"
#include "server/export/exporttext.h"
#include "server/export/ffmpegrun.h"
#include "server/export/outputfile.h"
#include "utils/devlog.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/records/expstylejson.h"
#include "utils/records/videoinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace videoexport;

namespace {

VideoExportWorker::JobEnd failed(const QString &text)
{
    return {VideoExportWorker::JobEnd::Failed, QStringLiteral("压制失败：") + text};
}

// The subtitle file as text; nothing when it cannot be read or is not UTF-8.
std::optional<QString> read_utf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

VideoExportWorker::JobEnd VideoExportWorker::_save_video_srt()
{
    const QString srt = records::videoinfo::srt_filepath(videoinfo);
    const QFileInfo srtInfo(srt);
    ass_path = srtInfo.absoluteDir().absoluteFilePath(srtInfo.completeBaseName() + QStringLiteral("_styled.ass"));
    const std::optional<QString> header = _get_ass_header();
    if (!header)
        return {JobEnd::Failed, QStringLiteral("字幕样式为空")};
    if (srt.isEmpty() || !srtInfo.isFile())
        return failed(QStringLiteral("字幕文件不存在"));
    const std::optional<QString> text = read_utf8(srt);
    if (!text)
        return failed(QStringLiteral("字幕文件无法读取或不是 UTF-8 编码"));
    const std::optional<QString> events =
        srt_to_ass_events(*text, records::expstylejson::styleindex(records::videoinfo::expstylejson(videoinfo)));
    if (!events)
        return failed(QStringLiteral("字幕时间格式错误"));
    QString error;
    if (!utool::save_file_atomically(*ass_path, ass_file_bytes(*header + *events), &error))
        return failed(QStringLiteral("无法写入字幕样式文件：") + error);
    dev_log(QStringLiteral("ASS 文件：") + *ass_path);
    return run_cmd_ffmpeg(*ass_path);
}

VideoExportWorker::JobEnd VideoExportWorker::run_cmd_ffmpeg(const QString &ass_file)
{
    const auto removeAss = [&ass_file] { utool::delete_file(ass_file); };
    if (_is_kill) {
        removeAss();
        return {JobEnd::Stopped, {}};
    }
    const QString source = QFileInfo(video_path.value_or(QString())).absoluteFilePath();
    const QString target = QFileInfo(out_path.value_or(QString())).absoluteFilePath();
    const QString partial = partial_path(target);
    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-vf"), ass_filter(ass_file)};
    args << encoder_args << audio_arguments_for(probe_audio_codec(source), QFileInfo(target).suffix())
         << QStringLiteral("-stats") << partial_output_arguments(target);
    dev_log(QStringLiteral("开始压制视频，请稍候..."));
    int last = -1;
    const FfmpegResult result = run_ffmpeg(args, _is_kill, [&](double position) {
        _report_percent(position, duration, last, QStringLiteral("导出进度："), true);
    });
    removeAss();
    if (result.status == FfmpegResult::Stopped) {
        QFile::remove(partial);
        return {JobEnd::Stopped, {}};
    }
    if (!result.ok() || !QFileInfo(partial).isFile()) {
        QFile::remove(partial);
        const QString message = result.failure_text();
        if (_is_kill)
            return {JobEnd::Stopped, {}};
        utool::up_error_log(enginejob::error_report(message), QStringLiteral("run_cmd_ffmpeg savevideo"));
        dev_log(QStringLiteral("执行异常: ") + message);
        if (is_hardware_encoder_failure(message, encoder))
            return {JobEnd::Failed, hardware_encoder_failure};
        if (const QString cause = write_failure_cause(message, target); !cause.isEmpty())
            return failed(cause);
        return failed(enginejob::tail(message, 300));
    }
    QString error;
    const QString written = place_output(partial, target, error);
    if (written.isEmpty())
        return failed(error);
    dev_log(QStringLiteral("[成功] 视频压制完成 100%，保存至: ") + written);
    return {JobEnd::Finished, written};
}
