// The dubbing job's request loop: one synthesis request per row, the row's clip, the merged track.
#include "server/engine/ttsthread.h"

#include "bus/signalbus.h"
#include "config/devlog.h"
#include "server/engine/clipjoin.h"
#include "server/engine/enginejob.h"
#include "server/engine/refaudio.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/media/soundfile.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"
#include "utils/web/httpclient.h"
#include "utils/web/localserver.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A synthesis request may take long for a long row, but never for ever.
constexpr int kConnectTimeout = 10;
constexpr int kStallTimeout = 120;
constexpr int kTotalTimeout = 600;

struct RequestFailure : std::runtime_error {
    RequestFailure(const QString &text, bool no_connection)
        : std::runtime_error(text.toStdString()), no_connection(no_connection)
    {
    }
    bool no_connection;
};

}  // namespace

QString TTSThread::rewrite_error_text(const QString &message)
{
    static const QRegularExpression pattern(QStringLiteral("indextts2|audiocpp|audio\\.cpp"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QHash<QString, QString> replacement_map{{QStringLiteral("indextts2"), QStringLiteral("vivivud")},
                                                         {QStringLiteral("audiocpp"), QStringLiteral("veskaudio")},
                                                         {QStringLiteral("audio.cpp"), QStringLiteral("vesk.audio")}};
    QString out;
    qsizetype last = 0;
    for (auto it = pattern.globalMatch(message); it.hasNext();) {
        const auto m = it.next();
        out += message.mid(last, m.capturedStart() - last);
        out += replacement_map.value(m.captured().toLower(), m.captured());
        last = m.capturedEnd();
    }
    return out + message.mid(last);
}

QString TTSThread::row_refusal_text(const QString &engine_words)
{
    return QStringLiteral("配音引擎无法为这一行生成语音（引擎提示：%1）").arg(engine_words.trimmed());
}

QString TTSThread::clip_name(const QByteArray &post_json)
{
    return utool::get_md5(QString::fromUtf8(post_json)) + QStringLiteral(".wav");
}

void TTSThread::_run_post_list()
{
    emit run_ing_message(QStringLiteral("正在配音··"));
    {
        QMutexLocker locker(&m_lock);
        session = std::make_unique<HttpClient>();
        if (stopRequested())
            session->abort();
    }
    const QString label = _is_dub_yuanwen ? QStringLiteral("原文字幕") : QStringLiteral("译文字幕");
    bool tts_success = true;
    QString tts_result_message;
    int refused_rows = 0;
    const QList<srtrow::srt_row> rows = get_tts_data_list;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const srtrow::srt_row &item = rows[i];
        if (stopRequested()) {
            emit run_stop();
            return;
        }
        const QString text = _is_dub_yuanwen ? item.text : item.translation.value_or(QString());
        if (text.isEmpty()) {
            _result_error(QStringLiteral("[") + label + QStringLiteral("] 内容为空,无法完成配音。"));
            return;
        }
        const QString reference = QDir(_tts_name == records::tts_type::modes::clone ? clone_cut_dir : emo_cut_dir)
                                      .absoluteFilePath(QString::number(i) + QStringLiteral(".wav"));
        // A row that starts after the end of the recording was cut to an empty reference: nothing to
        // take a voice from, so the row is refused on its own instead of being dubbed from silence.
        const auto emptyReference = [&reference] {
            const SoundFile clip(reference);
            return clip && clip.info().frames == 0;
        };
        const auto refuseRow = [&](const QString &reason) {
            if (item.row >= 0 && item.row < srt_data_list.size())
                srt_data_list[item.row].successpath = QString();
            ++refused_rows;
            emit run_item_error(item.row, reason);
        };
        if (_tts_name == records::tts_type::modes::voice) {
            const qint64 index = records::emo_json::index(emo_json);
            if ((index == records::emo_json::from_source_audio || index == records::emo_json::from_reference)
                && !payload.value(QStringLiteral("audio")).toString().isEmpty()) {
                if (!QFileInfo::exists(reference)) {
                    _result_error(text + QStringLiteral(" 配音失败，情感参考音频不存在，请检查情感参考音频是否和导入的字幕是对应的。"));
                    return;
                }
                if (emptyReference()) {
                    refuseRow(QStringLiteral("配音失败，字幕时间超出了情感参考音频的时长"));
                    continue;
                }
                _set_payload(QStringLiteral("audio"), reference);
            }
        } else if (_tts_name == records::tts_type::modes::clone) {
            if (!QFileInfo::exists(reference)) {
                _result_error(text + QStringLiteral(" 配音失败，原克隆音频不存在，请检查克隆音频是否和导入的字幕是对应的。"));
                return;
            }
            if (emptyReference()) {
                refuseRow(QStringLiteral("配音失败，字幕时间超出了原克隆音频的时长"));
                continue;
            }
            _set_payload(QStringLiteral("voice_ref"), reference);
        } else if (_tts_name == records::tts_type::modes::roles) {
            const QString voice = item.voices.value(QStringLiteral("wavpath16k")).toString();
            if (voice.isEmpty()) {
                _result_error(QStringLiteral("请为 ") + text + QStringLiteral(" 选择音色"));
                return;
            }
            // Each row's voice is the whole request: nothing else of the job reaches the server.
            payload = ojson::Value::object({{"voice_ref", voice}});
            m_job_keys = QStringList{QStringLiteral("voice_ref")};
        }
        try {
            ojson::Value body = ojson::Value::object(
                {{"model", "index_tts2"}, {"response_format", "wav"}, {"input", text + QStringLiteral(" ...")}});
            for (const auto &[key, value] : payload.members())
                body.insert(key, value);
            const QByteArray post_json = ojson::dumps(body, true);
            dev_log(QStringLiteral("请求参数：") + QString::fromUtf8(post_json));
            if (stopRequested()) {
                emit run_stop();
                return;
            }
            HttpRequest req = HttpClient::jsonPost(server_url + QStringLiteral("/v1/audio/speech"), post_json);
            req.connectTimeout = kConnectTimeout;
            req.stallTimeout = kStallTimeout;
            req.totalTimeout = kTotalTimeout;
            req.acceptEncoding = false;
            const HttpResponse res = session->perform(req);
            if (stopRequested()) {
                emit run_stop();
                return;
            }
            if (!res.ok) {
                bool server_gone = false;
                {
                    QMutexLocker locker(&m_lock);
                    server_gone = !localserver::child_alive(server_process.get());
                }
                throw RequestFailure(res.error, server_gone || res.failure == HttpFailure::Connect);
            }
            const QString clip = QDir(success_cut_dir).absoluteFilePath(clip_name(post_json));
            if (item.row < 0 || item.row >= srt_data_list.size())
                throw std::runtime_error("row " + std::to_string(item.row) + " is not in srt_data_list");
            if (res.status == 200 && !res.body.isEmpty()) {
                const double progress = std::nearbyint(double(item.row + 1) / double(all_counts) * 100.0 * 100.0) / 100.0;
                dev_log(QStringLiteral("正在生成配音进度: %1%").arg(progress));
                emit signalBus.taskbarProgress(int(progress));
                emit run_progress(int(progress));
                QString error;
                if (!utool::save_file_atomically(clip, res.body, &error))
                    throw std::runtime_error(error.toStdString());
                srt_data_list[item.row].successpath = clip;
                emit run_item_success(item.row, clip);
                continue;
            }
            const QString answer = QString::fromUtf8(res.body);
            dev_log(QStringLiteral("请重试或联系客服") + answer);
            utool::up_error_log(QStringLiteral("_run_post_list第%1行出错，原因：").arg(i) + answer,
                                QStringLiteral("_run_post_list"));
            QString message = QStringLiteral("配音服务没有返回音频");
            if (res.status != 200) {
                // A refusal the server cannot explain in JSON is a failure of the job, not of the row.
                const auto parsed = ojson::loads(res.body);
                if (!parsed)
                    throw std::runtime_error("the speech server answered " + std::to_string(res.status) +
                                             " without JSON: " + enginejob::tail(answer, 100).toStdString());
                QString engine_words = parsed->isObject()
                                           ? parsed->value(QStringLiteral("error")).value(QStringLiteral("message")).toString()
                                           : QString();
                if (engine_words.isEmpty())
                    engine_words = answer;
                message = row_refusal_text(rewrite_error_text(engine_words));
            }
            // The row's earlier clip belongs to an earlier text or voice: it must not be merged.
            srt_data_list[item.row].successpath = QString();
            ++refused_rows;
            emit run_item_error(item.row, message);
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            tts_success = false;
            tts_result_message = QStringLiteral("请重试或联系客服");
            utool::up_error_log(utool::error_report(error), QStringLiteral("ttsthread_run_post_list"));
            dev_log(QStringLiteral("TTS HTTP 出错：") + error);
            if (stopRequested())
                emit run_stop();
            if (const auto *failure = dynamic_cast<const RequestFailure *>(&e); failure && failure->no_connection)
                tts_result_message = QStringLiteral("配音服务未启动，请重试或联系客服。");
            break;
        }
    }
    emit signalBus.taskbarProgress(100);
    if (_is_hebing_audio && tts_success && !srt_data_list.isEmpty()) {
        // A merged track with refused rows or without any clip would be reported as a finished dub.
        if (refused_rows > 0) {
            tts_success = false;
            tts_result_message = QStringLiteral("有 %1 行配音失败，未生成合并音频").arg(refused_rows);
        } else {
            const QString merged = QDir(draftdir).absoluteFilePath(
                utool::get_md5(ojson::float_repr(QDateTime::currentMSecsSinceEpoch() / 1000.0)) +
                QStringLiteral(".wav"));
            // Every row reads 100 % by now: the merge, which takes a while on a long track, says so.
            emit run_ing_message(merging_text);
            if (_merge_clips(merged)) {
                emit run_success(merged);
            } else {
                tts_success = false;
                tts_result_message = QStringLiteral("没有可合并的配音音频");
            }
        }
    }
    _is_runing = false;
    get_tts_data_list.clear();
    {
        QMutexLocker locker(&m_lock);
        session.reset();
    }
    if (!tts_success)
        emit run_error_message(tts_result_message);
}

bool TTSThread::_merge_clips(const QString &path)
{
    QStringList clips;
    for (qsizetype i = 0; i < srt_data_list.size(); ++i) {
        const QString clip = srt_data_list[i].successpath.value_or(QString());
        dev_log(QStringLiteral("[%1] : ").arg(i) + clip);
        if (clip.isEmpty() || !refaudio::sound_format(clip)) {
            dev_log(QStringLiteral("警告：第%1未找到音频文件 ").arg(i) + clip);
            continue;
        }
        clips << clip;
    }
    if (clips.isEmpty())
        return false;
    clipjoin::join_wav(clips, path);
    return true;
}
