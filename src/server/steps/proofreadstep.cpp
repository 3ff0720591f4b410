/*
 * Sends proofreading batches through a language model worker and relays its answers and notices
 * while a run is under way. start() fills the worker's fields and keeps a copy of the rows sent.
 * corrections() later checks an answer against that copy, and percent_after() uses the sizes
 * stored with it, so both speak of the run started last.
 */
#include "server/steps/proofreadstep.h"

#include "server/steps/proofreadrequest.h"
#include "utils/web/llmclientthread.h"

ProofreadStep::ProofreadStep(QObject *parent) : StepController(parent)
{
    // Created without a parent; own_worker makes this controller the parent.
    m_worker = new LLMClientThread(nullptr, QStringLiteral("jiaodui_llm_thread"));
    LLMClientThread *w = m_worker;
    own_worker(w, [w] { w->abort(); });
    connect(w, &LLMClientThread::row_batch, this, [this](int index, const QVariantList &result) {
        if (running())
            emit batch_answered(index, result);
    });
    connect(w, &LLMClientThread::retry_notice, this, [this](const QString &text) {
        if (running())
            emit notice(text);
    });
    connect(w, &LLMClientThread::waiting_notice, this, [this](const QString &text) {
        if (running())
            emit waiting_notice(text);
    });
    // These ends need no running() check: finish() ignores a report that comes after the run has
    // ended.
    connect(w, &LLMClientThread::error_occurred, this, [this](const QString &message) { finish(End::Failed, message); });
    connect(w, &LLMClientThread::finished_all, this, [this] { finish(End::Done); });
    connect(w, &LLMClientThread::finished_stop, this, [this] { worker_reported_stop(); });
}

ProofreadStep::~ProofreadStep() = default;

bool ProofreadStep::start(Run run)
{
    // The worker's fields are written below without a lock, so its thread must have ended first.
    if (running() || !previous_run_ended())
        return false;
    m_batch_size = std::max(1, run.batch_size);
    m_count = run.batches.isEmpty() ? int(run.rows.size()) : int(run.batches.size());
    // Copied before run.rows is moved into the worker below.
    m_sent = run.rows;
    m_worker->batch_size = m_batch_size;
    m_worker->subtitles = std::move(run.rows);
    m_worker->batches_list = std::move(run.batches);
    m_worker->model = run.model;
    m_worker->system_prompt = run.system_prompt;
    m_worker->batch_prompt = nullptr;
    m_worker->api_key = run.api_key;
    m_worker->llm_Stream = false;
    m_worker->check_value = QStringLiteral("correct");
    m_worker->target_language.clear();
    m_worker->target_title.clear();
    launch();
    return true;
}

QList<ProofreadStep::Correction> ProofreadStep::corrections(int index, const QVariantList &result) const
{
    QList<Correction> out;
    for (const QVariant &entry : result) {
        const QVariantMap record = entry.toMap();
        // An entry that is no map has no valid row and is dropped, as is a row outside this batch.
        // One without a text gives an empty correction.
        if (const std::optional<int> row =
                proofreadrequest::sent_row(record.value(QStringLiteral("row")), m_sent, index, m_batch_size))
            out.append({*row, record.value(QStringLiteral("text")).toString()});
    }
    return out;
}

double ProofreadStep::percent_after(int index) const
{
    // With 120 rows in batches of 50, batches 0, 1 and 2 give about 41.7, 83.3 and 100 percent;
    // the cap keeps the last from counting 150.
    const int processed = std::min((index + 1) * m_batch_size, m_count);
    return m_count == 0 ? 100.0 : double(processed) / double(m_count) * 100.0;
}
