/*
 * Prepares and runs a dubbing job against a local speech server. job calls _run, turns exceptions
 * into an error message, and afterwards stops the server and deletes the work folder. _run loads
 * the model if no server is up, then fills the shared payload according to the dubbing mode: a
 * stored voice with optional emotion control, a clone of the source's sound, or roles. Source
 * sound passes through extraction, optional separation and cutting into one clip per row before
 * the row requests begin. stop comes from another thread, so the HTTP session is only touched
 * under m_lock.
 */
#include "server/engine/ttsthread.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "server/engine/enginejobsource.h"
#include "server/engine/refaudio.h"
#include "server/engine/septhread.h"
#include "config/failureguard.h"
#include "utils/media/childprocess.h"
#include "utils/media/ffmpegoutput.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/web/httpclient.h"
#include "utils/media/mediautil.h"
#include "utils/media/utils_app.h"
#include "utils/records/draftfiles.h"
#include "utils/records/emojson.h"
#include "utils/records/payload.h"
#include "utils/records/ttstype.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <stdexcept>

namespace {

QString draft_file(const QString &draftdir, const QString &name)
{
    return QDir(draftdir).absoluteFilePath(name);
}

// A required value of a caller's record; its absence is an unexpected failure of the job. The
// value goes into the request as it is stored, so a weight of 1 stays 1 and not 1.0.
QVariant required(const QVariantMap &record, const char *record_name, const QString &key)
{
    // Looks for the key itself, so an entry that is present but holds an empty value is passed on
    // and does not throw.
    const auto it = record.constFind(key);
    if (it == record.constEnd())
        throw std::runtime_error(std::string(record_name) + " has no '" + key.toStdString() + "'");
    return *it;
}

ojson::Value json_of(const QVariant &v)
{
    return ojson::Value::fromVariant(v);
}

}  // namespace

TTSThread::TTSThread(QObject *parent, const QString &draft) : JobThread(parent), draftdir(draft)
{
    dev_log(QStringLiteral("TTSServer init"));
    clone_cut_dir = draft_file(draftdir, draftfiles::clone_cut);
    emo_cut_dir = draft_file(draftdir, draftfiles::emo_cut);
    audio_sep_back = draft_file(draftdir, draftfiles::audio_sep_back);
    audio_sep_voice = draft_file(draftdir, draftfiles::audio_sep_voice);
    emo_sep_back = draft_file(draftdir, draftfiles::emo_sep_back);
    emo_sep_voice = draft_file(draftdir, draftfiles::emo_sep_voice);
    // Uses the same port as server_config below; the two must stay in step, or requests would go
    // to a port the server does not listen on.
    server_url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // _run replaces the backend with the job's own before it loads the model.
    server_config = ojson::Value::object(
        {{"host", "127.0.0.1"},
         {"port", port},
         {"backend", "cuda"},
         {"models", ojson::Value::array({ojson::Value::object({{"id", "index_tts2"},
                                                               {"type", "tts"},
                                                               {"family", "index_tts2"},
                                                               {"path", utils_app.index_tts2model.value_or(QString())}})})}});
}

TTSThread::~TTSThread()
{
    // The order matters: the flag is set first, then the session is aborted and the server
    // stopped, so a request in progress is broken off before stopAndWait waits for the job.
    requestStop();
    {
        QMutexLocker locker(&m_lock);
        if (session)
            session->abort();
    }
    _stop_server();
    stopAndWait();
}

void TTSThread::stop()
{
    // With no job running, the caller still gets its run_stop signal, at once.
    if (!_is_runing) {
        emit run_stop();
        return;
    }
    // The separation watches its own stop flag, not this thread's, so it has to be told
    // separately.
    if (_SepThread)
        _SepThread->stop();
    requestStop();
    emit signalBus.taskbarProgress(100);
    QMutexLocker locker(&m_lock);
    if (session)
        session->abort();
}

void TTSThread::_reload_status()
{
    if (_SepThread)
        _SepThread->stop();
    _is_runing = false;
}

void TTSThread::_result_error(const QString &message)
{
    _reload_status();
    emit run_error_message(message);
}

// Remembers the key so that the next _run can take it out again. Without that, an emotion setting
// or voice of one job would still be sent by a later job in another mode.
void TTSThread::_set_payload(const QString &key, const ojson::Value &value)
{
    payload.insert(key, value);
    if (!m_job_keys.contains(key))
        m_job_keys << key;
}

void TTSThread::job()
{
    try {
        _run();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        const QString report = utool::error_report(text);
        dev_log(report);
        utool::up_error_log(report, QStringLiteral("TTSThread_run"));
        _result_error(QStringLiteral("预处理数据时失败：\n") + text);
    }
    // Reached after a normal end, a refusal and a caught exception alike.
    _stop_server();
    if (!m_work_dir.isEmpty())
        utool::delete_dir(m_work_dir);
    m_work_dir.clear();
}

