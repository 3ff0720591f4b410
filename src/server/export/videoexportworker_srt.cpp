// The burn-in job: the workbench's rows as a styled ASS file, burned into the source video by one
// ffmpeg run.
#include "server/export/videoexportworker.h"

#include "config/devlog.h"
#include "formats/assfile.h"
#include "formats/asstext.h"
#include "server/engine/enginejob.h"
#include "server/export/assbuilder.h"
#include "server/export/audiocodec.h"
#include "server/export/exportreport.h"
#include "server/export/exporttext.h"
#include "server/export/ffmpegrun.h"
#include "server/export/outputfile.h"
#include "utils/errorlog.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/records/expstylejson.h"
#include "utils/records/videoinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace videoexport;

namespace {

VideoExportWorker::JobEnd failed(const QString &text)
{
    return {VideoExportWorker::JobEnd::Failed, QStringLiteral("压制失败：") + text};
}

}  // namespace

// Writes the rows as a styled ASS file and passes it to run_cmd_ffmpeg, which takes over the file
// and deletes it.
VideoExportWorker::JobEnd VideoExportWorker::_save_video_srt()
{
    const QString srt = records::videoinfo::srt_filepath(videoinfo);
    const QFileInfo srtInfo(srt);
    // completeBaseName drops only the last suffix, so "talk.en.srt" gives "talk.en_styled.ass".
    ass_path = srtInfo.absoluteDir().absoluteFilePath(srtInfo.completeBaseName() + QStringLiteral("_styled.ass"));
    const std::optional<QString> header = _get_ass_header();
    if (!header)
        return {JobEnd::Failed, QStringLiteral("字幕样式为空")};
    // The styled copy is written beside the working subtitle file.
    if (srt.isEmpty() || !srtInfo.absoluteDir().exists())
        return failed(QStringLiteral("字幕文件不存在"));
    // What the workbench's table holds is what burns in: the rows, not a reading of their file.
    const QList<srtrow::srt_row> rows = records::videoinfo::srt_data_list(videoinfo);
    if (rows.isEmpty())
        return failed(QStringLiteral("缺少字幕数据"));
    const asstext::AssEvents events =
        asstext::rows_to_ass_events(rows, records::expstylejson::styleindex(records::videoinfo::expstylejson(videoinfo)));
    // The job fails only when every row was left out. With some left out it goes on, and the
    // notice gives how many and the first one.
    if (events.left_out == rows.size())
        return failed(QStringLiteral("字幕时间格式错误"));
    if (events.left_out > 0)
        emit run_notice(QStringLiteral("%1 条字幕时间格式错误，未压制（第 %2 条起）").arg(events.left_out).arg(events.first_left_out));
    QString error;
    if (!utool::save_file_atomically(*ass_path, assfile::ass_file_bytes(*header + events.events), &error))
        return failed(QStringLiteral("无法写入字幕样式文件：") + error);
    dev_log(QStringLiteral("ASS 文件：") + *ass_path);
    return run_cmd_ffmpeg(*ass_path);
}

// Encodes into a partial file and moves it to the target only after ffmpeg has succeeded, so a
// stopped or failed run leaves no half-written video under the output name. ass_file is deleted on
// each way out.
VideoExportWorker::JobEnd VideoExportWorker::run_cmd_ffmpeg(const QString &ass_file)
{
    const auto removeAss = [&ass_file] { utool::delete_file(ass_file); };
    // Catches a stop that came while the ASS file was being prepared; ffmpeg has not run, so there
    // is no partial file to remove.
    if (_is_kill) {
        removeAss();
        return {JobEnd::Stopped, {}};
    }
    const QString source = QFileInfo(video_path.value_or(QString())).absoluteFilePath();
    const QString target = QFileInfo(out_path.value_or(QString())).absoluteFilePath();
    const QString partial = partial_path(target);
    QStringList args{QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-vf"), ass_filter(ass_file)};
    // The audio arguments depend on both the source's codec and the target's suffix, since a
    // container does not take every codec.
    args << encoder_args << audio_arguments_for(probe_audio_codec(source), QFileInfo(target).suffix())
         << QStringLiteral("-stats") << partial_output_arguments(target, partial);
    dev_log(QStringLiteral("开始压制视频，请稍候..."));
    int last = -1;
    const FfmpegResult result = run_ffmpeg(args, _is_kill, [&](double position) {
        _report_percent(position, duration, last, QStringLiteral("导出进度："), true);
    });
    // The file is needed only while ffmpeg runs; removing it here, before the result is looked at,
    // covers all the returns below.
    removeAss();
    if (result.status == FfmpegResult::Stopped) {
        QFile::remove(partial);
        return {JobEnd::Stopped, {}};
    }
    if (!result.ok() || !QFileInfo(partial).isFile()) {
        QFile::remove(partial);
        const QString message = result.failure_text();
        // A stop can come in after ffmpeg has already failed; the job then ends as stopped and no
        // report is sent.
        if (_is_kill)
            return {JobEnd::Stopped, {}};
        exportreport::send(message, QStringLiteral("run_cmd_ffmpeg savevideo"));
        dev_log(QStringLiteral("执行异常: ") + message);
        // The hardware encoder's message goes out without the usual prefix. Otherwise a recognised
        // cause is preferred, and the tail of ffmpeg's log is the last resort.
        if (is_hardware_encoder_failure(message, encoder))
            return {JobEnd::Failed, hardware_encoder_failure};
        if (const QString cause = failurecause::of(message, target); !cause.isEmpty())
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
