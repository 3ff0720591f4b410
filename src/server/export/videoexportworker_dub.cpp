// The dubbed-video job: the background track, the rows on the new timeline in batches, one
// subtitle file for the whole timeline, then the three merges and the move to the output path.
#include "server/export/videoexportworker.h"

#include "bus/signalbus.h"
#include "config/devlog.h"
#include "formats/assfile.h"
#include "server/engine/enginejob.h"
#include "server/engine/septhread.h"
#include "server/export/assbuilder.h"
#include "server/export/dubtimeline.h"
#include "server/export/exportfailure.h"
#include "server/export/exportreport.h"
#include "server/export/exporttext.h"
#include "server/export/outputfile.h"
#include "utils/errorlog.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "utils/records/videoinfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>

using namespace videoexport;

namespace {

// The text sits under "error", the same key this method looks for in what the separation and the
// merges hand back.
QVariantMap error_record(const QString &text)
{
    return {{QStringLiteral("error"), text}};
}

const QString kStopped = QStringLiteral("任务已停止");

}  // namespace

// Returns a map holding either "error" with a message or "out_path" with the file written.
// Failures found by a plain test return at once; thrown ones go through the catch at the end,
// which also sends a report. A stop is looked for around the separation and at each batch and row,
// and the merges watch _is_kill themselves.
QVariantMap VideoExportWorker::_save_video_dub()
{
    QElapsedTimer clock;
    clock.start();
    m_work_dir = enginejob::make_work_dir();
    const QString work_dir = m_work_dir;
    // Runs on every way out, returns and exceptions alike: sets the taskbar to 100 and deletes the
    // job's folder. Whatever must survive has to leave work_dir before the method returns, which
    // is what place_output does with the merged video.
    struct CleanUp {
        QString dir;
        ~CleanUp()
        {
            emit signalBus.taskbarProgress(100);
            if (!dir.isEmpty())
                utool::delete_dir(dir);
        }
    } cleanUp{work_dir};
    // Set before the try because the catch uses it in the report it sends.
    duiqi_typename = records::videoinfo::yinhuaduiqi_name(videoinfo);
    try {
        if (work_dir.isEmpty())
            throw ExportFailure(QStringLiteral("无法创建临时文件夹"));
        const QVariantMap item = records::videoinfo::item(videoinfo);
        const QString vid = item.value(QStringLiteral("vid")).toString();
        const QString draftdir = records::info::draftdir(item);
        audio_sep_back = QDir(draftdir).absoluteFilePath(draftfiles::audio_sep_back);
        audio_sep_voice = QDir(draftdir).absoluteFilePath(draftfiles::audio_sep_voice);
        is_sep = records::videoinfo::is_sep(videoinfo);
        not_subtitle = records::videoinfo::not_subtitle(videoinfo);
        dev_log(QStringLiteral("背景音文件：") + *audio_sep_back);

        // Separation runs only when the background is wanted and its file is absent; a file
        // already in the draft folder is used as it is.
        if (is_sep && !QFileInfo(*audio_sep_back).isFile()) {
            emit run_message(QStringLiteral("正在分离背景音"));
            dev_log(QStringLiteral("需要背景音 但没有缓存的背景音 开始分离"));
            SepThread *sep = nullptr;
            {
                // The lock covers only creating and reading the pointer. run_sep is called outside
                // it, so other code that takes m_sep_lock does not wait for a whole separation.
                const QMutexLocker lock(&m_sep_lock);
                if (!_SepThread) {
                    _SepThread = std::make_unique<SepThread>();
                    // Connected once, when the object is made, so reusing it does not show each
                    // message twice. A direct connection passes the message on in the thread that
                    // emits it, without waiting for an event loop.
                    connect(_SepThread.get(), &SepThread::run_ing_message, this, &VideoExportWorker::run_message,
                            Qt::DirectConnection);
                }
                sep = _SepThread.get();
            }
            sep->sep_back = *audio_sep_back;
            sep->sep_voice = *audio_sep_voice;
            sep->audio_file = records::info::audio_path(item);
            if (_is_kill)
                return error_record(kStopped);
            const QVariantMap sep_res = sep->run_sep();
            if (_is_kill)
                return error_record(kStopped);
            if (sep_res.isEmpty())
                return error_record(QStringLiteral("人声分离没有成功"));
            if (const QString error = sep_res.value(QStringLiteral("error")).toString(); !error.isEmpty())
                return error_record(error);
            emit run_message(sep_res.value(QStringLiteral("success")).toString());
            audio_sep_back = sep_res.value(QStringLiteral("sep_back")).toString();
            audio_sep_voice = sep_res.value(QStringLiteral("sep_voice")).toString();
        }

        const QString source = records::info::file_path(item);
        yuan_video_path = source.isEmpty() ? QString() : QFileInfo(source).absoluteFilePath();
        duration = get_media_duration(*yuan_video_path);
        srt_data_list = records::videoinfo::srt_data_list(videoinfo);
        // A reference to the member, not a copy, so srt_data_list must not change while the
        // batches below are built.
        const QList<srtrow::srt_row> &rows = srt_data_list;
        all_clips_count = int(rows.size());
        if (rows.isEmpty())
            return error_record(QStringLiteral("缺少字幕数据"));
        ass_temp_dir = QDir(work_dir).absoluteFilePath(QStringLiteral("ass_temp_") + vid);
        if (!QDir().mkpath(*ass_temp_dir))
            throw ExportFailure(QStringLiteral("无法创建临时文件夹：") + *ass_temp_dir);

        DubTimelineState state;
        QList<DubAudioEntry> audio_lines;
        QList<DubSubtitleSpan> sub_end_lines;
        QList<QStringList> back_audio_filter_lines;
        QVariantList videos_script_paths;
        QList<int> overlapped, past_end;
        double temp_duration = 0;
        emit run_message(QStringLiteral("正在预处理数据"));

        DubRowContext context;
        context.source_length = duration;
        context.duiqi_typename = duiqi_typename;
        context.wave_duration = &VideoExportWorker::get_wave_duration;
        context.file_exists = [](const QString &path) { return QFileInfo(path).isFile(); };
        // At least 1: a size of 0 would never advance the loop and would divide by zero in the log
        // line.
        const int size = std::max(1, batch_size);
        // batch_idx is the index of the batch's first row, not the batch number. With 45 rows and
        // a size of 20 it takes 0, 20 and 40, the last batch holds 5 rows, and (45 + 19) / 20
        // gives the 3 batches in the log.
        for (int batch_idx = 0; batch_idx < rows.size(); batch_idx += size) {
            if (_is_kill)
                return error_record(kStopped);
            dev_log(QStringLiteral("正在处理: 第 %1 / %2 批").arg(batch_idx / size).arg((rows.size() + size - 1) / size));
            DubBatch batch;
            const int batch_end = std::min<int>(int(rows.size()), batch_idx + size);
            for (int position = batch_idx; position < batch_end; ++position) {
                if (_is_kill)
                    return error_record(kStopped);
                context.position = position;
                context.next_start = next_row_start(rows, position);
                // state carries on from batch to batch while batch starts fresh, so the rows must
                // be processed in order.
                const DubRowResult r = process_dub_row(rows[position], context, state, batch);
                if (r.kind == DubRowResult::Failed)
                    return error_record(r.failure);
                if (r.kind == DubRowResult::Overlapped)
                    overlapped << position;
                if (r.kind == DubRowResult::PastEnd)
                    past_end << position;
                // Only a segment adds its sound and its subtitle span, so audio_lines and
                // sub_end_lines keep the same length and order.
                if (r.kind != DubRowResult::Segment)
                    continue;
                audio_lines << r.audio;
                sub_end_lines << r.span;
            }
            // The source after the last row: also when every row of the last batch was skipped.
            if (batch_end == rows.size() && append_dub_tail(duration, state, batch))
                dev_log(QStringLiteral("检测到原视频尾部有剩余未覆盖片段，正在追加尾部..."));
            // A batch with nothing in it gets no script, no background lines and no share of
            // temp_duration, so these three keep describing the same stretch of timeline.
            if (batch.batch_valid_count == 0)
                continue;
            const QString filter_path = QDir(work_dir).absoluteFilePath(QStringLiteral("v_%1.txt").arg(batch_idx));
            QString error;
            if (!utool::save_file_atomically(filter_path, batch_filter_script(batch).toUtf8(), &error))
                throw ExportFailure(error);
            // The keys must match the ones _hebing_videos reads.
            videos_script_paths << QVariantMap{{QStringLiteral("filter_path"), filter_path},
                                               {QStringLiteral("duration"), batch.duration},
                                               {QStringLiteral("seek"), batch.first_source_time}};
            back_audio_filter_lines << batch.background_lines;
            // The sum is the length of the new timeline: batches of 12.5 s and 9.25 s give 21.75
            // s. _hebing_audios pads or cuts the speech track to this length, so that sound and
            // picture end together.
            temp_duration += batch.duration;
        }
        const auto notice_rows = [this](const QList<int> &positions, const QString &what) {
            if (positions.isEmpty())
                return;
            QStringList numbers;
            // Positions count from 0, the rows shown to the user from 1: positions 0 and 4 are
            // named as rows 1 and 5.
            for (int position : positions)
                numbers << QString::number(position + 1);
            emit run_notice(what + QStringLiteral("，已跳过：第 ") + numbers.join(QStringLiteral("、")) + QStringLiteral(" 行"));
        };
        notice_rows(overlapped, QStringLiteral("以下字幕与前一行重叠"));
        notice_rows(past_end, QStringLiteral("以下字幕在视频结束之后"));
        // Tested after the notices, so the skipped rows are named even when nothing is left to
        // export.
        if (state.valid_clips_count == 0)
            return error_record(QStringLiteral("有效片段为空"));

        // Stays empty when subtitles are off, which tells _hebing_videos to copy the joined
        // picture instead of encoding it again.
        QString ass_file;
        if (!not_subtitle) {
            const std::optional<QString> header = _get_ass_header();
            if (!header)
                return error_record(QStringLiteral("字幕样式为空"));
            QString ass = *header + QLatin1Char('\n');
            for (int i = 0; i < sub_end_lines.size(); ++i) {
                const DubSubtitleSpan &span = sub_end_lines[i];
                const double next = i + 1 < sub_end_lines.size() ? sub_end_lines[i + 1].allseg_start_abs : 0.0;
                double end = span.allsub_end_abs;
                // A line stays up 0.3 s longer when the next one starts later than that. An end of
                // 4.0 becomes 4.3 with the next start at 5.0, but stays 4.0 with it at 4.2. The
                // last row has a next of 0.0 and keeps its end.
                if (next > 0 && end + 0.3 < next)
                    end += 0.3;
                // A row with nothing to show in the chosen layout just has no line.
                if (const auto line = _get_global_ass_dialogue_line(span.text, span.translation, span.allseg_start_abs, end))
                    ass += *line + QLatin1Char('\n');
            }
            ass_file = QDir(work_dir).absoluteFilePath(QStringLiteral("subs_all.ass"));
            QString error;
            if (!utool::save_file_atomically(ass_file, assfile::ass_file_bytes(ass), &error))
                throw ExportFailure(error);
            dev_log(QStringLiteral("全局字幕样式：") + ass_file);
        }

        const QVariantMap audio = _hebing_audios(audio_lines, temp_duration);
        if (audio.isEmpty())
            return error_record(QStringLiteral("处理音频时失败"));
        if (const QString error = audio.value(QStringLiteral("error")).toString(); !error.isEmpty())
            return error_record(error);
        QString audio_track = audio.value(QStringLiteral("audio_path")).toString();
        if (audio_track.isEmpty())
            return error_record(QStringLiteral("音频合成失败 错误码：-a100001"));
        // The mix already holds the speech, so it replaces audio_track instead of going beside it.
        if (is_sep) {
            const QVariantMap back = _hebing_backaudio(back_audio_filter_lines, audio_track, temp_duration);
            if (back.isEmpty())
                return error_record(QStringLiteral("处理背景音时失败"));
            if (const QString error = back.value(QStringLiteral("error")).toString(); !error.isEmpty())
                return error_record(error);
            audio_track = back.value(QStringLiteral("backaudio_path")).toString();
            if (audio_track.isEmpty())
                return error_record(QStringLiteral("背景音合成失败 错误码：-a100001"));
        }
        const QVariantMap video = _hebing_videos(videos_script_paths, audio_track, ass_file);
        if (video.isEmpty())
            return error_record(QStringLiteral("处理视频时失败"));
        if (const QString error = video.value(QStringLiteral("error")).toString(); !error.isEmpty())
            return error_record(error);
        const QString merged = video.value(QStringLiteral("video_path")).toString();
        if (merged.isEmpty() || !QFileInfo(merged).isFile())
            return error_record(QStringLiteral("视频合成失败 错误码：-v100001"));
        dev_log(QStringLiteral("完整版已合成：") + merged);
        QString error;
        // The path that place_output returns is the one reported, not out_path, since the name can
        // change to avoid a clash.
        const QString written = place_output(merged, QFileInfo(out_path.value_or(QString())).absoluteFilePath(), error);
        if (written.isEmpty())
            throw ExportFailure(error);
        dev_log(QStringLiteral("总耗时：%1").arg(clock.elapsed() / 1000.0));
        dev_log(QStringLiteral("文件已保存至（自动重命名避免冲突）: ") + written);
        return {{QStringLiteral("out_path"), written}};
    } catch (const std::exception &e) {
        const QString message = failure_text(e);
        // Comes first: a stop can surface as an exception, and that is not an error to log or
        // report.
        if (_is_kill)
            return error_record(kStopped);
        dev_log(QStringLiteral("_save_video_dub处理失败:") + message);
        exportreport::send(message, QStringLiteral("_out_video__") + duiqi_typename);
        // Goes from the most specific text to the least: the hardware encoder's own message, a
        // cause recognised in the text, then the raw message under the same code.
        if (is_hardware_encoder_failure(message, encoder))
            return error_record(hardware_encoder_failure);
        if (const QString cause = failurecause::of(message, out_path.value_or(QString())); !cause.isEmpty())
            return error_record(coded_failure(QStringLiteral("error_v1001"), cause));
        return error_record(coded_failure(QStringLiteral("error_v1001"), message));
    }
}
