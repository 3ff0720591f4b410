// The dubbed video's three merges: the speech track from the dubbed clips, the background mixed
// under it, and the picture rendered batch by batch, joined and given its sound and subtitles.
#include "server/export/videoexportworker.h"

#include "bus/signalbus.h"
#include "server/export/assbuilder.h"
#include "server/export/exportfailure.h"
#include "server/export/exporttext.h"
#include "server/export/ffmpegrun.h"
#include "server/export/mergescripts.h"
#include "utils/clock.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace videoexport;

namespace {

const QVariantMap kStopRecord{{QStringLiteral("error"), QStringLiteral("任务已停止")}};

// Writes a whole script or list file before ffmpeg is given its path, and throws on failure so
// that callers have no result to test.
void write_text(const QString &path, const QString &text)
{
    QString error;
    if (!utool::save_file_atomically(path, text.toUtf8(), &error))
        throw ExportFailure(error);
}

// What failed in the merge that wrote `output`: a failed write in our words, else ffmpeg's log.
QString failure_of(const FfmpegResult &result, const QString &empty_text, const QString &output)
{
    if (result.status == FfmpegResult::FailedToStart)
        return result.start_error;
    if (result.log.isEmpty())
        return empty_text;
    const QString log = result.failure_text();
    const QString cause = failurecause::of(log, output);
    return cause.isEmpty() ? log : cause;
}

}  // namespace

// Works in two passes. Groups of at most kAudioGroupSize clips are each turned into one WAV, which
// bounds how many inputs a single ffmpeg run opens; the pieces are then joined in order and fitted
// to temp_duration. Success puts the track's path under "audio_path".
QVariantMap VideoExportWorker::_hebing_audios(const QList<DubAudioEntry> &data, double temp_duration)
{
    emit run_message(QStringLiteral("正在处理音频数据"));
    try {
        // Rounds up so that a partial last group counts: if the group size were 50, 120 clips
        // would make 3 groups, and mid() would give the last one the 20 that are left.
        const int groups = int((data.size() + kAudioGroupSize - 1) / kAudioGroupSize);
        QStringList pieces;
        for (int i = 0; i < groups; ++i) {
            if (_is_kill)
                return kStopRecord;
            const QList<DubAudioEntry> group = data.mid(i * kAudioGroupSize, kAudioGroupSize);
            QStringList args{QStringLiteral("-y")};
            // The inputs go in the order of the entries, the same list audio_group_script gets, so
            // that input numbers and entries match.
            for (const DubAudioEntry &entry : group)
                args << QStringLiteral("-i") << QFileInfo(entry.successpath).absoluteFilePath();
            const QString script = _work_file(QStringLiteral("af_batch_"), QStringLiteral("txt"));
            write_text(script, audio_group_script(group));
            const QString piece = _work_file(QStringLiteral("audio_batch_"), QStringLiteral("wav"));
            args << QStringLiteral("-filter_complex_script") << script << QStringLiteral("-map") << QStringLiteral("[aout]")
                 << piece;
            const FfmpegResult result = run_ffmpeg(args, _is_kill);
            if (result.status == FfmpegResult::Stopped)
                return kStopRecord;
            if (!result.ok())
                throw ExportFailure(failure_of(result, QStringLiteral("error"), piece));
            // Multiplies before dividing, since (i + 1) / groups alone would be 0 until the last
            // group: 3 groups report 33, 66 and 100.
            const int p = int((i + 1) * 100 / groups);
            emit run_progress(p);
            emit run_message(QStringLiteral("正在合成音频数据:%1%").arg(p));
            get_wave_duration(piece);
            pieces << piece;
        }
        // Each path takes a line of the list, so a path with a line break in it cannot be written
        // and the result is nothing.
        const std::optional<QString> list = concat_list(pieces);
        if (!list)
            throw ExportFailure(QStringLiteral("音频片段路径含有换行符"));
        const QString listFile = _work_file(QStringLiteral("audio_concat_"), QStringLiteral("txt"));
        write_text(listFile, *list);
        const QString track = _work_file(QStringLiteral("complete_audio_"), QStringLiteral("wav"));
        // apad adds silence without end and atrim cuts at temp_duration, so the track comes out at
        // that length whether the speech is shorter or longer: 57.2 s on a 60 s timeline gets 2.8
        // s of silence. Without atrim the run would not finish. -safe 0 lets the list name
        // absolute paths.
        const FfmpegResult joined = run_ffmpeg(
            {QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"),
             QStringLiteral("0"), QStringLiteral("-i"), listFile, QStringLiteral("-af"),
             QStringLiteral("apad,atrim=duration=%1,asetpts=PTS-STARTPTS").arg(fixed(temp_duration, 6)),
             QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"), QStringLiteral("44100"),
             QStringLiteral("-ac"), QStringLiteral("2"), track},
            _is_kill);
        emit run_progress(100);
        if (joined.status == FfmpegResult::Stopped)
            return kStopRecord;
        if (!joined.ok())
            throw ExportFailure(failure_of(joined, QStringLiteral("error"), track));
        return {{QStringLiteral("success"), true}, {QStringLiteral("audio_path"), track}};
    } catch (const std::exception &e) {
        return _merge_failure(failure_text(e), QStringLiteral("error_v1004"),
                              QStringLiteral("_hebing_audios"));
    }
}

