/*
 * Takes a draft's audio through optional voice separation, conversion to 16 kHz, the speech engine
 * and, in SRT mode, the building of subtitles. job() wraps _run(), which goes through these stages
 * in order on the worker thread and leaves at the first that fails. Failures go out through
 * _result_error(), a stop noticed around the engine run through run_stop, and results through
 * run_success. stop() is called from another thread and shares only the running flag, the stop
 * request and the separator pointer with the worker. payload must be filled before the thread
 * starts.
 */
#include "server/engine/asrthread.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "json/orderedjson.h"
#include "server/engine/enginejob.h"
#include "server/engine/enginejobsource.h"
#include "server/engine/septhread.h"
#include "server/subtitle/srtbuilder.h"
#include "utils/errorlog.h"
#include "utils/media/failurecause.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/media/mediautil.h"
#include "utils/isset.h"
#include "utils/records/draftfiles.h"
#include "utils/records/info.h"
#include "utils/records/payload.h"
#include "utils/settings/regsettings.h"
#include "utils/media/utils_app.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <utility>

namespace {

const QString kStopped = QStringLiteral("任务已停止");
const QString kSepHint = QStringLiteral("\n若音频中存在背景音，请勾选 人声分离 后重试。");

}  // namespace

AsrThread::AsrThread(QObject *parent, const QVariantMap &record) : JobThread(parent), item(record)
{
    dev_log(QStringLiteral("AsrServer init"));
    // The draft's file paths are fixed here from the record, but whether the folder exists is
    // checked only when a run starts.
    draftdir = records::info::draftdir(item);
    audio_sep_back = QDir(draftdir).absoluteFilePath(draftfiles::audio_sep_back);
    audio_sep_voice = QDir(draftdir).absoluteFilePath(draftfiles::audio_sep_voice);
    audio_path_16k = QDir(draftdir).absoluteFilePath(draftfiles::job_audio_16k);
    cli_path = enginejob::program_path(appglobal.backend, QStringLiteral("vesk_cli"));
}

AsrThread::~AsrThread()
{
    // separate() runs inside this worker but obeys the separator's own stop request. Without
    // asking it first, the wait below could last until the separation is finished.
    if (_SepThread)
        _SepThread->requestStop();
    stopAndWait();
}

std::pair<bool, QString> AsrThread::convert_audio_to_44100(const QString &input_path, const QString &output_path)
{
    // Static, so callers can convert a file without creating either thread.
    return SepThread::convert_audio_to_44100(input_path, output_path);
}

void AsrThread::job()
{
    m_work_dir = enginejob::make_work_dir();
    // Failures _run() expects are reported there and return normally. Only thrown ones arrive
    // here, and they are also written to the error log with a report.
    try {
        _run();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        utool::up_error_log(utool::error_report(text), QStringLiteral("asrthread"));
        dev_log(QStringLiteral("AsrThread出错：") + text);
        _result_error(QStringLiteral("转写时出错:\n") + text);
    }
    // Cleans up after every outcome, success included. After an error this is the second call, as
    // _result_error() has already made one.
    _reload_status();
}

