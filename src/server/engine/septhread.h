#pragma once

#include "utils/jobthread.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <utility>

// Splits a file's sound into a voice track and a background track with the engine's "sep" task,
// in 60 s pieces on a pool of engine processes. Used synchronously through run_sep().
class SepThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SepThread)

public:
    explicit SepThread(QObject *parent = nullptr);
    ~SepThread() override;

    QString audio_file;
    QString sep_back;
    QString sep_voice;
    std::atomic_bool _is_runing{false};
    QString cli_path;

    // sep_res: {error} or {success, sep_back, sep_voice}.
    QVariantMap run_sep();

    // The tracks of a separation, or the text of its failure.
    struct Tracks {
        QString error;  // empty when the tracks were made or are reused
        QString sep_back;
        QString sep_voice;
    };
    // run_sep() for a job that separates in its own thread (transcription, dubbing): source and the two
    // targets become audio_file, sep_back and sep_voice, and a success text goes out as run_ing_message.
    Tracks separate(const QString &source, const QString &back, const QString &voice);
    void stop();
    // A true *stop ends ffmpeg and the conversion fails.
    static std::pair<bool, QString> convert_audio_to_44100(const QString &input_path, const QString &output_path,
                                                           const std::atomic_bool *stop = nullptr);
    static int pool_size(const QString &backend, int gpusize);

signals:
    void run_error_message(const QString &message);
    void run_ing_message(const QString &message);
    void run_success(const QString &sep_back, const QString &sep_voice);
    void run_stop(const QString &message);
    void run_progress(int percent);

private:
    void job() override;
    struct PieceResult {
        int index;
        bool ok;
        QString voice;
        QString back;
        QString message;
        bool raised = false;  // the piece failed by an error, not by a missing output
    };
    void _begin_job();
    QVariantMap _separate();
    PieceResult process_single_chunk(int index, const QString &piece, const QString &out_root);
    void _result_error(const QString &message);
    void _reload_status();
    QString m_work_dir;
};
