#pragma once

#include "formats/srtparser.h"
#include "utils/jobthread.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <utility>

class SepThread;

// Turns the audio of one draft into a transcript and, in SRT mode, a timed SRT file.
class AsrThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AsrThread)

public:
    AsrThread(QObject *parent, const QVariantMap &item);
    ~AsrThread() override;

    // Shown once the engine has read the last chunk: it still works on for a while (a long video's
    // word timing takes a minute or more) with nothing left to count.
    static QString finishing_text(bool word_times);

    QVariantMap payload;
    QVariantMap item;
    QString draftdir;
    QString audio_sep_back;
    QString audio_sep_voice;
    QString audio_path_16k;
    QString audio_file;
    QString run_title = QStringLiteral("转写");
    std::atomic_bool _is_runing{false};
    bool is_today_start = false;
    QString cli_path;

    void stop();
    static std::pair<bool, QString> convert_audio_to_44100(const QString &input_path, const QString &output_path);

signals:
    void run_error_message(const QString &message);
    void run_ing_message(const QString &message);
    void run_success(const QString &path);
    // Just before a subtitle run's run_success: the cues it wrote to its file.
    void run_cues(const QList<srtparser::SrtCue> &cues);
    void run_stop(const QString &message);
    void run_progress(int percent);

private:
    void job() override;
    void _run();
    void _result_error(const QString &message);
    void _reload_status();
    std::unique_ptr<SepThread> _SepThread;
    QMutex m_sep_lock;  // guards _SepThread between the worker, which makes it, and stop()
    // The worker's own: stop() on the user-interface thread never touches it.
    QString m_work_dir;
};
