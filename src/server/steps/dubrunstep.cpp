/*
 * Runs one dubbing job on a worker thread and turns the worker's signals into row results,
 * progress and a single end. start() resets the row counters and hands the inputs over once the
 * thread is idle. Row results pass through RowReportBatch, whose signals update the failure
 * counters, and the end is chosen from those counters and the track path. The batch therefore has
 * to be flushed before an end is decided. An end may be reached twice, by the row count and by the
 * worker; the base class's finish() drops the second.
 */
#include "server/steps/dubrunstep.h"

#include "server/engine/ttsthread.h"
#include "server/steps/rowreportbatch.h"
#include "utils/media/fileutil.h"

// Leaves prames, video_path, dub_source and payload at their defaults, for the caller to set
// afterwards if the run needs them.
DubRunInputs DubRunInputs::of(const ojson::Value &select_voice, const ojson::Value &tts_type,
                              const ojson::Value &emo_json, const QString &success_cut_dir,
                              const QList<srtrow::srt_row> &srt_data_list, const QList<srtrow::srt_row> &to_dub, bool merge)
{
    DubRunInputs inputs;
    inputs.select_voice = select_voice;
    inputs.tts_type = tts_type;
    inputs.emo_json = emo_json;
    inputs.success_cut_dir = success_cut_dir;
    inputs.srt_data_list = srt_data_list;
    inputs.to_dub = to_dub;
    inputs.merge = merge;
    return inputs;
}

DubRunStep::DubRunStep(QObject *parent, const QString &draftdir) : StepController(parent)
{
    m_tts = new TTSThread(this, draftdir);
    m_rows = new RowReportBatch(kRowReportMs, this);
    // Rows still held back reach the page before the thread's end is judged (connected first).
    connect(m_tts, &QThread::finished, this, [this] { m_rows->flush(); });
    // The stop call goes through m_tts, so it has to run while this object's own members are still
    // alive.
    own_worker(m_tts, [this] { m_tts->stop(); });
    connect(m_tts, &TTSThread::run_progress, this, [this](int percent) {
        if (reporting())
            emit progress(percent);
    });
    connect(m_tts, &TTSThread::run_ing_message, this, [this](const QString &text) {
        if (reporting())
            emit progress_text(text);
    });
    connect(m_rows, &RowReportBatch::row_done, this, [this](int row, const QString &clip) {
        emit row_dubbed(row, clip);
        _count_row(clip);
    });
    connect(m_rows, &RowReportBatch::row_failed, this, [this](int row, const QString &error) {
        // Remembers the first failure in the order of the reports, which need not be the lowest
        // row number. The count has to rise before _count_row, which may end the run and read it.
        if (m_failed_rows++ == 0) {
            m_first_failed_row = row;
            m_first_error = error;
        }
        emit row_failed(row, error);
        _count_row({});
    });
    connect(m_tts, &TTSThread::run_item_success, this, [this](int row, const QString &clip) {
        // Checked before the row is stored, because the batch itself hands on whatever it holds
        // without asking which run it came from.
        if (reporting())
            m_rows->add(row, clip, true);
    });
    connect(m_tts, &TTSThread::run_item_error, this, [this](int row, const QString &error) {
        if (reporting())
            m_rows->add(row, error, false);
    });
    // Every row of a run reaches the page before its end.
    connect(m_tts, &TTSThread::run_success, this, [this](const QString &path) {
        // In a run that merges nothing, this flush may deliver the last row and so end the run;
        // the call below then changes nothing.
        m_rows->flush();
        _finish_run(path);
    });
    connect(m_tts, &TTSThread::run_error_message, this, [this](const QString &error) {
        m_rows->flush();
        _fail(error);
    });
    connect(m_tts, &TTSThread::run_stop, this, [this] {
        if (reporting())
            m_rows->flush();
        worker_reported_stop();
    });
}

DubRunStep::~DubRunStep()
{
    // A server left by a finished run goes too, and a run still going ends while its stop can
    // still reach the worker.
    m_tts->_stop_server();
    // The base destructor shuts down too, but by then finds no owned worker left.
    shutdown();
}