void AsrThread::_run()
{
    _is_runing = true;
    // Comes before anything touches the disk, because the steps below delete and write files in
    // the draft folder.
    if (const QString refusal = enginejob::draft_folder_refusal(draftdir); !refusal.isEmpty())
        return _result_error(refusal);
    if (payload.isEmpty())
        return _result_error(QStringLiteral("缺少参数"));
    audio_file = records::payload::audio_file(payload);
    if (audio_file.isEmpty())
        return _result_error(QStringLiteral("缺少音频文件"));
    const QString asr_model = utils_app.qwen3_asr_model.value_or(QString());
    // Checked before separation and conversion, so a missing model is reported at once and not
    // after minutes of work.
    if (!QFileInfo(asr_model).isFile())
        return _result_error(QStringLiteral("缺少转写模型文件，请前往官网更新到最新版。"));
    QElapsedTimer clock;
    clock.start();

    // Keeps the original path, because separation points audio_file at the voice track. The 16 kHz
    // copy is recorded under this path together with the separate flag, so a copy made from the
    // full sound and one made from the voice track of the same file can be told apart.
    const QString source = audio_file;
    const bool separate = records::payload::audio_sep(payload);
    if (separate) {
        // The separator is made on the first run that needs it and kept for later ones. The direct
        // connection passes its messages on from the thread that emits them, without queuing them
        // for this object's thread.
        if (!_SepThread) {
            auto made = std::make_unique<SepThread>();
            connect(made.get(), &SepThread::run_ing_message, this, &AsrThread::run_ing_message, Qt::DirectConnection);
            // Held only while the pointer is stored. Holding it during separate() would block
            // stop() for the whole separation.
            const QMutexLocker locker(&m_sep_lock);
            _SepThread = std::move(made);
        }
        const SepThread::Tracks tracks = _SepThread->separate(audio_file, audio_sep_back, audio_sep_voice);
        if (!tracks.error.isEmpty())
            return _result_error(tracks.error);
        // The paths that separate() returns replace the requested ones, and recognition goes on
        // with the voice track alone.
        audio_sep_back = tracks.sep_back;
        audio_sep_voice = tracks.sep_voice;
        audio_file = audio_sep_voice;
    }

    const QString language = records::payload::engine_language(payload);
    const QString backend = records::payload::backend(payload);
    const bool srt_state = records::payload::srt_state(payload);
    const bool align_state = records::payload::align_state(payload);
    const QString out_srt_path = records::payload::out_srt_path(payload);
    QString output_txt_path = records::payload::output_txt_path(payload);
    if (output_txt_path.isEmpty())
        output_txt_path = enginejob::work_file(QString(), QStringLiteral("txt"), m_work_dir);

    // The draft's 16 kHz copy is made again only when it was recorded from another source.
    QString conversion_error;
    if (enginejob::needs_making(audio_path_16k, source, separate)) {
        emit run_ing_message(QStringLiteral("正在将音频转换成16000Hkz"));
        // The old copy goes first, so the existence checks below cannot take it for the result of
        // a failed conversion. The source is recorded only after success; otherwise a later run
        // could reuse a copy that was never completed.
        QFile::remove(audio_path_16k);
        if (utool::convert_to_16k_and_get_duration(audio_file, audio_path_16k, &stopFlag(), &conversion_error))
            enginejob::record_source(audio_path_16k, source, separate);
    }
    // A reused copy passes through these checks as well as a new one, so unreadable or zero-length
    // audio never reaches the engine.
    if (QFileInfo::exists(audio_path_16k)) {
        const auto [recognised, duration] = utool::get_wav_duration(audio_path_16k);
        if (!recognised)
            return _result_error(QStringLiteral("无法识别音频格式"));
        if (duration <= 0)
            return _result_error(QStringLiteral("音频时长为0"));
    }
    if (!QFileInfo::exists(audio_path_16k)) {
        // A full disk or a moved source is said as such: trying again would not help.
        const QString cause = failurecause::of(conversion_error, audio_path_16k);
        return _result_error(cause.isEmpty() ? QStringLiteral("转换音频采样率16kHz时失败，请重试。")
                                             : QStringLiteral("转换音频采样率16kHz时失败：") + cause);
    }

    QString message = QStringLiteral("正在加载") + run_title + QStringLiteral("模型");
    // The flag limits the settings lookup to one per object. The slow-start hint is added only
    // while no start time is stored, and storing one here keeps it from showing again. The time is
    // in seconds with a fraction: 1500 ms would be stored as 1.5.
    if (!is_today_start) {
        is_today_start = true;
        if (!is_set(RegWindowSettings.getValue(QString::fromLatin1(settingkeys::asrstarttime)))) {
            RegWindowSettings.setValue(QString::fromLatin1(settingkeys::asrstarttime),
                                       ojson::float_repr(QDateTime::currentMSecsSinceEpoch() / 1000.0));
            message += QStringLiteral("，首次冷启动较慢！");
        }
    }
    emit run_ing_message(message);

    const auto [valid, part] = utool::validate_path_strict(asr_model);
    if (!valid)
        return _result_error(QStringLiteral("模型路径包含特殊字符：") + part + QStringLiteral("，请前往设置中修改模型地址。"));

    QStringList args{QStringLiteral("--task"), QStringLiteral("asr"), QStringLiteral("--family"), QStringLiteral("qwen3_asr"),
                     QStringLiteral("--model"), asr_model, QStringLiteral("--backend"), backend,
                     QStringLiteral("--language"), language, QStringLiteral("--audio"), audio_path_16k,
                     QStringLiteral("--text-out"), output_txt_path};
    // Stays empty for a plain transcript. That emptiness is used again later to choose the
    // finishing message.
    QString words_path;
    if (srt_state || align_state) {
        words_path = enginejob::work_file(QString(), QStringLiteral("json"), m_work_dir);
        // Word times need two more models, one for voice detection and one for alignment, and a
        // JSON file to receive the words. Plain transcripts skip that extra work.
        args << QStringLiteral("--audio-chunk-mode") << QStringLiteral("vad") << QStringLiteral("--session-option")
             << QStringLiteral("qwen3_asr.vad_model_path=") + utils_app.silero_vad_model.value_or(QString()) << QStringLiteral("--session-option")
             << QStringLiteral("qwen3_asr.forced_aligner_model_path=") +
                    utils_app.qwen3_forced_aligner_model.value_or(QString())
             << QStringLiteral("--request-option") << QStringLiteral("qwen3_asr.preserve_punctuation=true")
             << QStringLiteral("--words-out") << words_path;
    }
    dev_log(QStringLiteral("执行的cmd:") + enginejob::command_line_text(cli_path, args));
    // Last chance to leave before the engine is started. A stop here is reported through run_stop,
    // not as an error, and the cleanup comes before the signal.
    if (stopRequested()) {
        _reload_status();
        emit run_stop(kStopped);
        return;
    }
    // A transcript left by an earlier run must not pass for this run's.
    if (QFileInfo::exists(output_txt_path) && !QFile::remove(output_txt_path))
        throw std::runtime_error("cannot replace the transcript " + output_txt_path.toStdString());
    QString start_error;
    auto process = enginejob::start_task(cli_path, args, &start_error);
    if (!process)
        throw std::runtime_error(start_error.toStdString());
    bool announced = false;
    bool finishing = false;
    QStringList output;
    enginejob::read_task(*process, stopFlag(), [&](const QString &line) {
        dev_log(line);
        const auto p = enginejob::parse_progress(line);
        // Keeps the last five lines that are neither progress nor blank, so that task_failure()
        // can quote what the engine said before it failed.
        if (!p && !line.isEmpty()) {
            output << line;
            if (output.size() > 5)
                output.removeFirst();
        }
        if (p && p->total > 0) {
            // Rounded to two decimals for the log, then cut to a whole number for the signals: 1
            // of 3 gives 33.33 and is sent as 33. The test for a total above zero keeps the
            // division valid.
            const double percent = std::nearbyint(double(p->done) / double(p->total) * 100.0 * 100.0) / 100.0;
            emit run_progress(int(percent));
            emit signalBus.taskbarProgress(int(percent));
            dev_log(QStringLiteral("-> 提取到进度: %1/%2 (%3%)").arg(p->done).arg(p->total).arg(percent, 0, 'f', 1));
            if (!announced) {
                announced = true;
                emit run_ing_message(QStringLiteral("正在") + run_title + QStringLiteral("，请稍等··"));
            }
            // exchange() lets the finishing message out once, even if the engine prints its last
            // progress line again.
            if (p->done >= p->total && !std::exchange(finishing, true))
                emit run_ing_message(finishing_text(!words_path.isEmpty()));
        }
        return true;
    });
    emit signalBus.taskbarProgress(100);
    // Must come before task_failure(): an engine killed on request did not exit normally and would
    // be reported as a crash.
    if (stopRequested()) {
        _reload_status();
        emit run_stop(kStopped);
        return;
    }
    if (const QString failure = enginejob::task_failure(*process, output); !failure.isEmpty())
        return _result_error(run_title + QStringLiteral("失败：") + failure);
    dev_log(run_title + QStringLiteral("成功！耗时%1").arg(clock.elapsed() / 1000.0));

    QFile text(output_txt_path);
    if (!text.open(QIODevice::ReadOnly))
        return _result_error(run_title + QStringLiteral("失败，内容为空，请检查音视频是否有内容") + kSepHint);
    // Counts code points, not UTF-16 units, so one character outside the basic plane counts as one
    // and not two. A transcript of a single character, such as a lone full stop, is treated as
    // nothing recognised.
    if (QString::fromUtf8(text.readAll()).toUcs4().size() < 2)
        return _result_error(run_title + QStringLiteral("失败，没有识别到任何内容") + kSepHint);
    // Without SRT mode the transcript itself is the result, and the subtitle steps below are
    // skipped.
    if (!srt_state) {
        emit run_success(output_txt_path);
        return;
    }
    emit run_ing_message(QStringLiteral("正在对齐字幕···"));
    const SrtUtilsTool::Result built =
        utils_srt.get_srt_path(words_path, output_txt_path, out_srt_path, int(records::payload::duanmaxcount(payload)),
                               align_state, records::payload::align_text_file(payload));
    if (!built.ok)
        return _result_error(built.detail);
    // Removed only once the new subtitles are built, so a run that fails earlier leaves this
    // folder as it was.
    utool::delete_dir(QDir(draftdir).absoluteFilePath(draftfiles::success_cut));
    emit run_success(out_srt_path);
}

