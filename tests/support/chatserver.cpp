#include "support/chatserver.h"

#include "utils/settings/webapisettings.h"
#include "utils/web/llmwaits.h"

#include "utils/orderedjson.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

struct ChatServer::Impl {
    httplib::Server server;
    std::thread thread;
    QString host;
    int port = 0;
    std::atomic<qint64> sent{0};
    mutable std::mutex lock;
    std::map<QString, std::deque<ScriptedReply>> queues;
    std::map<QString, ScriptedReply> defaults;
    QList<RecordedRequest> recorded;
    QElapsedTimer clock;
    LlmWaits shortWaits;
    std::optional<ScopedLlmWaits> waitsInForce;

    ScriptedReply next(const QString &path)
    {
        std::lock_guard guard(lock);
        auto &q = queues[path];
        if (!q.empty()) {
            ScriptedReply r = q.front();
            q.pop_front();
            return r;
        }
        if (const auto it = defaults.find(path); it != defaults.end())
            return it->second;
        ScriptedReply missing;
        missing.status = 404;
        missing.contentType = "text/plain";
        missing.body = "not found";
        return missing;
    }

    void handle(const httplib::Request &req, httplib::Response &res)
    {
        RecordedRequest rec{clock.elapsed(), QByteArray::fromStdString(req.method),
                            QByteArray::fromStdString(req.path), QByteArray::fromStdString(req.body), {}};
        for (const auto &[name, value] : req.headers)
            rec.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        {
            std::lock_guard guard(lock);
            recorded.append(rec);
        }
        const ScriptedReply reply = next(QString::fromStdString(req.path));
        res.status = reply.status;
        for (const auto &h : reply.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
        if (reply.chunks.isEmpty()) {
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        auto next = std::make_shared<qint64>(0);
        const qint64 total = qint64(reply.chunks.size()) * std::max(1, reply.repeat);
        auto provide = [this, reply, next, total](size_t, httplib::DataSink &sink) {
            if (*next < total) {
                if (reply.chunkDelayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.chunkDelayMs));
                const QByteArray &piece = reply.chunks.at(qsizetype((*next)++ % reply.chunks.size()));
                // A client that went away ends the body here rather than after all of it.
                if (!sink.write(piece.constData(), size_t(piece.size())))
                    return false;
                sent += piece.size();
                return true;
            }
            if (reply.breakOff)
                return false;
            sink.done();
            return true;
        };
        if (reply.declaredLength >= 0)
            res.set_content_provider(size_t(reply.declaredLength), reply.contentType.toStdString(),
                                     [provide](size_t offset, size_t, httplib::DataSink &sink) {
                                         return provide(offset, sink);
                                     });
        else
            res.set_chunked_content_provider(reply.contentType.toStdString(), provide);
    }
};

ChatServer::ChatServer(const QString &host) : d(std::make_unique<Impl>())
{
    d->host = host;
    d->clock.start();
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->port = d->server.bind_to_any_port(host.toStdString());
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ChatServer::~ChatServer()
{
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
    d->waitsInForce.reset();
}

int ChatServer::port() const
{
    return d->port;
}

QString ChatServer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(d->host).arg(d->port);
}

qint64 ChatServer::bytesSent() const
{
    return d->sent.load();
}

void ChatServer::enqueue(const QString &path, const ScriptedReply &reply)
{
    std::lock_guard guard(d->lock);
    d->queues[path].push_back(reply);
}

void ChatServer::setDefault(const QString &path, const ScriptedReply &reply)
{
    std::lock_guard guard(d->lock);
    d->defaults[path] = reply;
}

QList<RecordedRequest> ChatServer::requests() const
{
    std::lock_guard guard(d->lock);
    return d->recorded;
}

ScriptedReply ChatServer::chatAnswer(const QString &content)
{
    const ojson::Value answer = ojson::Value::object(
        {{"choices", ojson::Value::array({ojson::Value::object(
                         {{"index", 0},
                          {"message", ojson::Value::object({{"role", "assistant"}, {"content", content}})}})})}});
    ScriptedReply r;
    r.body = ojson::dumps(answer, false);
    return r;
}

QByteArray ChatServer::sseEvent(const QString &content)
{
    const ojson::Value chunk = ojson::Value::object(
        {{"choices", ojson::Value::array({ojson::Value::object({{"delta", ojson::Value::object({{"content", content}})}})})}});
    return "data: " + ojson::dumps(chunk, false) + "\n\n";
}

QByteArray ChatServer::sseDone()
{
    return "data: [DONE]\n\n";
}

ScriptedReply ChatServer::streamedAnswer(const QString &text, int piece, int delayMs)
{
    ScriptedReply r;
    r.contentType = "text/event-stream";
    r.chunkDelayMs = delayMs;
    for (qsizetype i = 0; i < text.size(); i += piece)
        r.chunks << sseEvent(text.mid(i, piece));
    r.chunks << sseDone();
    return r;
}

ScriptedReply ChatServer::longBody(const QByteArray &piece, int times)
{
    ScriptedReply r;
    r.contentType = "application/octet-stream";
    r.chunks = {piece};
    r.repeat = times;
    r.chunkDelayMs = 1;
    return r;
}

namespace {

struct FailureCase {
    ChatFailure kind;
    int status;
    const char *message;        // the service's error.message; nullptr: none
    const char *retryAfter;     // nullptr: no header
    const char *code = nullptr;  // error.code; nullptr: none
    const char *type = "invalid_request_error";
    int errorStatus = 0;         // error.status; 0: none
};

const FailureCase kFailures[] = {
    {ChatFailure::KeyRefused, 401, "Authentication Fails, Your api key is invalid", nullptr},
    {ChatFailure::NoBalance, 402, "Insufficient Balance", nullptr},
    {ChatFailure::RateLimited, 429, "Rate limit reached for requests", "2"},
    {ChatFailure::RateLimitedLong, 429, "Rate limit reached for requests", "3600"},
    {ChatFailure::Overloaded, 503, "Server overloaded, please try again later", nullptr},
    {ChatFailure::ServerError, 500, "Internal server error", nullptr},
    {ChatFailure::Dropped, 200, nullptr, nullptr},
    {ChatFailure::ErrorEvent, 200, "Content Exists Risk", nullptr},
    {ChatFailure::KeyRefusedEvent, 200, "Incorrect API key provided", nullptr, "invalid_api_key"},
    {ChatFailure::NoBalanceEvent, 200, "You exceeded your current quota", nullptr, "insufficient_quota",
     "insufficient_quota"},
    {ChatFailure::RateLimitedEvent, 200, "Rate limit reached", nullptr, nullptr, "rate_limit_error", 429},
    {ChatFailure::ContextTooLong, 400,
     "The maximum context length of this model is 65536 tokens, you requested 81234 tokens.", nullptr,
     "context_length_exceeded"},
    {ChatFailure::Redirect, 301, nullptr, nullptr},
    {ChatFailure::Silent, 200, nullptr, nullptr},
    {ChatFailure::KeepAliveOnly, 200, nullptr, nullptr},
    {ChatFailure::EmptyEvents, 200, nullptr, nullptr},
    {ChatFailure::NotUtf8, 200, nullptr, nullptr},
};

const FailureCase &failureCase(ChatFailure kind)
{
    for (const FailureCase &c : kFailures) {
        if (c.kind == kind)
            return c;
    }
    Q_UNREACHABLE();
}

QByteArray errorObject(const FailureCase &c)
{
    ojson::Value error = ojson::Value::object({{"message", QString::fromUtf8(c.message)}, {"type", c.type}});
    if (c.code)
        error.insert(QStringLiteral("code"), c.code);
    if (c.errorStatus)
        error.insert(QStringLiteral("status"), c.errorStatus);
    return ojson::dumps(ojson::Value::object({{"error", error}}), false);
}

}  // namespace

QString ChatServer::failureMessage(ChatFailure kind)
{
    const char *message = failureCase(kind).message;
    return message ? QString::fromUtf8(message) : QString();
}

ScriptedReply ChatServer::failing(ChatFailure kind, bool stream)
{
    const FailureCase &c = failureCase(kind);
    ScriptedReply r;
    r.status = c.status;
    if (c.retryAfter)
        r.headers.append({QByteArray("Retry-After"), QByteArray(c.retryAfter)});
    if (c.status >= 400) {
        r.body = errorObject(c);
        return r;
    }
    if (kind == ChatFailure::Redirect) {
        r.headers.append({QByteArray("Location"), QByteArray("https://api.example.net/v1/chat/completions")});
        r.contentType = "text/html";
        r.body = "<html><body>Moved Permanently</body></html>";
        return r;
    }
    r.contentType = stream ? "text/event-stream" : "application/json";
    switch (kind) {
    case ChatFailure::Dropped:
        if (stream) {
            r.chunks = {sseEvent(QStringLiteral(R"({"result": [{"row": 0, "text": "第0)"))};
        } else {
            // Fewer bytes than announced, then the connection closes.
            r.chunks = {QByteArray(R"({"choices": [{"message": )")};
            r.declaredLength = 4096;
        }
        r.breakOff = true;
        break;
    case ChatFailure::ErrorEvent:
    case ChatFailure::KeyRefusedEvent:
    case ChatFailure::NoBalanceEvent:
    case ChatFailure::RateLimitedEvent:
        if (stream)
            r.chunks = {": keep-alive\n\n", "data: " + errorObject(c) + "\n\n"};
        else
            r.body = errorObject(c);
        break;
    case ChatFailure::EmptyEvents:
        if (!stream)
            r.contentType = "application/octet-stream";
        r.chunks = {stream ? QByteArray(R"(data: {"choices": [{"index": 0, "delta": {"content": ""}}]})"
                                        "\n\n")
                           : QByteArray("\n")};
        r.repeat = 400;
        r.chunkDelayMs = 50;
        break;
    case ChatFailure::NotUtf8:
        r.body = chatAnswer(QStringLiteral("@@")).body.replace("@@", "\xff\xfe");
        break;
    case ChatFailure::Silent:
        r.chunks = {stream ? QByteArray(": keep-alive\n\n") : QByteArray("\n")};
        r.chunkDelayMs = 4000;
        break;
    case ChatFailure::KeepAliveOnly:
        // A type the server does not compress: each blank line reaches the client as it is sent.
        if (!stream)
            r.contentType = "application/octet-stream";
        r.chunks = {stream ? QByteArray(": keep-alive\n\n") : QByteArray("\n")};
        r.repeat = 400;
        r.chunkDelayMs = 50;
        break;
    default:
        break;
    }
    return r;
}

void ChatServer::serveAsModelApi() const
{
    d->shortWaits.second_ms = 10;
    d->shortWaits.idle_ms = 5000;
    d->waitsInForce.emplace(d->shortWaits);
    const QString base = baseUrl();
    webapi_settings::setReader([base](const QString &key) {
        return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
    });
}

}  // namespace testsupport
