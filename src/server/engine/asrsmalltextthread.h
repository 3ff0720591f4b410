#pragma once

#include "utils/jobthread.h"

#include <QString>

// Recognises the words of one short voice sample and hands back the text itself.
class AsrSmallTextThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AsrSmallTextThread)

public:
    explicit AsrSmallTextThread(QObject *parent = nullptr);
    ~AsrSmallTextThread() override;

    QString audio_path;
    QString audio_path_16k;  // optional: a 16 kHz mono WAV to use as it is
    QString language;        // optional; empty lets the engine decide
    QString temp_text_path;

    // Ends the run's engine process too; the run then reports (false, "任务已停止").
    void stop();

signals:
    void run_done(bool ok, const QString &value);

private:
    void job() override;
    void _run(const QString &work_dir);
};
