#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// One request for HttpClient. Time-outs are in seconds; `stallTimeout` bounds every wait
// for data after the connection stands, `totalTimeout` (0: none) the whole transfer, also
// while bytes keep arriving. `maxBodyBytes` (0: none) caps the decoded body, whether it is
// kept or handed to onData; a larger answer ends as TooLarge.
struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connectTimeout = 30;
    int stallTimeout = 30;
    int totalTimeout = 0;
    qint64 maxBodyBytes = 0;
    bool followRedirects = false;
    // Every redirect target must pass isTrustedServiceUrl: https, or plain http to the loopback interface.
    bool acceptEncoding = true;  // ask for and decode gzip/deflate/br/zstd bodies
    // Streamed bodies: called with each decoded piece; return false to end the transfer.
    std::function<bool(const QByteArray &piece)> onData;
    // Called once the final status line and headers are in (`head` has no body yet);
    // return false to end the transfer.
    std::function<bool(const struct HttpResponse &head)> onHeaders;
    // Called about once a second while the transfer runs, also before the connection stands and
    // while no byte arrives; return false to end the transfer.
    std::function<bool()> onTick;
    // Another thread's stop request: when it turns true the transfer ends as Aborted, also while
    // the connection is still being made.
    const std::atomic<bool> *cancel = nullptr;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({name, value}); }
};

// Why a transfer gave no complete answer. Connect: no connection could be made (refused,
// unknown host, or the connect time-out ran out); Timeout: the connection stood but the
// stall or total time-out ran out; Aborted: abort() or a callback ended it; TooLarge: the
// body passed maxBodyBytes; Redirect: a redirect pointed at an address the rule refuses;
// Certificate: the server's certificate (or its name) did not verify.
enum class HttpFailure { None, Connect, Timeout, Aborted, TooLarge, Redirect, Certificate, Other };

struct HttpResponse {
    bool ok = false;       // a complete answer arrived (any status)
    bool aborted = false;  // ended by abort() or by a callback
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    QByteArray body;       // empty when onData took the body
    QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
    QString error;         // the transport's description when !ok
    int newConnections = 0;  // connections this request opened (0: it reused an open one)
    std::optional<QByteArray> header(const QByteArray &lowerName) const;
};

// Thin wrapper over libcurl used by every client: no proxy, certificates verified,
// compressed bodies decoded, and a stop that another thread may call. One client keeps its
// connections open between requests, so successive requests to one server share a connection;
// a client serves one thread at a time (abort() excepted).
class HttpClient final {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    HttpResponse perform(const HttpRequest &req);
    // Ends the transfer in progress (or the next one) from any thread.
    void abort() { m_abort = true; }
    void resetAbort() { m_abort = false; }

    static HttpRequest post(const QString &url, const QByteArray &body, const QByteArray &contentType);
    static HttpRequest formPost(const QString &url, const QByteArray &formBody);
    static HttpRequest jsonPost(const QString &url, const QByteArray &jsonBody);

private:
    void *m_curl = nullptr;  // the CURL handle, kept for its connection cache
    std::atomic<bool> m_abort{false};
};

// True for https addresses, and for plain http to the loopback interface (the stand-ins).
bool isTrustedServiceUrl(const QString &url);