// Input 0 is the separated background and input 1 the finished speech track, an order the mix
// script relies on. _hebing_audios must have run first, since its track is audio_path here.
QVariantMap VideoExportWorker::_hebing_backaudio(const QList<QStringList> &back_audio_filter_lines,
                                                 const QString &audio_path, double temp_duration)
{
    const std::optional<QString> script = background_mix_script(back_audio_filter_lines);
    // An empty map, unlike an "error" record, gives no reason; the caller puts its own message in
    // its place.
    if (!script)
        return {};
    const QString scriptFile = _work_file(QStringLiteral("back_audio_filter_"), QStringLiteral("txt"));
    write_text(scriptFile, *script);
    emit run_message(QStringLiteral("正在合成背景音"));
    try {
        const QString output = _work_file(QStringLiteral("back_audio_"), QStringLiteral("m4a"));
        int last = -1;
        const FfmpegResult result = run_ffmpeg(
            QStringList{QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(audio_sep_back.value_or(QString())).absoluteFilePath(),
             QStringLiteral("-i"), audio_path, QStringLiteral("-filter_complex_script"), scriptFile,
             QStringLiteral("-map"), QStringLiteral("[aout]")} +
                aac_audio_arguments() + QStringList{QStringLiteral("-movflags"), QStringLiteral("+faststart"), output},
            _is_kill,
            [&](double t) { _report_percent(t, temp_duration, last, QStringLiteral("正在合成背景音:"), false); });
        if (result.status == FfmpegResult::Stopped)
            return kStopRecord;
        // A good exit from ffmpeg is not enough: the file must exist, as the next merge opens it.
        if (!result.ok() || !QFileInfo(output).isFile())
            throw ExportFailure(failure_of(result, QStringLiteral("合成背景音时出错"), output));
        return {{QStringLiteral("backaudio_path"), output}};
    } catch (const std::exception &e) {
        return _merge_failure(failure_text(e), QStringLiteral("error_v1002"),
                              QStringLiteral("_hebing_backaudio"));
    }
}

