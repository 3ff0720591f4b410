#pragma once

#include "server/steps/stepcontroller.h"

#include <QString>
#include <QVariantMap>

class AsrThread;

// The transcription step of every page that has it (the transcription editors and the video
// workbench): owns the engine worker, hands it a run's payload only once the previous run's thread
// has ended (its clean-up outlasts its report), and reports the run's texts, progress and one end:
// Done with the result's path, Failed or Stopped with the text to show.
class TranscribeStep final : public StepController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranscribeStep)

public:
    // How long a start waits, without blocking the page, for the previous run's clean-up.
    static constexpr int kPreviousRunWaitMs = 5000;

    TranscribeStep(QObject *parent, const QVariantMap &item);
    ~TranscribeStep() override;

    // The job's name in the worker's texts ("转写字幕", "转写文本", "对齐文稿"), given with each run.
    QString run_title = QStringLiteral("转写");

    // Starts a run of `payload`; false (nothing started) while a run is under way.
    bool start(const QVariantMap &payload);

    AsrThread &asr() const { return *m_asr; }

    // The text a stopped run shows: the worker's, or ours for a run stopped before it reached it.
    static QString stopped_text(const QString &message);

signals:
    void progress(int percent);
    void progress_text(const QString &text);

private:
    AsrThread *m_asr;
    // The worker answers a stop with a failure when no run of its own is under way; that answer,
    // given inside our stop call, is no end of the run (the stop is asked again).
    bool m_asking_stop = false;
};
