// The silence-removal job: the pieces of the source that hold speech, encoded in runs of
// neighbouring pieces (one ffmpeg per run, each decoding its stretch of the source once, as many
// at a time as the machine keeps busy), then joined without encoding the picture again.
#include "server/export/videoexportworker.h"

#include "bus/signalbus.h"
#include "config/devlog.h"
#include "json/orderedjson.h"
#include "server/engine/enginejob.h"
#include "server/export/clipplan.h"
#include "server/export/exportfailure.h"
#include "server/export/exportreport.h"
#include "server/export/exporttext.h"
#include "server/export/ffmpegrun.h"
#include "server/export/mergescripts.h"
#include "server/export/outputfile.h"
#include "utils/clock.h"
#include "utils/errorlog.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/media/utils_app.h"
#include "utils/records/info.h"
#include "utils/records/videoinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace videoexport;

namespace {

// Returns the first non-empty candidate without looking at the disk, so a path to a missing file
// still wins over later ones.
QString first_given(std::initializer_list<QString> candidates)
{
    for (const QString &c : candidates)
        if (!c.isEmpty())
            return c;
    return {};
}

}  // namespace

// Plans the pieces, encodes them in parallel into a work folder, joins them into a partial file
// beside the target and gives that its final name. Failures are thrown and turned into a JobEnd in
// the one handler at the end; stops seen after the parallel run or the join return directly, after
// their own cleanup.
VideoExportWorker::JobEnd VideoExportWorker::_save_video_clip()
{
    emit run_message(QStringLiteral("正在准备去除静音数据"));
    QString work_dir;
    // Captures work_dir by reference because the name is filled in later. Until then it is empty
    // and no folder is deleted, which lets the handler call this after an early failure.
    const auto cleanUp = [&work_dir] {
        emit signalBus.taskbarProgress(100);
        if (!work_dir.isEmpty())
            utool::delete_dir(work_dir);
    };
    if (_is_kill)
        return {JobEnd::Stopped, {}};
    try {
        const QVariantMap item = records::videoinfo::item(videoinfo);
        const QString source = first_given({video_path.value_or(QString()), records::videoinfo::video_path(videoinfo),
                                               records::info::file_path(item)});
        if (source.isEmpty() || !QFileInfo(source).isFile())
            throw ExportFailure(QStringLiteral("原视频文件不见了"));
        yuan_video_path = QFileInfo(source).absoluteFilePath();
        duration = get_media_duration(*yuan_video_path);
        // A duration of zero parses without error in get_media_duration, so it has to be refused
        // here before the timeline is planned from it.
        if (!(duration > 0))
            throw ExportFailure(QStringLiteral("无法获取视频时长"));
        const QString external = first_given({records::info::audio_path(item), records::videoinfo::audio_path(videoinfo)});
        const ClipTimeline plan = clip_timeline_of(videoinfo, duration);
        const ClipPieces &timeline = plan.pieces;
        const double total_duration = clip_length(timeline);
        dev_log(QStringLiteral("[信息] VAD 采样率: %1 Hz").arg(plan.sample_rate));
        dev_log(QStringLiteral("[信息] 总时长: %1s -> %2s").arg(fixed(duration, 3), fixed(total_duration, 3)));

        ClipCommandInputs inputs;
        inputs.source_video = *yuan_video_path;
        // External sound that is named but not on disk is no error: external_audio stays empty,
        // which stands for the video's own track.
        if (!external.isEmpty() && QFileInfo(external).isFile())
            inputs.external_audio = QFileInfo(external).absoluteFilePath();
        dev_log(QStringLiteral("音轨来源:") + (inputs.external_audio.isEmpty() ? QStringLiteral("视频内嵌音轨") : inputs.external_audio));
        inputs.encoder_args = encoder_args;
        // A percentage turned into a factor and kept between 0 and 3: 150 gives 1.5 and 400 gives
        // 3.0. Without a number the default of inputs stays.
        if (const auto volume = _clip_num(videoinfo.value(records::videoinfo::keys::volume)))
            inputs.volume_factor = std::clamp(*volume / 100.0, 0.0, 3.0);

        work_dir = QDir(utils_app.temppath.value_or(QString()))
                       .absoluteFilePath(QStringLiteral("clip_export_") + ojson::float_repr(unix_time()));
        if (!QDir().mkpath(work_dir))
            throw ExportFailure(QStringLiteral("无法创建临时文件夹：") + work_dir);

        // One file per batch of neighbouring pieces; with a batch limit of 1, the piece command itself.
        const int limit = clip_batch_limit(clip_batch);
        const int width = clip_parallel_width(clip_parallel);
        const std::vector<ClipBatch> batches = clip_batches(timeline, width, limit);
        QStringList pieceFiles;
        QList<QStringList> commands;
        std::vector<double> lengths;
        // pieceFiles, commands, lengths and later results share the batch's index, so each pass
        // must add exactly one entry to each list.
        for (std::size_t idx = 0; idx < batches.size(); ++idx) {
            // Padded to six digits: batch 7 is segment_000007.mp4.
            const QString file = QDir(work_dir).absoluteFilePath(QStringLiteral("segment_%1.mp4").arg(idx, 6, 10, QLatin1Char('0')));
            const ClipBatch &batch = batches[idx];
            pieceFiles << file;
            commands << (limit == 1 ? clip_piece_arguments(timeline[batch.first], inputs, file)
                                    : clip_batch_arguments(timeline, batch, inputs, file));
            // The batch's own output length, as the difference of two running lengths. For pieces
            // of 2, 3 and 4 s, a batch of the last two gives 9 - 2 = 7.
            lengths.push_back(clip_length(timeline, batch.first + batch.count) - clip_length(timeline, batch.first));
        }
        dev_log(QStringLiteral("分段导出：共 %1 段，预计输出 %2s").arg(timeline.size()).arg(fixed(total_duration, 3)));

        // Progress over all batches: the finished ones whole, the running ones as far as they got.
        std::vector<double> reached(batches.size(), 0.0);
        int last = -1;
        const QList<FfmpegResult> results =
            run_ffmpeg_parallel(commands, width, _is_kill, [&](int index, double t) {
                // Capped at the batch's length so that one running slightly over does not count
                // towards the others. With lengths 10 and 20 reached to 10 and 5, the sum is 15 of
                // 30, or 50 percent.
                reached[std::size_t(index)] = std::min(t, lengths[std::size_t(index)]);
                double done = 0;
                for (double r : reached)
                    done += r;
                _report_percent(done, total_duration, last, QStringLiteral("导出进度:"), true);
            });
        // Must come before the results are read, because a stop leaves batches without files that
        // would otherwise look like failures.
        if (_is_kill) {
            cleanUp();
            return {JobEnd::Stopped, {}};
        }
        for (int idx = 0; idx < results.size(); ++idx) {
            const FfmpegResult &r = results[idx];
            // Success needs the file as well as a good end; a run that ended well but left no file
            // goes on to the throw below.
            if (r.ok() && QFileInfo(pieceFiles[idx]).isFile())
                continue;
            // Ended or never started because another batch failed first.
            if (r.status == FfmpegResult::Stopped || (r.status == FfmpegResult::FailedToStart && r.start_error.isEmpty()))
                continue;
            // Skipped batches do not end the search, so the error comes from a batch that failed
            // by itself. Without any log the message names the batch's first piece, counted from
            // 1: first = 8 reads as piece 9.
            throw ExportFailure(r.log.isEmpty() && r.start_error.isEmpty()
                                    ? QStringLiteral("第 %1 段导出失败").arg(batches[std::size_t(idx)].first + 1)
                                    : r.failure_text());
        }

        const std::optional<QString> list = concat_list(pieceFiles);
        if (!list)
            throw ExportFailure(QStringLiteral("片段路径含有换行符"));
        const QString listFile = QDir(work_dir).absoluteFilePath(QStringLiteral("concat_list.txt"));
        QString error;
        if (!utool::save_file_atomically(listFile, list->toUtf8(), &error))
            throw ExportFailure(error);
        const QString target = QFileInfo(out_path.value_or(QString())).absoluteFilePath();
        // The join reports from 0 again; without the reset its first percent would be dropped if
        // it equalled the last one of the encoding.
        last = -1;
        // One name is kept for the ffmpeg arguments, the check, the removal and the final rename.
        const QString partial = partial_path(target);
        const FfmpegResult joined =
            run_ffmpeg(clip_join_arguments(listFile, partial_output_arguments(target, partial)), _is_kill, [&](double t) {
                _report_percent(t, total_duration, last, QStringLiteral("导出进度:"), true);
            });
        if (joined.status == FfmpegResult::Stopped) {
            QFile::remove(partial);
            cleanUp();
            return {JobEnd::Stopped, {}};
        }
        // The partial file lies beside the target and not in the work folder, so cleanUp does not
        // reach it and it is removed by hand.
        if (!joined.ok() || !QFileInfo(partial).isFile()) {
            QFile::remove(partial);
            throw ExportFailure(joined.log.isEmpty() ? QStringLiteral("去除静音片段拼接失败") : joined.failure_text());
        }
        // The result may differ from target when that name is taken, for example by a "_1" suffix,
        // so everything after this uses the returned path.
        const QString written = place_output(partial, target, error);
        if (written.isEmpty())
            throw ExportFailure(error);
        emit signalBus.taskbarProgress(100);
        emit run_progress(100);
        emit run_message(QStringLiteral("正在导出去除静音视频:100%"));
        dev_log(QStringLiteral("[成功] 去除静音完成，保存至: ") + written);
        cleanUp();
        return {JobEnd::Finished, written};
    } catch (const std::exception &e) {
        const QString message = failure_text(e);
        // Runs before the stop is tested, so the work folder is deleted on both ways out.
        cleanUp();
        // A stop can surface as an exception, for instance when it interrupts the duration probe;
        // it is then returned as a stop and not reported as a failure.
        if (_is_kill)
            return {JobEnd::Stopped, {}};
        dev_log(QStringLiteral("去除静音处理失败:") + message);
        exportreport::send(message, QStringLiteral("_save_video_clip"));
        // From the most specific text to the least: a hardware encoder failure, then a recognised
        // cause, then the tail of the raw message, limited to 300.
        if (is_hardware_encoder_failure(message, encoder))
            return {JobEnd::Failed, hardware_encoder_failure};
        if (const QString cause = failurecause::of(message, out_path.value_or(QString())); !cause.isEmpty())
            return {JobEnd::Failed, QStringLiteral("压制失败：") + cause};
        return {JobEnd::Failed, QStringLiteral("压制失败：") + enginejob::tail(message, 300)};
    }
}
