#pragma once

#include "utils/jobthread.h"
#include "utils/web/httpclient.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>

class QProcess;

// Translates rows one at a time through a local llama.cpp-style server that the job starts
// for its own run on a free loopback port, guarded by a key made for that run.
class llamaClientThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(llamaClientThread)
public:
    static constexpr int TIMEOUT = 120;
    static constexpr int RETRY = 2;

    explicit llamaClientThread(QObject *parent = nullptr);
    ~llamaClientThread() override;

    QList<QVariantMap> items_to_translate;
    QString system_prompt;
    int start_index = 0;
    // The source text of every row of the page's grid: when given, a row's context is the grid rows
    // around its own row number (its real neighbours), not the other items of the run.
    QStringList context_texts;

    QString server_path;
    QString model_path;
    int port = 8080;  // replaced by a free port when the run starts
    QString server_url;
    // Seconds the server may take to load its model before it answers: a large model read from
    // a slow disk takes minutes.
    int ready_timeout = 600;

    void stop();

    // One outcome of translate_one.
    struct Answer {
        enum Kind { Text, RequestFailure, Malformed, OtherFailure } kind = Text;
        QString text;  // the translation, or the failure's text
    };
    Answer translate_one(const QString &_system_prompt, const QString &text);

    static QString clean_answer(const QString &content);
    // Shown while the server loads its model.
    static QString loading_text(int seconds);
    // The run's failure when the server ended while it was translating.
    static QString server_stopped_text(bool crashed, int exit_code);
    // Positions whose text gives the context of row i among n rows.
    static QList<int> context_positions(int i, int n);
    static QString row_system_text(const QString &prompt, const QList<QVariantMap> &items, int i);
    // The system text of the row at `position` among `texts`.
    static QString context_system_text(const QString &prompt, const QStringList &texts, int position);

signals:
    void row_text_bus(const QVariantMap &row);
    // Once a second while the server loads its model: loading_text with the seconds waited.
    void load_notice(const QString &text);
    void error_occurred(const QString &message);
    void finished_all();
    void finished_stop();

private:
    void job() override;
    bool _start_server(QString *failure);
    void _stop_server();
    void _translate_rows();
    // True when the server has ended (a request to it just failed): it gets a moment to be reaped.
    bool _server_ended();

    std::unique_ptr<QProcess> server_process;
    QByteArray m_api_key;
    HttpClient m_client;  // one connection to the server for all rows of a run
    int m_second_ms = 1000;  // llmWaits() of the run
    std::atomic<bool> _is_running{false};
};
