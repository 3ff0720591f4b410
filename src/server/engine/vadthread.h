#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Runs the engine's "vad" task on a draft's 16 kHz audio and reports the segments file.
class VadThread final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VadThread)

public:
    explicit VadThread(QObject *parent);
    ~VadThread() override;

    QString audio_path_16k;
    QString video_path;
    QString video_clip_json;
    std::atomic_bool _is_killed{false};

    // Ends the engine of the running detection; the run ends it within 100 ms in its own thread.
    void stop();

signals:
    void run_done(bool ok, const QString &value);

protected:
    void run() override;

private:
    void _run();
};
