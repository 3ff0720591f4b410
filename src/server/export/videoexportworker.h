#pragma once

#include "platform/seam.h"
#include "server/export/dubtimeline.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

class SepThread;

// Turns one export job `videoinfo` into a video file with ffmpeg: silence removal (`is_clip`),
// the dubbed video (`is_dub`) or the subtitle burn-in. The dialog sets the options below before
// each start. Every run ends with exactly one end signal: run_finished, or onstop_bus after a stop.
class VideoExportWorker : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoExportWorker)

public:
    explicit VideoExportWorker(QObject *parent = nullptr, const QVariantMap &videoinfo = {});
    ~VideoExportWorker() override;

    // How a job ended; run() turns it into the end signal.
    struct JobEnd {
        enum Kind { Finished, Failed, Stopped };
        Kind kind = Failed;
        QString text;  // the written file, or the failure text
    };

    QVariantMap videoinfo;
    // Options set by the dialog.
    std::optional<QString> video_path;
    std::optional<QString> out_path;
    QString select_encoder = QStringLiteral("libx264");
    int cq = 23;
    int batch_size = 100;
    double duration = 0;

    // Set by the run and the jobs.
    QString encoder;
    QStringList encoder_args;
    std::optional<QString> ass_path;
    QList<srtrow::srt_row> srt_data_list;
    int all_clips_count = 0;
    std::optional<QString> yuan_video_path;
    std::optional<QString> ass_temp_dir;
    std::optional<QString> audio_sep_back;
    std::optional<QString> audio_sep_voice;
    bool is_sep = false;
    bool not_subtitle = false;
    QString duiqi_typename;
    std::atomic_bool _is_kill{false};
    // Each picture batch decodes the source from its own start; off only to compare with the
    // build that decodes every batch from the beginning.
    bool batch_input_seek = true;
    // Pieces of the silence removal encoded at once.
    int clip_parallel = 0;  // 0: chosen from the processor count
    // Neighbouring pieces of the silence removal one encode takes at most: 0 the default, 1 an
    // encode per piece (the reference the batched encodes are compared with).
    int clip_batch = 0;

    // Clears the stop request, then starts the thread, so a stop asked any time after is kept.
    void start(Priority priority = InheritPriority);
    // The stop request, from the user-interface thread.
    void on_stop();

    // Seconds of a media file by ffprobe; throws ExportFailure ("原视频文件不见了" when missing).
    double get_media_duration(const QString &file_path);
    // Seconds of a WAV file from its header; throws ExportFailure ("配音文件为空" when missing).
    static double get_wave_duration(const QString &file_path);

    // Encoder and arguments for this run from appglobal.video_encoder, select_encoder and cq.
    void _choose_encoder();

    // The jobs.
    JobEnd _save_video_srt();
    JobEnd run_cmd_ffmpeg(const QString &ass_file);
    JobEnd _save_video_clip();
    QVariantMap _save_video_dub();  // {out_path} or {error}
    // The end of the dubbed job from its record.
    JobEnd _dub_end(const QVariantMap &record);

    // ASS parts of the style in videoinfo.
    std::optional<QString> _get_ass_header() const;
    std::optional<QString> _get_global_ass_dialogue_line(const QString &origin_line, const QString &trans_line,
                                                         double start, double end) const;

    // The dubbed video's merges; records as the dubbed job reads them.
    QVariantMap _hebing_audios(const QList<videoexport::DubAudioEntry> &data, double temp_duration);
    QVariantMap _hebing_backaudio(const QList<QStringList> &back_audio_filter_lines, const QString &audio_path,
                                  double temp_duration);
    // Each batch: {filter_path, duration, seek}; `ass_file` empty for no subtitles.
    QVariantMap _hebing_videos(const QVariantList &filter_script_paths, const QString &audio_path,
                               const QString &ass_file);

signals:
    void run_progress(int percent);
    void run_message(const QString &text);
    void run_finished(bool success, const QString &text);
    void onstop_bus();
    // Something the user should know after the export, such as rows left out.
    void run_notice(const QString &text);

protected:
    void run() override;

private:
    JobEnd _run_job();
    QVariantMap _merge_failure(const QString &message, const QString &code, const QString &label);
    // A new file name "<prefix><time>.<ext>" in `dir` (the job's work folder when empty).
    QString _work_file(const QString &prefix, const QString &ext, const QString &dir = {}) const;
    void _report_percent(double position, double total, int &last, const QString &prefix, bool progress);

    QString m_work_dir;  // the running job's own folder in utils_app.temppath
    QMutex m_sep_lock;
    std::unique_ptr<SepThread> _SepThread;
};

// Creates the dialog's export worker; tests install one that makes a scripted worker.
class ExportWorkerFactory {
public:
    virtual ~ExportWorkerFactory() = default;
    virtual std::unique_ptr<VideoExportWorker> create(const QVariantMap &videoinfo) = 0;
};
ExportWorkerFactory &exportWorkerFactory();
using ScopedExportWorkerFactory = ScopedSeam<ExportWorkerFactory>;