// source and voice_out may be the same string, as in _run: the output is written only after the
// separation is finished. On failure the outputs stay unchanged and the error has already been
// reported.
bool TTSThread::_separate(const QString &source, const QString &back, const QString &voice, QString *voice_out,
                          QString *back_out)
{
    if (!_SepThread) {
        _SepThread = std::make_unique<SepThread>();
        // A direct connection forwards the text at once in the job's thread, without waiting for
        // an event loop. Errors are not connected; they come back in Tracks::error.
        connect(_SepThread.get(), &SepThread::run_ing_message, this, &TTSThread::run_ing_message, Qt::DirectConnection);
    }
    const SepThread::Tracks tracks = _SepThread->separate(source, back, voice);
    if (!tracks.error.isEmpty()) {
        _result_error(tracks.error);
        return false;
    }
    *voice_out = tracks.sep_voice;
    if (back_out)
        *back_out = tracks.sep_back;
    return true;
}

bool TTSThread::_run()
{
    _is_runing = true;
    for (const QString &key : std::as_const(m_job_keys))
        payload.remove(key);
    m_job_keys.clear();
    m_work_dir = enginejob::make_work_dir();
    if (m_work_dir.isEmpty())
        throw std::runtime_error("cannot create the work folder below the engine's temporary folder");
    dev_log(QStringLiteral("正在生成配音：") + QString::fromUtf8(ojson::dumps(payload, false)));
    if (const QString refusal = enginejob::draft_folder_refusal(draftdir); !refusal.isEmpty()) {
        _result_error(refusal);
        return false;
    }
    if (get_tts_data_list.isEmpty()) {
        _result_error(QStringLiteral("没有可配音的内容"));
        return false;
    }
    // A folder set by the caller is kept; the draft's own is only the default.
    if (success_cut_dir.isEmpty())
        success_cut_dir = draft_file(draftdir, draftfiles::success_cut);
    QDir().mkpath(success_cut_dir);
    backend = records::payload::backend(payload);
    all_counts = int(srt_data_list.size());
    // A server that is already up keeps its loaded model. Otherwise the backend must be put into
    // the configuration before the model is loaded.
    if (!server_state) {
        server_config.insert(QStringLiteral("backend"), backend);
        emit run_ing_message(QStringLiteral("正在加载配音模型··"));
        if (!_load_model())
            return false;
    }
    emit run_ing_message(QStringLiteral("正在配音··"));
    const bool audio_sep = _prames.value(QStringLiteral("audio_sep")).toBool();
    _tts_name = records::tts_type::name(tts_type);

    namespace emo = records::emo_json;
    if (_tts_name == records::tts_type::modes::voice) {
        _set_payload(QStringLiteral("voice_ref"),
                     json_of(required(select_voice, "select_voice", QStringLiteral("wavpath16k"))));
        const qint64 index = emo::index(emo_json);
        if (index == emo::from_source_audio) {
            // The sound taken from the video is stored as the emotion audio, so from here on it
            // follows the same path as an uploaded sample.
            const auto [ok, result] = _source_sound(video_path);
            if (!ok) {
                _result_error(result);
                return false;
            }
            emo_json.insert(emo::keys::audio, result);
        } else if (index != emo::from_reference && index != emo::from_text) {
            // An unknown index is only logged, and dubbing goes on with the voice reference alone.
            dev_log(QStringLiteral("没有匹配到的情感参考处理方式"));
        }
        if (index == emo::from_source_audio || index == emo::from_reference) {
            emit run_ing_message(QStringLiteral("正在预处理情感控制音频"));
            QString source = emo::audio(emo_json);
            if (source.isEmpty()) {
                _result_error(QStringLiteral("没有上传情感控制音频文件"));
                return false;
            }
            dev_log(QStringLiteral("情感控制音频文件:") + source);
            if (audio_sep) {
                emit run_ing_message(QStringLiteral("正在分离 情感控制音频 的人声"));
                const bool from_video = index == emo::from_source_audio;
                // Tracks of the video's sound share their files with the clone mode, so a
                // separation made in one mode can be reused in the other. An uploaded emotion
                // sample has its own pair and does not overwrite them.
                if (!_separate(source, from_video ? audio_sep_back : emo_sep_back,
                               from_video ? audio_sep_voice : emo_sep_voice, &source, nullptr))
                    return false;
            }
            dev_log(QStringLiteral("情感控制音频分离后的文件:") + source);
            // Clip k belongs to row k of get_tts_data_list, so the list must keep its order until
            // the requests are made. A stop also makes this call return false.
            if (!refaudio::crop_and_resample(get_tts_data_list, source, emo_cut_dir, 16000, &stopFlag())) {
                _result_error(QStringLiteral("情感控制音频预处理失败"));
                return false;
            }
            // Replaced by each row's own clip in the request loop.
            _set_payload(QStringLiteral("audio"), QStringLiteral("emo_cut"));
            _set_payload(QStringLiteral("emotion_alpha"), json_of(required(emo_json, "emo_json", emo::keys::emotion_alpha)));
        } else if (index == emo::from_text) {
            // Here the emotion comes from a text, so no audio is separated or cut.
            _set_payload(QStringLiteral("use_emotion_text"), true);
            _set_payload(QStringLiteral("emotion_text"), json_of(required(emo_json, "emo_json", emo::keys::emotion_text)));
            _set_payload(QStringLiteral("emotion_alpha"), json_of(required(emo_json, "emo_json", emo::keys::emotion_alpha)));
        }
    } else if (_tts_name == records::tts_type::modes::clone) {
        // The dubbing pages have no video: their uploaded voice sample is the clone source.
        const auto [ok, result] =
            _source_sound(video_path.isEmpty() ? records::tts_type::clone_path(tts_type) : video_path);
        if (!ok) {
            _result_error(result);
            return false;
        }
        QString source = result;
        // Points the record at the draft's own copy. A later job without a video then passes that
        // copy to _source_sound, which recognises it and does not extract it onto itself.
        tts_type.insert(records::tts_type::keys::clone_path, source);
        dev_log(QStringLiteral("原声克隆音频文件:") + source);
        if (audio_sep) {
            emit run_ing_message(QStringLiteral("正在分离 原声克隆音频 的人声"));
            QString back;
            // source is replaced by the voice track, so the clips below are cut without the
            // background.
            if (!_separate(source, audio_sep_back, audio_sep_voice, &source, &back))
                return false;
            audio_sep_back = back;
            audio_sep_voice = source;
        }
        dev_log(QStringLiteral("原声克隆音频分离后的文件:") + source);
        emit run_ing_message(QStringLiteral("正在预处理原声克隆音频"));
        if (!refaudio::crop_and_resample(get_tts_data_list, source, clone_cut_dir, 16000, &stopFlag())) {
            _result_error(QStringLiteral("原声克隆预处理失败"));
            return false;
        }
    } else if (_tts_name != records::tts_type::modes::roles) {
        _result_error(QStringLiteral("不支持的配音方式"));
        return false;
    }
    dev_log(QStringLiteral("配音参数：") + QString::fromUtf8(ojson::dumps(payload, false)));
    // The payload must be complete at this point, because the row requests are built on it.
    _run_post_list();
    return true;
}

