#pragma once

#include "json/orderedjson.h"
#include "utils/jobthread.h"
#include "utils/web/httpclient.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

// One web request on its own thread; emits exactly one of finished and error.
class HttpWorker final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpWorker)
public:
    HttpWorker(const QString &url, const ojson::Value &data, int timeout, bool isjson = false);
    ~HttpWorker() override;

    QString url;
    ojson::Value data;
    int timeout;
    int total_timeout = 0;       // seconds for the whole request, 0: none
    qint64 max_answer_bytes = 0;  // 0: no cap
    // Ends the transfer early, e.g. when the owner goes away; no signal follows then.
    void abortTransfer() { m_client.abort(); }

signals:
    // {status: HTTP status, data: the body parsed as JSON, or the body text}
    void finished(const QVariantMap &result);
    void error(const QString &message);

private:
    void job() override;
    bool _isjson;
    HttpClient m_client;
};

// Client of the maker's web service: signed form POSTs carrying the device envelope,
// answers with their encrypted `data` decoded before the callback runs.
class HttpAjax final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpAjax)
public:
    using OkCallback = std::function<void(const QVariantMap &answer)>;
    using ErrCallback = std::function<void(const QString &message)>;

    explicit HttpAjax(QObject *parent = nullptr);
    ~HttpAjax() override;

    qint64 time = 0;
    std::optional<QString> sign;
    ojson::Value params;  // the envelope, built on the first request
    QList<HttpWorker *> _workers;
    int request_timeout = 20;  // seconds per wait; a silent service ends in on_err
    // The whole request, also while bytes keep coming: below the main window's 30 s start-up
    // limit, so the worker has ended by the time the window gives up.
    int request_total_timeout = 25;
    // Start-up data and the download list are some kilobytes.
    qint64 max_answer_bytes = qint64(8) << 20;

    void post(const QString &url, const ojson::Value &data = ojson::Value::object(), OkCallback on_ok = {},
              ErrCallback on_err = {});
    // Nothing when the device query fails (then nothing is sent).
    std::optional<ojson::Value> get_params(const QString &url, const ojson::Value &new_params = ojson::Value());
    QString getSign() const;
    bool _get_mp_prames();

    // Blocking picture download; nothing on any failure or a non-https address.
    static std::optional<QByteArray> downpiccontent(const QString &url);

    static const QByteArray &userAgent();

private:
    void _handle_ok(HttpWorker *worker, const QVariantMap &result, const OkCallback &callback);
    void _handle_err(HttpWorker *worker, const QString &msg, const ErrCallback &callback);
    void _release(HttpWorker *worker);
};