// First renders each batch to a silent MP4 with its own filter script, then joins the pieces, adds
// audio_path and, if ass_file is set, burns in the subtitles. These wait for the second run
// because their times count from the start of the whole timeline, not of a batch.
QVariantMap VideoExportWorker::_hebing_videos(const QVariantList &filter_script_paths, const QString &audio_path,
                                              const QString &ass_file)
{
    emit run_message(QStringLiteral("正在处理视频数据"));
    const QString noOutput = QStringLiteral("合成视频时出错，错误码 -v100001");
    try {
        const int n = int(filter_script_paths.size());
        // The batches share 99 percent, which leaves 100 for the finished join. With 4 batches
        // each has 24.75, and halfway through the third the total is 2 * 24.75 + 12.375 = 61.875,
        // shown as 62.
        const double share = n > 0 ? 99.0 / n : 0.0;
        double total = 0;
        QStringList batches;
        for (int i = 0; i < n; ++i) {
            if (_is_kill)
                return kStopRecord;
            const QVariantMap batch = filter_script_paths[i].toMap();
            const double length = batch.value(QStringLiteral("duration")).toDouble();
            total += length;
            const QString output = _work_file(QStringLiteral("v_"), QStringLiteral("mp4"), ass_temp_dir.value_or(m_work_dir));
            QStringList args{QStringLiteral("-y")};
            // The scripts read source times; seeking keeps them (copied timestamps, counted from
            // the file's start as without the seek), so each batch decodes only its own stretch.
            const double seek = batch.value(QStringLiteral("seek"), -1).toDouble();
            // Seeks to one second before the first time needed: 12.5 gives -ss 11.500. The option
            // has to stand before -i to act on reading the input; after it, ffmpeg would decode
            // from the start and throw the unwanted part away.
            if (batch_input_seek && seek > 1.0)
                args << QStringLiteral("-ss") << fixed(seek - 1.0, 3) << QStringLiteral("-copyts")
                     << QStringLiteral("-start_at_zero");
            // [v] has to be the name the script gives its output. The sound is left out because it
            // is added to the joined picture, and all batches use the same encoder_args so that
            // the join can copy their streams.
            args << QStringLiteral("-i") << QFileInfo(yuan_video_path.value_or(QString())).absoluteFilePath()
                 << QStringLiteral("-filter_complex_script") << batch.value(QStringLiteral("filter_path")).toString()
                 << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-an") << encoder_args << output;
            // -1 is no possible percentage, so the first value is sent even when it is 0.
            int last = -1;
            const FfmpegResult result = run_ffmpeg(args, _is_kill, [&](double t) {
                // Written as a negation so that NaN is refused along with zero and negative
                // lengths before the division.
                if (!(length > 0))
                    return;
                const double q = std::clamp(t / length * 100.0, 0.0, 100.0);
                const int overall = int(std::nearbyint(i * share + q / 100.0 * share));
                if (overall == last)
                    return;
                last = overall;
                emit signalBus.taskbarProgress(overall);
                emit run_progress(overall);
                emit run_message(QStringLiteral("正在合成视频数据:%1%").arg(overall));
            });
            if (result.status == FfmpegResult::Stopped)
                return kStopRecord;
            if (!result.ok() || !QFileInfo(output).isFile())
                throw ExportFailure(failure_of(result, noOutput, output));
            batches << output;
        }
        const std::optional<QString> list = concat_list(batches);
        if (!list)
            throw ExportFailure(QStringLiteral("视频片段路径含有换行符"));
        const QString listFile = _work_file(QStringLiteral("c_video_"), QStringLiteral("txt"));
        write_text(listFile, *list);
        const QString final_path =
            QDir(m_work_dir).absoluteFilePath(QStringLiteral("final_%1.mp4").arg(qint64(unix_time())));
        // Input 0 is the list of pieces and input 1 the sound; the -map values below depend on
        // this order.
        QStringList args{QStringLiteral("-y"), QStringLiteral("-f"),  QStringLiteral("concat"), QStringLiteral("-safe"),
                         QStringLiteral("0"),  QStringLiteral("-i"), listFile,                QStringLiteral("-i"),
                         audio_path};
        // A filter needs decoded frames, so burning in means encoding again. Without subtitles the
        // picture is copied as it is.
        if (!ass_file.isEmpty())
            args << QStringLiteral("-vf") << ass_filter(ass_file) << QStringLiteral("-map") << QStringLiteral("0:v:0")
                 << QStringLiteral("-map") << QStringLiteral("1:a:0") << encoder_args;
        else
            args << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-map") << QStringLiteral("1:a:0")
                 << QStringLiteral("-c:v") << QStringLiteral("copy");
        args << aac_audio_arguments() << final_path;
        int last = -1;
        const FfmpegResult result = run_ffmpeg(args, _is_kill, [&](double t) {
            _report_percent(t, total, last, QStringLiteral("导出进度："), true);
        });
        if (result.status == FfmpegResult::Stopped)
            return kStopRecord;
        if (!result.ok())
            throw ExportFailure(failure_of(result, noOutput, final_path));
        emit signalBus.taskbarProgress(100);
        emit run_progress(100);
        emit run_message(QStringLiteral("正在导出视频数据:100%"));
        return {{QStringLiteral("video_path"), final_path}};
    } catch (const std::exception &e) {
        return _merge_failure(failure_text(e), QStringLiteral("error_v1003"),
                              QStringLiteral("_hebing_videos"));
    }
}