// Returns the draft's copy of the sound, making it only when needed. Paths are compared in
// canonical form, so links and relative spellings of the copy still match; testing that the copy
// exists first keeps two missing files, both with an empty canonical path, from counting as equal.
std::pair<bool, QString> TTSThread::_source_sound(const QString &source)
{
    const QString target = draft_file(draftdir, draftfiles::video_audio_path);
    const QFileInfo copy(target);
    // A clone sample that names this copy (as an earlier job left it in tts_type) is the copy itself.
    if (copy.isFile() && QFileInfo(source).canonicalFilePath() == copy.canonicalFilePath())
        return {true, target};
    // An empty source must not reach needs_making, which keeps an existing file when its source is
    // gone and would let an old copy pass for this job. It goes on to the extraction instead,
    // which refuses it.
    if (!source.isEmpty() && !enginejob::needs_making(target, source, false))
        return {true, target};
    auto made = extract_audio_to_wav(source, target, 44100, &stopFlag());
    // The source is recorded only after success, so a failed extraction does not mark the target
    // as made from it.
    if (made.first)
        enginejob::record_source(target, source, false);
    return made;
}

// Writes a mono 16-bit WAV at the given rate. The second value is the output path on success and
// otherwise a text that _run shows to the user.
std::pair<bool, QString> TTSThread::extract_audio_to_wav(const QString &video_path, const QString &output_wav_path,
                                                         int sample_rate, const std::atomic_bool *stop)
{
    if (video_path.isEmpty()) {
        dev_log(QStringLiteral("提取失败: 没有输入文件"));
        return {false, QStringLiteral("没有输入文件")};
    }
    const utool::ChildRun run = utool::run_ffmpeg_child(
        utool::ffmpeg_tool(QStringLiteral("ffmpeg")),
        {QStringLiteral("-y"), QStringLiteral("-i"), QFileInfo(video_path).absoluteFilePath(), QStringLiteral("-vn"),
         QStringLiteral("-acodec"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"), QString::number(sample_rate),
         QStringLiteral("-ac"), QStringLiteral("1"), QFileInfo(output_wav_path).absoluteFilePath()},
        -1, stop);
    // Tested before the general failure, so a stop is reported as one and not with ffmpeg's error
    // text.
    if (run.status == utool::ChildRun::Stopped) {
        dev_log(QStringLiteral("提取失败: ") + run.failure);
        return {false, QStringLiteral("任务已停止")};
    }
    if (run.ok()) {
        dev_log(QStringLiteral("成功提取音频至：") + output_wav_path);
        // A successful exit is not enough: the file must exist too, otherwise the message points
        // to a video without a sound track.
        if (QFileInfo::exists(output_wav_path))
            return {true, output_wav_path};
        return {false, QStringLiteral("分离音频写入失败，请检查视频是否存在音轨")};
    }
    const QString err = run.error_text();
    dev_log(QStringLiteral("提取失败: ") + err);
    return {false, err};
}
