#pragma once

#include "formats/srtparser.h"
#include "server/steps/stepcontroller.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

class AsrThread;

// The transcription step of every page that has it (the transcription editors and the video
// workbench): owns the engine worker, hands it a run's payload only once the previous run's thread
// has ended (its clean-up outlasts its report), and reports the run's texts, progress and one end:
// Done with the result's path, Failed or Stopped with the text to show. A subtitle run writes its
// result aside and the step keeps it in the page's file, so a failed run costs the earlier one.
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

    // Where a run's result is kept: the run writes the payload's `out_srt_path` (a text run its
    // `output_txt_path`), and a finished run moves that file over `file` (the page's own file).
    // `before_replace` runs just before, so the page lets go of writes still queued for the files
    // it replaces. `failure_text` is the end of a run whose result is not kept (by default the
    // subtitle pages' kResultNotSavedText).
    struct Keep {
        QString file;
        std::function<void()> before_replace;
        QString failure_text;
    };

    // Starts a run of `payload`; false (nothing started) while a run is under way. With `keep`,
    // the run is Done with `keep.file` once the result is in it, and Failed with
    // `keep.failure_text` when the run reports no result or its file cannot be kept.
    bool start(const QVariantMap &payload, Keep keep = {});

    static inline const QString kResultNotSavedText = QStringLiteral("字幕保存失败。");

    AsrThread &asr() const { return *m_asr; }

    // The cues a subtitle run wrote, as its file holds them; set when the run is Done, empty for
    // a text run. The pages show them instead of reading the file back.
    const QList<srtparser::SrtCue> &result_cues() const { return m_cues; }

    // The text a stopped run shows: the worker's, or ours for a run stopped before it reached it.
    static QString stopped_text(const QString &message);

signals:
    void progress(int percent);
    void progress_text(const QString &text);

private:
    void _finish_with(const QString &path);

    AsrThread *m_asr;
    // The current run's result file as the worker writes it, and where it is kept.
    QString m_written;
    Keep m_keep;
    QList<srtparser::SrtCue> m_cues;
    // The worker answers a stop with a failure when no run of its own is under way; that answer,
    // given inside our stop call, is no end of the run (the stop is asked again).
    bool m_asking_stop = false;
};
