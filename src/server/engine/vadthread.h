#pragma once

#include "utils/jobthread.h"

#include <QString>

// Runs the engine's "vad" task on a draft's 16 kHz audio and reports the segments file.
class VadThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VadThread)

public:
    explicit VadThread(QObject *parent);
    ~VadThread() override;

    QString audio_path_16k;
    QString video_path;
    QString video_clip_json;

    // Ends the engine of the running detection; the run ends it within 100 ms in its own thread.
    void stop();

signals:
    void run_done(bool ok, const QString &value);

private:
    void job() override;
    void _run();
};
