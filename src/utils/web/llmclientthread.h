#pragma once

#include "json/orderedjson.h"
#include "utils/jobthread.h"
#include "utils/web/httpclient.h"
#include "utils/web/llmanswer.h"
#include "utils/web/llmfailure.h"
#include "utils/web/llmwaits.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

// Sends subtitle rows batch by batch to the online chat-completions service; plain mode
// hands over the rows of each answer that pass their check, streamed mode hands over rows as they
// complete (again when the answer gives a row anew). Each row is judged on its own, on the final
// answer: rows that did not come back right are asked for again, alone: at once when the answer
// brought rows or rows left untranslated (an answer cut by the service's output limit, or a batch
// too large for the service: in smaller requests), after a growing wait otherwise (llmWaits()),
// within the batch's time budget. Rows still untranslated after one repeat are named at the
// run's end, never handed over. The run's failure says why.
class LLMClientThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LLMClientThread)
public:
    explicit LLMClientThread(QObject *parent = nullptr, const QString &objname = QStringLiteral("llm_thread"));
    ~LLMClientThread() override;

    ojson::Value subtitles = ojson::Value::array();
    QList<ojson::Value> batches_list;
    int batch_size = 30;
    QString api_key;  // sent only in the Authorization header, never logged
    QString model;
    QString system_prompt;
    // When set, the system prompt of batch `index` in place of system_prompt. Called on the
    // worker's thread: it reads only data of its own.
    std::function<QString(int index)> batch_prompt;
    bool llm_Stream = false;
    QString check_value = QStringLiteral("translation");
    // The translation's language (language-table code and name): a batch answered in another
    // language is no answer. Empty: not judged.
    QString target_language;
    QString target_title;
    llmanswer::StreamRows streamcontent;  // streamed text not yet turned into rows

    // Ends the run: a wait between attempts at once, a request in flight within about a second.
    void stop();
    // Stops and ends the request in flight at once.
    void abort();
    // Takes every row of the batch in flight that `text` completes and that the answer rule
    // takes; row_item hands each over as it comes, each row judged on its own.
    void _add_content(const QString &text);

    QByteArray request_body(const ojson::Value &batch, bool stream, int index = 0) const;

signals:
    void row_item(const QVariantMap &row);
    void row_batch(int index, const QVariantList &rows);
    void error_occurred(const QString &message);
    // The batch failed an attempt and is tried again after a wait; the text says why and when.
    void retry_notice(const QString &text);
    // About once a second while the batch waits: for the answer to a request (until its first
    // content), and between attempts (the seconds left). An empty text: the wait is over.
    void waiting_notice(const QString &text);
    // Before finished_all: rows the service left untranslated however often they were asked,
    // named with why; they were never handed over.
    void rows_untranslated(const QString &text);
    void finished_all();
    void finished_stop();

private:
    void job() override;
    enum class Attempt { Answered, Failed, Stopped };
    using Failure = llmfailure::Failure;
    // One request of a batch and what its answer brought.
    struct Try {
        QList<ojson::Value> request;       // the rows sent
        bool streaming = false;            // rows are handed over one by one as they come
        QList<ojson::Value> fresh;         // rows taken by this answer, each in its last copy
        QString refusal;                   // the first row refused
        QList<qsizetype> refused;          // request rows named by a refused row
        QMap<int, QString> untranslated;   // rows answered with no translation, and why
        qsizetype covered = 0;             // request rows up to the last one the answer named
        bool cut = false;                  // ended by the service's output limit
        int seen = 0;                      // streamed rows read
        QString refusal_words;             // streamed: the service's refusal, as it came
    };

    QList<ojson::Value> _batches() const;
    llmanswer::BatchAnswer::Kind _answer_kind() const;
    HttpRequest _request(int index, const ojson::Value &batch, bool stream) const;
    // What ended an attempt's wait for its answer, other than the answer.
    struct Watch {
        QElapsedTimer started;
        bool silent = false;    // the idle limit ran out
        bool slow = false;      // a plain answer did not come within its limit
        bool overtime = false;  // the total limit ran out
        int shown = 0;          // the last second a waiting notice told
    };
    // Called about once a second while a request runs: false ends it (stopped, or a limit ran
    // out); `content` restarts whenever content arrives, `answering` is true once it has. Until
    // then a plain answer is waited for up to its own limit, a streamed one up to the idle limit.
    bool _watch(Watch &w, const QElapsedTimer &content, bool answering, bool plain);
    Failure _transport_failure(const HttpResponse &res, const Watch &w) const;
    // The request of a batch's pending rows: its first `chunk`, or the batch itself while whole.
    ojson::Value _request_rows(const ojson::Value &batch, const QList<ojson::Value> &pending, qsizetype chunk) const;
    void _begin_try(const ojson::Value &request, bool streaming);
    // One row of the answer, at `position` in it: taken when it is a translation (streamed: handed
    // over at once, again when the answer gives it anew).
    void _offer(const ojson::Value &row, int position);
    // After an answer: hands over the plain answer's rows.
    void _conclude(int index);
    // Rows the answer left untranslated once more are given up: out of `pending`, kept for the
    // run's end. True when the batch gave up every row so, none translated.
    bool _give_up_untranslated(QList<ojson::Value> &pending);
    // The rows of the run given up so, and why; empty when none.
    QString _left_text() const;
    // Ends the run with `text`, naming the rows given up so far.
    void _fail(const QString &text);
    // A whole answer body: a plain answer, or a streamed request answered without events.
    Attempt _read_whole(const QByteArray &body, Failure *failure);
    Failure _limit_failure(const Watch &w) const;
    // The service declined to answer, in its own words.
    Failure _refusal_failure(const QString &words) const;
    // Outside text fit for a failure's detail: the key hidden before the length is bounded.
    QString _outside(const QString &text) const;
    Attempt _plain_attempt(int index, const ojson::Value &batch, Failure *failure);
    Attempt _stream_attempt(int index, const ojson::Value &batch, Failure *failure);
    bool _stream_line(const QByteArray &line, bool *done, bool *events, Failure *failure);
    // Waits `seconds` before retry number `retry`, telling the seconds left, unless the run is
    // stopped first; true when the run goes on.
    bool _pause(int seconds, const Failure &why, int retry);
    void _wake();
    void _run(bool stream);

    std::atomic<bool> _is_running{false};
    std::mutex m_pauseLock;
    std::condition_variable m_wake;
    HttpClient m_client;
    LlmWaits m_waits;             // the waits of the run in progress
    ojson::Value m_batch;         // the batch in flight
    // Rows of it handed over in this run, by number.
    llmanswer::BatchAnswer m_answer{ojson::Value::array(), llmanswer::BatchAnswer::Kind::Translation};
    Try m_try;                    // the request in flight
    QMap<int, int> m_untranslated_times;  // rows of the batch answered with no translation
    QMap<QString, QList<int>> m_batch_left;  // rows of the batch given up so, by why
    QMap<QString, QList<int>> m_left;        // of the run
    QElapsedTimer m_content;      // since content last arrived (streamed mode)
    bool m_answering = false;     // content arrived in the streamed attempt in flight
    bool m_reasoning = false;     // reasoning arrived in it (no content yet, maybe)
};
