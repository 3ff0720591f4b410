#pragma once

#include "formats/srtrow.h"
#include "json/orderedjson.h"
#include "server/steps/stepcontroller.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class RowReportBatch;
class TTSThread;

// What a dubbing run needs, as copies taken when the user starts it: the worker never reads an
// editor's own records while it runs.
struct DubRunInputs {
    ojson::Value select_voice;
    ojson::Value tts_type;
    ojson::Value emo_json;
    QString success_cut_dir;
    QList<srtrow::srt_row> srt_data_list;
    QList<srtrow::srt_row> to_dub;
    bool merge = true;
    QVariantMap prames;
    // The video pages: the source the clone and separation read, and whether the text is spoken.
    QString video_path;
    bool dub_source = false;
    // Request fields the page adds ({select_backend: ...}).
    QVariantMap payload;

    // The inputs every editor gives: its voice, mode, emotion and segment records.
    static DubRunInputs of(const ojson::Value &select_voice, const ojson::Value &tts_type, const ojson::Value &emo_json,
                           const QString &success_cut_dir, const QList<srtrow::srt_row> &srt_data_list,
                           const QList<srtrow::srt_row> &to_dub, bool merge);
};

// A page that shows a dubbing run; DubRunStep::bind connects its hooks.
class DubRunListener {
public:
    virtual ~DubRunListener() = default;
    virtual void dub_run_started() = 0;
    virtual void dub_run_progress(int percent) = 0;
    virtual void dub_run_text(const QString &text) = 0;
    virtual void dub_row_dubbed(int row, const QString &clip) = 0;
    virtual void dub_row_failed(int row, const QString &error) { Q_UNUSED(row) Q_UNUSED(error) }
    virtual void dub_run_done(const QString &track) = 0;
    virtual void dub_run_failed(const QString &error) = 0;
    virtual void dub_run_stopped() = 0;
};

// The dubbing run of every dubbing editor and of the video workbench: owns the speech worker, hands
// it the run's inputs only once the previous run (whose server stops after its last report) has
// ended, and reports the run's rows, progress and end. A run with a failed row ends as failed,
// naming the row and its error, whether or not it merges a track; a run whose track (the merged
// file, or the last clip of a run that merges nothing) is not on disk ends as failed too.
class DubRunStep final : public StepController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubRunStep)

public:
    // How long a start waits for the previous run's server to stop.
    static constexpr int kPreviousRunWaitMs = 5000;
    // Row reports reach the page in bunches at most this often, so a long run repaints its table
    // a few times a second instead of once per row.
    static constexpr int kRowReportMs = 50;

    DubRunStep(QObject *parent, const QString &draftdir);
    ~DubRunStep() override;

    // The page's hooks, called with `context` as the receiver.
    void bind(QObject *context, DubRunListener &listener);
    void start(DubRunInputs inputs);
    // Ends the speech server a finished run may have left, from a closing page.
    void stop_server();

    TTSThread &tts() const { return *m_tts; }

    // The end text of a run whose rows failed: the first failed row (numbered from 1) and its error.
    static QString failed_rows_text(int failed, int first_row, const QString &first_error);
    static inline const QString kTrackNotWrittenText = QStringLiteral("写入音频文件失败");

signals:
    void progress(int percent);
    void progress_text(const QString &text);
    void row_dubbed(int row, const QString &clip);
    void row_failed(int row, const QString &error);

private:
    void _hand_inputs(const DubRunInputs &inputs);

    void _count_row(const QString &clip);
    // The run's end once every row has come: failed with failed rows or without its track on disk.
    void _finish_run(const QString &track);
    // The worker reported an error: with failed rows the text names them too.
    void _fail(const QString &message);

    TTSThread *m_tts;
    RowReportBatch *m_rows;
    // A run that merges nothing reports no end of its own: it is done with its last row.
    int m_rows_left = -1;
    int m_failed_rows = 0;
    int m_first_failed_row = -1;
    QString m_first_error;
};