void DubRunStep::start(DubRunInputs inputs)
{
    // Also covers a run still waiting for the previous thread, since it counts as running from the
    // moment it is launched.
    if (running())
        return;
    // Rows held from an earlier run would otherwise be counted against this one.
    m_rows->clear();
    // -1 switches the counting off for a merging run, which ends on the worker's own report. With
    // three rows to dub and no merge, the third row reported, good or failed, ends the run.
    m_rows_left = inputs.merge ? -1 : int(inputs.to_dub.size());
    m_failed_rows = 0;
    m_first_failed_row = -1;
    m_first_error.clear();
    // The closure owns its inputs, as it may run well after start() has returned: at once on an
    // idle thread, otherwise when the previous run's thread finishes. If that takes longer than
    // the limit, the run fails with this text.
    launch_when_idle([this, inputs = std::move(inputs)] { _hand_inputs(inputs); }, kPreviousRunWaitMs,
                     QStringLiteral("上一次配音仍在结束，请稍后再试"));
}

void DubRunStep::bind(QObject *context, DubRunListener &listener)
{
    // Qt drops these connections when `context` is destroyed, not when the listener is, so the
    // listener has to live at least as long as `context`.
    DubRunListener *l = &listener;
    connect(this, &StepController::started, context, [l] { l->dub_run_started(); });
    connect(this, &DubRunStep::progress, context, [l](int percent) { l->dub_run_progress(percent); });
    connect(this, &DubRunStep::progress_text, context, [l](const QString &text) { l->dub_run_text(text); });
    connect(this, &DubRunStep::row_dubbed, context, [l](int row, const QString &clip) { l->dub_row_dubbed(row, clip); });
    connect(this, &DubRunStep::row_failed, context, [l](int row, const QString &error) { l->dub_row_failed(row, error); });
    connect(this, &StepController::ended, context, [l](End how, const QString &message) {
        switch (how) {
        // For a finished run the message carries the track's path, not a text to show.
        case End::Done: l->dub_run_done(message); break;
        case End::Failed: l->dub_run_failed(message); break;
        case End::Stopped: l->dub_run_stopped(); break;
        }
    });
}

QString DubRunStep::failed_rows_text(int failed, int first_row, const QString &first_error)
{
    // The error is appended after arg() has run, so a "%1" inside it stays as it is. With failed =
    // 3 and first_row = 4 the result says that 3 rows failed, then names row 5 and its error.
    const QString row = QStringLiteral("第 %1 行配音失败：").arg(first_row + 1) + first_error;
    return failed == 1 ? row : QStringLiteral("有 %1 行配音失败，").arg(failed) + row;
}

void DubRunStep::_count_row(const QString &clip)
{
    // Zero or below means no counting. Going from 2 to 1 returns here; going from 1 to 0 falls
    // through and ends the run, and later rows stop at the first test.
    if (m_rows_left <= 0 || --m_rows_left > 0)
        return;
    _finish_run(clip);
}

void DubRunStep::_finish_run(const QString &track)
{
    // Failed rows are tested first: a last row that failed passes an empty clip, and its own error
    // tells more than a missing file.
    if (m_failed_rows > 0)
        finish(End::Failed, failed_rows_text(m_failed_rows, m_first_failed_row, m_first_error));
    else if (!utool::names_file(track))
        finish(End::Failed, kTrackNotWrittenText);
    else
        finish(End::Done, track);
}

void DubRunStep::_fail(const QString &message)
{
    if (m_failed_rows == 0 || !reporting())
        return finish(End::Failed, message);
    finish(End::Failed, message + u'\n' + failed_rows_text(m_failed_rows, m_first_failed_row, m_first_error));
}

void DubRunStep::stop_server() { m_tts->_stop_server(); }

void DubRunStep::_hand_inputs(const DubRunInputs &inputs)
{
    // Plain writes to the worker's fields, without a lock: this must run only while the thread is
    // idle, which launch_when_idle sees to.
    TTSThread &worker = *m_tts;
    worker.select_voice = inputs.select_voice.toVariant().toMap();
    worker.tts_type = inputs.tts_type.toVariant().toMap();
    worker.emo_json = inputs.emo_json.toVariant().toMap();
    worker.success_cut_dir = inputs.success_cut_dir;
    worker.srt_data_list = inputs.srt_data_list;
    worker.get_tts_data_list = inputs.to_dub;
    worker._is_hebing_audio = inputs.merge;
    worker._prames = inputs.prames;
    worker.video_path = inputs.video_path;
    worker._is_dub_yuanwen = inputs.dub_source;
    for (auto it = inputs.payload.cbegin(); it != inputs.payload.cend(); ++it)
        worker.payload.insert(it.key(), ojson::Value::fromVariant(it.value()));
}
