#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Recognises the words of one short voice sample and hands back the text itself.
class AsrSmallTextThread final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AsrSmallTextThread)

public:
    explicit AsrSmallTextThread(QObject *parent = nullptr);
    ~AsrSmallTextThread() override;

    QString audio_path;
    QString audio_path_16k;  // optional: a 16 kHz mono WAV to use as it is
    QString language;        // optional; empty lets the engine decide
    QString temp_text_path;
    std::atomic_bool _is_killed{false};

    // Ends the run's engine process too; the run then reports (false, "任务已停止").
    void stop();

signals:
    void run_done(bool ok, const QString &value);

protected:
    void run() override;

private:
    void _run(const QString &work_dir);
};