QString AsrThread::finishing_text(bool word_times)
{
    return word_times ? QStringLiteral("语音识别完成，正在计算每个字的时间轴（长视频需要一两分钟），请稍等··")
                      : QStringLiteral("语音识别完成，正在整理识别文本，请稍等··");
}

void AsrThread::_result_error(const QString &message)
{
    // Stopping can make a step fail, for example a conversion that was cut short. Such a failure
    // is shown as a stop and not as a fault of the audio.
    const QString text = stopRequested() ? QStringLiteral("线程已停止") : message;
    _reload_status();
    emit run_error_message(text);
}

// Called on the worker thread at the end of a run and before error or stop signals, so it must
// tolerate being called twice. The work folder path is not cleared, and the second call asks for
// the same deletion again.
void AsrThread::_reload_status()
{
    if (_SepThread)
        _SepThread->requestStop();
    if (!m_work_dir.isEmpty())
        utool::delete_dir(m_work_dir);
    emit signalBus.taskbarProgress(100);
}

void AsrThread::stop()
{
    if (!_is_runing) {
        // Called on the user-interface thread: the worker's state (its work folder, which a job
        // just starting assigns) is the worker's alone, so only the answer is given.
        emit run_error_message(QStringLiteral("没有任务正在进行"));
        return;
    }
    // Keeps the worker from storing a new separator between the test and the call. The separator
    // has its own stop request, so this thread's request alone would not reach it.
    QMutexLocker locker(&m_sep_lock);
    if (_SepThread)
        _SepThread->stop();
    // The reading loop sees the request within 100 ms and ends the engine in its own thread.
    requestStop();
}
