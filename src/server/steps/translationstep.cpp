/*
 * Runs one translation at a time on one of two worker threads and turns the workers' signals into
 * the step's own. start() gives the rows to the job that filters answers, sets up the chosen
 * worker and launches it. Answers come back through _on_row, which holds them in the row batch, or
 * through _on_batch, which reports them at once. Workers are made on first use and kept for later
 * runs, so the handlers compare the worker a signal came from with the current one before they act
 * on it.
 */
#include "server/steps/translationstep.h"

#include "json/orderedjson.h"
#include "server/steps/rowreportbatch.h"
#include "server/steps/translationprompt.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"

namespace {
const QString kRow = QStringLiteral("row");
const QString kText = QStringLiteral("text");
const QString kTranslation = QStringLiteral("translation");
}  // namespace

TranslationStep::TranslationStep(QObject *parent)
    : StepController(parent), m_rows(new RowReportBatch(kRowReportMs, this))
{
    connect(m_rows, &RowReportBatch::row_done, this, &TranslationStep::_report_row);
    // Connected before any page: every row held back reaches the page before the run's end,
    // whichever way it ends.
    connect(this, &StepController::ended, m_rows, &RowReportBatch::flush);
}

TranslationStep::~TranslationStep() = default;

QString TranslationStep::unexpected_end_text() const
{
    return QStringLiteral("翻译意外中断，请重试。");
}

QString TranslationStep::missing_text(int missing)
{
    return QStringLiteral("有 %1 条字幕没有收到译文，请勾选“跳过已翻译”后重新翻译。").arg(missing);
}

void TranslationStep::_report_row(int row, const QString &translation)
{
    emit row_translated(row, translation);
    ++m_reported;
    // With m_job.sent() at 3, a count of 1 gives 33 and a count of 2 gives 66: the fraction is
    // cut, not rounded, and held at 100. The check keeps a run that sent nothing from dividing by
    // zero.
    if (m_job.sent() > 0)
        emit row_progress(int(std::min(double(m_reported) / m_job.sent(), 1.0) * 100));
}

void TranslationStep::_on_worker_done(const QThread *from)
{
    if (worker() != from)
        return;
    // A worker that went through its rows has not proved that each was answered, so the job's
    // count decides. The worker's own words, if it sent some, come first and the count follows on
    // the next line.
    if (reporting() && m_job.missing() > 0)
        finish(End::Failed, m_untranslated.isEmpty() ? missing_text(m_job.missing())
                                                     : m_untranslated + u'\n' + missing_text(m_job.missing()));
    else
        finish(End::Done);
}

QString TranslationStep::cut_notice(qint64 characters, int bound)
{
    return QStringLiteral("全文共 %1 字，超过上限 %2 字：每批只附带其前后的原文作为参考。").arg(characters).arg(bound);
}

LLMClientThread *TranslationStep::_online()
{
    // The worker and its connections are made together and once. Connecting again on a later run
    // would deliver each signal twice.
    if (!m_online) {
        m_online = new LLMClientThread(nullptr, QStringLiteral("trans_llm_thread"));
        LLMClientThread *w = m_online;
        own_worker(w, [w] { w->abort(); });
        connect(w, &LLMClientThread::row_item, this, &TranslationStep::_on_row);
        connect(w, &LLMClientThread::row_batch, this, &TranslationStep::_on_batch);
        connect(w, &LLMClientThread::retry_notice, this, [this](const QString &text) {
            // A notice needs a run under way as well as the current worker, so one that arrives
            // after the end is not shown.
            if (running() && worker() == m_online)
                emit retry_notice(text);
        });
        connect(w, &LLMClientThread::waiting_notice, this, [this](const QString &text) {
            if (running() && worker() == m_online)
                emit waiting_notice(text);
        });
        connect(w, &LLMClientThread::error_occurred, this, [this](const QString &message) {
            if (worker() == m_online)
                finish(End::Failed, message);
        });
        connect(w, &LLMClientThread::rows_untranslated, this, [this](const QString &text) {
            // Only kept here: _on_worker_done reads it when finished_all arrives, so this signal
            // has to come before that one.
            if (worker() == m_online)
                m_untranslated = text;
        });
        connect(w, &LLMClientThread::finished_all, this, [this, w] { _on_worker_done(w); });
        connect(w, &LLMClientThread::finished_stop, this, [this] {
            if (worker() == m_online)
                worker_reported_stop();
        });
    }
    return m_online;
}

llamaClientThread *TranslationStep::_local()
{
    if (!m_local) {
        m_local = new llamaClientThread(nullptr);
        llamaClientThread *w = m_local;
        own_worker(w, [w] { w->stop(); });
        connect(w, &llamaClientThread::row_text_bus, this, &TranslationStep::_on_row);
        connect(w, &llamaClientThread::load_notice, this, [this](const QString &text) {
            // Loading the model is reported as waiting_notice, so a page handles both engines'
            // waits in one place.
            if (running() && worker() == m_local)
                emit waiting_notice(text);
        });
        connect(w, &llamaClientThread::error_occurred, this, [this](const QString &message) {
            if (worker() == m_local)
                finish(End::Failed, message);
        });
        connect(w, &llamaClientThread::finished_all, this, [this, w] { _on_worker_done(w); });
        connect(w, &llamaClientThread::finished_stop, this, [this] {
            if (worker() == m_local)
                worker_reported_stop();
        });
    }
    return m_local;
}

