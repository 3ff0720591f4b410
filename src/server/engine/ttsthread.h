#pragma once

#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "utils/jobthread.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <utility>

class HttpClient;
class QProcess;
class SepThread;

// Dubs subtitle rows through the engine's local speech server: starts the server for the job,
// prepares the reference clips of the dubbing mode, sends one synthesis request per row and
// stops the server again, whatever the outcome.
class TTSThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTSThread)

public:
    TTSThread(QObject *parent, const QString &draftdir);
    ~TTSThread() override;

    // The job record, set by the caller before start() and left alone until the job has ended.
    QString draftdir;
    QList<srtrow::srt_row> srt_data_list;
    QList<srtrow::srt_row> get_tts_data_list;
    QVariantMap select_voice;
    QVariantMap tts_type;  // the job writes clone_path in mode "clone"
    QVariantMap emo_json;  // the job writes audio for emotion index 1
    QString success_cut_dir;
    QVariantMap _prames;
    bool _is_hebing_audio = true;
    bool _is_dub_yuanwen = false;
    QString video_path;
    // Request fields after the fixed ones, in the order first written. Keys the job itself wrote
    // are removed when the next job starts, so they never leak into it.
    ojson::Value payload = ojson::Value::object();

    std::atomic_bool _is_runing{false};
    QString _tts_name = QStringLiteral("voice");
    QString backend = QStringLiteral("cuda");
    int all_counts = 0;
    QString clone_cut_dir;
    QString emo_cut_dir;
    QString audio_sep_back;
    QString audio_sep_voice;
    QString emo_sep_back;
    QString emo_sep_voice;

    int port = 8088;
    QString server_url;
    int ready_timeout = 60;  // seconds the server may take to answer /health
    ojson::Value server_config;
    std::atomic_bool server_state{false};

    // The progress text while the rows' clips are merged into the track.
    static inline const QString merging_text = QStringLiteral("正在合并配音音频··");

    void stop();
    // Safe from any thread and with no server running.
    void _stop_server();

    // A true *stop ends ffmpeg; the result is then (false, "任务已停止").
    static std::pair<bool, QString> extract_audio_to_wav(const QString &video_path, const QString &output_wav_path,
                                                         int sample_rate = 44100, const std::atomic_bool *stop = nullptr);
    // "indextts2", "audiocpp", "audio.cpp" in any case become the program's own names.
    static QString rewrite_error_text(const QString &message);
    // What a row the speech server refused shows (its mark's tip, its listen button, the run's
    // end): said in Chinese, with the engine's own words kept as the detail.
    static QString row_refusal_text(const QString &engine_words);
    // Lower-case MD5 of the request body: equal texts with another voice or emotion get another clip.
    static QString clip_name(const QByteArray &post_json);

signals:
    void run_error_message(const QString &message);
    void run_ing_message(const QString &message);
    void run_success(const QString &path);
    void run_stop();
    void run_item_success(int row, const QString &path);
    void run_item_error(int row, const QString &message);
    void run_progress(int percent);

private:
    void job() override;
    bool _run();
    bool _load_model();
    bool _start_server_once(QString *failure, bool *refused);
    void _run_post_list();
    bool _merge_clips(const QString &path);
    bool _separate(const QString &source, const QString &back, const QString &voice, QString *voice_out,
                   QString *back_out);
    // The source's sound in the draft's video_audio_path.wav; extracted only when the copy there was
    // recorded from another source, so the separated tracks made from it stay reusable.
    std::pair<bool, QString> _source_sound(const QString &source);
    void _set_payload(const QString &key, const ojson::Value &value);
    void _result_error(const QString &message);
    void _reload_status();

    std::unique_ptr<SepThread> _SepThread;
    QString m_work_dir;
    QStringList m_job_keys;
    QMutex m_lock;  // guards server_process and session between the worker and stop()
    std::unique_ptr<QProcess> server_process;
    std::unique_ptr<HttpClient> session;
};
