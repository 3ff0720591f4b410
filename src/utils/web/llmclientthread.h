#pragma once

#include "utils/jobthread.h"
#include "utils/web/httpclient.h"
#include "utils/web/llmanswer.h"
#include "utils/web/llmfailure.h"
#include "utils/web/llmwaits.h"
#include "utils/orderedjson.h"

#include <QElapsedTimer>
#include <QList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Sends subtitle rows batch by batch to the online chat-completions service; plain mode
// checks and hands over each batch whole, streamed mode hands over rows as they complete, each
// row once per run. A failed attempt that another may mend is repeated after a growing wait
// (llmWaits()); the run's failure says why.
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
    llmanswer::StreamRows streamcontent;  // streamed text not yet turned into rows

    // Ends the run: a wait between attempts at once, a request in flight within about a second.
    void stop();
    // Stops and ends the request in flight at once.
    void abort();
    // Emits row_item for every row of the batch in flight that `text` completes and that the
    // answer rule takes, once per row.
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
    void finished_all();
    void finished_stop();

private:
    void job() override;
    enum class Attempt { Ok, Failed, Stopped };
    using Failure = llmfailure::Failure;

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
    Failure _limit_failure(const Watch &w) const;
    // Outside text fit for a failure's detail: the key hidden before the length is bounded.
    QString _outside(const QString &text) const;
    Attempt _plain_attempt(int index, const ojson::Value &batch, Failure *failure);
    Attempt _stream_attempt(int index, const ojson::Value &batch, Failure *failure);
    bool _stream_line(const QByteArray &line, bool *done, Failure *failure);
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
    QElapsedTimer m_content;      // since content last arrived (streamed mode)
    bool m_answering = false;     // content arrived in the streamed attempt in flight
};