QThread *TranslationStep::_worker_of(Engine engine) const
{
    // The casts give both arms one type. The result is null until the engine's first run, as no
    // worker is made here.
    return engine == Engine::Online ? static_cast<QThread *>(m_online) : static_cast<QThread *>(m_local);
}

bool TranslationStep::ready(Engine engine)
{
    if (running())
        return false;
    // An engine without a worker has had no run, so there is nothing to wait for.
    QThread *w = _worker_of(engine);
    if (!w)
        return true;
    // Chosen before the question is asked, so that previous_run_ended() looks at this engine's
    // worker and not at the other's.
    use_worker(w);
    return previous_run_ended();
}

bool TranslationStep::start(Run run)
{
    if (!ready(run.engine))
        return false;
    QList<int> rows;
    QStringList texts;
    rows.reserve(run.rows.size());
    texts.reserve(run.rows.size());
    for (const Row &r : std::as_const(run.rows)) {
        rows.append(r.row);
        texts.append(r.text);
    }
    // The job gets every row, even those without a source text. It must begin before m_reported is
    // set below, which reads its count of answered rows.
    m_job.begin(rows, texts, run.grid_rows);
    m_rows->clear();
    m_untranslated.clear();
    m_reported = m_job.answered();
    m_engine = run.engine;
    // A size of 0 or less becomes 1, so a batch holds at least one row.
    m_batch_size = std::max(1, run.batch_size);
    std::optional<QString> cut;
    if (run.engine == Engine::Online) {
        LLMClientThread *w = _online();
        ojson::Value subtitles = ojson::Value::array();
        QList<int> sent;  // the rows the batches hold
        for (const Row &r : std::as_const(run.rows)) {
            // Rows without a source text are left out of the batches. The list of sent rows is
            // filled in the same pass, so it names the same rows in the same order as the
            // subtitles.
            if (!TranslationJob::has_source(r.text))
                continue;
            subtitles.append(ojson::Value::object({{kRow, r.row}, {kText, r.text}, {kTranslation, QString()}}));
            sent.append(r.row);
        }
        w->batch_size = m_batch_size;
        w->subtitles = std::move(subtitles);
        w->batches_list.clear();
        w->model = run.model;
        w->api_key = run.api_key;
        w->llm_Stream = run.stream;
        w->check_value = kTranslation;
        w->target_language = run.target_language;
        w->target_title = run.target_title;
        w->system_prompt = run.system_prompt;
        // The worker is reused, so this must be cleared: a run without full text would otherwise
        // keep the prompts of the run before it.
        w->batch_prompt = nullptr;
        if (run.full_text) {
            bool over = false;
            // The prompts are built from the sent rows and the same batch size the worker gets, so
            // that each prompt belongs to the batch it describes.
            w->batch_prompt = translationprompt::prompts_with_full_text(run.system_prompt, *run.full_text,
                                                                        run.full_text_bound, sent, m_batch_size, &over);
            if (over)
                cut = cut_notice(translationprompt::FullText(*run.full_text, run.full_text_bound).characters(),
                                 run.full_text_bound);
        }
        use_worker(w);
    } else {
        llamaClientThread *w = _local();
        QList<QVariantMap> items;
        items.reserve(run.rows.size());
        // Unlike the online branch, this one hands over every row, with or without a source text.
        for (const Row &r : std::as_const(run.rows))
            items.append({{kRow, r.row}, {kText, r.text}, {kTranslation, QString()}});
        w->system_prompt = run.system_prompt;
        w->items_to_translate = std::move(items);
        w->context_texts = run.grid_texts;
        w->start_index = 0;
        use_worker(w);
    }
    launch();
    // Sent after launch(), so a page hears the notice once the run has been started.
    if (cut)
        emit notice(*cut);
    return true;
}

void TranslationStep::_on_row(const QVariantMap &answer)
{
    // Drops answers that were still queued when their run ended or that come from the other
    // engine's worker.
    if (!running() || sender() != worker())
        return;
    // An answer the job does not accept yields nothing and is dropped. An accepted one is counted
    // in _report_row, when the page hears of it, and not here.
    const std::optional<TranslationJob::Answer> taken = m_job.take_row(answer);
    if (taken)
        m_rows->add(taken->row, taken->translation, true);
}

void TranslationStep::_on_batch(int index, const QVariantList &result)
{
    if (!running() || sender() != worker() || result.isEmpty())
        return;
    // The streamed rows of the batch come first.
    m_rows->flush();
    const QList<TranslationJob::Answer> answers = m_job.take_batch(result);
    // Set after the flush. Rows flushed later would be counted a second time by _report_row, since
    // the job's count already holds them.
    m_reported = m_job.answered();
    // Rows without a source text were never sent: they count among the answered from the start.
    const int sent = m_job.sent();
    // Stays a fraction, unlike row_progress: 1 answered of 8 sent gives 12.5. With nothing sent
    // the progress is 100.
    emit batch_progress(sent > 0 ? std::min(double(m_job.answered()) / sent, 1.0) * 100 : 100.0);
    emit batch_translated(index, answers);
}
