#pragma once

#include "utils/jobthread.h"
#include "utils/web/httpclient.h"
#include "utils/web/llmanswer.h"
#include "utils/orderedjson.h"

#include <QList>
#include <QVariantMap>

#include <atomic>
#include <functional>

// Sends subtitle rows batch by batch to the online chat-completions service; plain mode
// checks and hands over each batch whole, streamed mode hands over rows as they complete.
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

    void stop();
    // Stops and ends the request in flight, which may otherwise hold the run for minutes.
    void abort();
    // Emits row_item for every row of the batch in flight that `text` completes.
    void _add_content(const QString &text);

    QByteArray request_body(const ojson::Value &batch, bool stream, int index = 0) const;

signals:
    void row_item(const QVariantMap &row);
    void row_batch(int index, const QVariantList &rows);
    void error_occurred(const QString &message);
    void finished_all();
    void finished_stop();

private:
    void job() override;
    enum class Attempt { Ok, RequestFailed, CheckFailed, Stopped };

    QList<ojson::Value> _batches() const;
    HttpRequest _request(int index, const ojson::Value &batch, bool stream) const;
    Attempt _plain_attempt(int index, const ojson::Value &batch, QString *message);
    Attempt _stream_attempt(int index, const ojson::Value &batch, QString *message);
    bool _stream_line(const QByteArray &line, bool *done, QString *message);
    void _run(bool stream);

    std::atomic<bool> _is_running{false};
    HttpClient m_client;
    ojson::Value m_batch;         // the batch in flight (streamed mode)
    QList<ojson::Value> m_seen;   // its rows already handed over in this attempt
};
