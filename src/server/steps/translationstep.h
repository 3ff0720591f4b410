#pragma once

#include "server/steps/stepcontroller.h"
#include "server/steps/translationjob.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class LLMClientThread;
class RowReportBatch;
class llamaClientThread;

// The translation step of every page that has it: the online language model (in batches, plain
// or streamed) or the local model server row by row. It owns both workers, takes copies of the
// rows, filters the answers to the rows it sent and reports them, the progress, its notices and
// the run's one end by signals; the page lays them into its grid.
class TranslationStep final : public StepController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TranslationStep)
public:
    enum class Engine { Online, Local };

    struct Row {
        int row = 0;
        QString text;
    };
    struct Run {
        Engine engine = Engine::Online;
        QList<Row> rows;  // in order; a grid row at most once
        int grid_rows = 0;
        // The source text of every grid row: the local model's context around each row sent.
        QStringList grid_texts;
        QString system_prompt;  // without the full-text block
        // The online service.
        QString api_key;  // never logged
        QString model;
        bool stream = false;
        int batch_size = 30;
        // The translation's language (language-table code and name): answers in another language
        // are asked again. Empty: not judged.
        QString target_language;
        QString target_title;
        // The source text of every grid row, when it is sent as reference, and its bound.
        std::optional<QStringList> full_text;
        int full_text_bound = 0;
    };

    // Streamed rows reach the page in bunches at most this often, so that a page repaints its grid
    // and its preview once a bunch, not once a row, however fast the service streams.
    static constexpr int kRowReportMs = 250;

    explicit TranslationStep(QObject *parent = nullptr);
    ~TranslationStep() override;

    // True once the engine's previous run has ended, waiting a bounded time: the page asks before
    // it changes anything for a new run.
    bool ready(Engine engine);
    // Starts `run`; false (nothing started) while a run is under way or the previous one is still
    // ending.
    bool start(Run run);
    // Ends the run here and now as stopped (its one end), and asks its worker to stop until its
    // thread has ended: nothing else of it reaches the page.
    void abandon() { abandon_run(); }

    Engine engine() const { return m_engine; }
    // The end of a run whose worker finished with rows still untranslated.
    static QString missing_text(int missing);

    // The workers, made on their first run.
    LLMClientThread *online_worker() const { return m_online; }
    llamaClientThread *local_worker() const { return m_local; }

    // The notice of a run whose full text is cut to the text around each batch.
    static QString cut_notice(qint64 characters, int bound);

signals:
    void row_translated(int row, const QString &translation);
    void batch_translated(int index, const QList<TranslationJob::Answer> &answers);
    // Rows one by one, as whole percents of the rows sent.
    void row_progress(int percent);
    // Batches, as percents of the rows sent.
    void batch_progress(double percent);
    void notice(const QString &text);
    // The online service failed an attempt; the batch is tried again after the wait the text says.
    void retry_notice(const QString &text);
    // About once a second while the run waits: for the online service (its answer, or the next
    // attempt after a busy spell) or for the local model to load; an empty text: the wait is over.
    void waiting_notice(const QString &text);

protected:
    QString unexpected_end_text() const override;

private:
    LLMClientThread *_online();
    llamaClientThread *_local();
    QThread *_worker_of(Engine engine) const;
    void _on_row(const QVariantMap &answer);
    void _report_row(int row, const QString &translation);
    void _on_batch(int index, const QVariantList &result);
    // The worker went through every row: done only when every row sent came back translated.
    void _on_worker_done(const QThread *from);

    LLMClientThread *m_online = nullptr;
    llamaClientThread *m_local = nullptr;
    Engine m_engine = Engine::Online;
    TranslationJob m_job;
    int m_batch_size = 1;
    RowReportBatch *m_rows;
    // Rows answered, as far as the page has heard.
    int m_reported = 0;
    // The online worker's words on the rows the service left untranslated.
    QString m_untranslated;
};
