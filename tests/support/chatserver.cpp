/*
 * Runs a local HTTP server that plays a chat-completion service for tests. A test scripts replies
 * per path, and each request is recorded, matched to a reply and sent back whole or piece by
 * piece, with delays, breaks or false lengths as the script asks. Static builders make those
 * replies: rowAnswer reads the rows out of the request and answers them in the shape a RowCase
 * names, and failing imitates service errors. Server threads and the test thread share the scripts
 * and the record under one mutex. serveAsModelApi points the program's model settings at this
 * server.
 */
#include "support/chatserver.h"

#include "utils/settings/webapisettings.h"
#include "utils/web/llmwaits.h"

#include "json/orderedjson.h"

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

// The state behind ChatServer, used by the test thread and the server's threads at once. The mutex
// guards queues, defaults, responders, answered and recorded; sent is atomic instead, so streaming
// need not take the lock for each piece.
struct ChatServer::Impl {
    httplib::Server server;
    std::thread thread;
    QString host;
    int port = 0;
    std::atomic<qint64> sent{0};
    mutable std::mutex lock;
    std::map<QString, std::deque<ScriptedReply>> queues;
    std::map<QString, ScriptedReply> defaults;
    std::map<QString, std::function<ScriptedReply(const RecordedRequest &, int)>> responders;
    // Requests given to each path's responder so far. Queued replies do not advance it, and
    // setting a new responder does not reset it.
    std::map<QString, int> answered;
    QList<RecordedRequest> recorded;
    QElapsedTimer clock;
    LlmWaits shortWaits;
    // Empty until serveAsModelApi fills it. Declared after shortWaits, so it is also destroyed
    // before it.
    std::optional<ScopedLlmWaits> waitsInForce;

    // Picks the reply in a fixed order: the path's queue, whose entries are used once, then its
    // responder, then its default, which can be repeated without end, then a 404. A queued failure
    // therefore comes before the lasting answer of the same path.
    ScriptedReply next(const QString &path, const RecordedRequest &rec)
    {
        std::unique_lock guard(lock);
        auto &q = queues[path];
        if (!q.empty()) {
            ScriptedReply r = q.front();
            q.pop_front();
            return r;
        }
        if (const auto it = responders.find(path); it != responders.end()) {
            // Copied, because setResponder may replace the stored function once the lock is
            // released.
            const auto plan = it->second;
            const int number = answered[path]++;
            // The plan runs without the lock: the mutex is not recursive, so a plan that calls
            // enqueue or requests would otherwise deadlock. Plans for parallel requests can
            // overlap, and state they share needs its own guard.
            guard.unlock();
            return plan(rec, number);
        }
        if (const auto it = defaults.find(path); it != defaults.end())
            return it->second;
        ScriptedReply missing;
        missing.status = 404;
        missing.contentType = "text/plain";
        missing.body = "not found";
        return missing;
    }

    // Records the request before choosing or delaying the reply, so requests() already shows a
    // request whose answer is still being held back.
    void handle(const httplib::Request &req, httplib::Response &res)
    {
        RecordedRequest rec{clock.elapsed(), QByteArray::fromStdString(req.method),
                            QByteArray::fromStdString(req.path), QByteArray::fromStdString(req.body), {}};
        // Header names are lowered, so a test looks them up in lower case whatever the client
        // wrote.
        for (const auto &[name, value] : req.headers)
            rec.headers.insert(QByteArray::fromStdString(name).toLower(), QByteArray::fromStdString(value));
        {
            std::lock_guard guard(lock);
            recorded.append(rec);
        }
        const ScriptedReply reply = next(QString::fromStdString(req.path), rec);
        // Sleeps outside the lock, so one slow reply does not hold up other requests.
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        for (const auto &h : reply.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
        // Without chunks the body goes out in one go with its length known. Such bodies are not
        // counted in sent.
        if (reply.chunks.isEmpty()) {
            res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
            return;
        }
        // Shared rather than captured by value: the provider is stored as a std::function, and its
        // copies must go on from the same position.
        auto next = std::make_shared<qint64>(0);
        // The list is sent repeat times over, at least once: 2 chunks with repeat 3 make 6 pieces,
        // and the modulo below picks 0, 1, 0, 1, 0, 1.
        const qint64 total = qint64(reply.chunks.size()) * std::max(1, reply.repeat);
        auto provide = [this, reply, next, total](size_t, httplib::DataSink &sink) {
            if (*next < total) {
                // The delay comes before each piece, the first included.
                if (reply.chunkDelayMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(reply.chunkDelayMs));
                const QByteArray &piece = reply.chunks.at(qsizetype((*next)++ % reply.chunks.size()));
                // A client that went away ends the body here rather than after all of it.
                if (!sink.write(piece.constData(), size_t(piece.size())))
                    return false;
                // Counted after a successful write, and without headers, chunk framing or the
                // keep-alive lines below.
                sent += piece.size();
                return true;
            }
            // Returning false without done() drops the connection, so the client sees a body that
            // stops short instead of a proper end.
            if (reply.breakOff)
                return false;
            // Held open: a write to a client that hung up fails and ends the body.
            for (int held = 0; held < reply.holdOpenMs; held += 100) {
                // Waiting in steps of 100 ms notices a client that hung up soon after it did: a
                // hold of 10000 ms is 100 steps, each ending in a write that can fail. The 14 is
                // the length of the keep-alive text.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!sink.write(": keep-alive\n\n", 14))
                    return false;
            }
            sink.done();
            return true;
        };
        // A length of zero or more is announced as given, even if the chunks hold fewer bytes; a
        // negative one selects chunked transfer.
        if (reply.declaredLength >= 0)
            res.set_content_provider(size_t(reply.declaredLength), reply.contentType.toStdString(),
                                     [provide](size_t offset, size_t, httplib::DataSink &sink) {
                                         return provide(offset, sink);
                                     });
        else
            res.set_chunked_content_provider(reply.contentType.toStdString(), provide);
    }
};

// Returns once the server accepts requests. Routes are registered before the thread starts, since
// the server threads read them without a lock, and binding comes before listening, so port() is
// final when the constructor ends.
ChatServer::ChatServer(const QString &host) : d(std::make_unique<Impl>())
{
    d->host = host;
    // Started once here; each recorded time counts from the server's creation.
    d->clock.start();
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->handle(req, res); };
    d->server.Get(".*", handler);
    d->server.Post(".*", handler);
    d->port = d->server.bind_to_any_port(host.toStdString());
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Waits for the listening thread, so that neither a first request nor a stop() can come too
    // early.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Joins the listening thread before the members go, since the handlers use them, and then ends the
// shortened waits.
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

// Bytes of chunked replies that were written so far; a test can read it while a body is still
// under way to see how early the client stopped.
qint64 ChatServer::bytesSent() const
{
    return d->sent.load();
}

void ChatServer::enqueue(const QString &path, const ScriptedReply &reply)
{
    std::lock_guard guard(d->lock);
    d->queues[path].push_back(reply);
}

// The plan receives the recorded request and a number counting from 0. It replaces an earlier plan
// for the path and runs on a server thread.
void ChatServer::setResponder(const QString &path, std::function<ScriptedReply(const RecordedRequest &, int)> plan)
{
    std::lock_guard guard(d->lock);
    d->responders[path] = std::move(plan);
}

// Builds on setResponder: the plan only names the case for each request number, and the answer is
// made from the rows that very request sent.
void ChatServer::answerRows(const QString &path, std::function<RowCase(int request)> plan)
{
    setResponder(path, [plan = std::move(plan)](const RecordedRequest &req, int number) {
        return rowAnswer(req.body, plan(number));
    });
}

void ChatServer::setDefault(const QString &path, const ScriptedReply &reply)
{
    std::lock_guard guard(d->lock);
    d->defaults[path] = reply;
}

// A snapshot taken under the lock; requests arriving later do not appear in it.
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

// The blank line at the end closes the event; without it a client would go on collecting data
// lines.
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

// Cuts the text into events of piece UTF-16 units, with [DONE] as the last: 10 units with piece 4
// give 4, 4 and 2, then the end mark. The delay precedes each of these four. piece must be
// positive, or the loop does not advance.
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

// The same piece times over, 1 ms apart. Together with bytesSent it shows whether a client stops
// reading an oversized body.
ScriptedReply ChatServer::longBody(const QByteArray &piece, int times)
{
    ScriptedReply r;
    r.contentType = "application/octet-stream";
    r.chunks = {piece};
    r.repeat = times;
    r.chunkDelayMs = 1;
    return r;
}

// The rows travel as JSON text inside the second message, so two parses are needed. If the inner
// text cannot be parsed the list is empty, and a single value that is no array counts as one row.
QList<ojson::Value> ChatServer::requestRows(const QByteArray &requestBody)
{
    const auto body = ojson::loads(requestBody);
    const QString user = body ? body->value("messages").at(1).value("content").toString() : QString();
    const auto rows = ojson::loads(user.toUtf8());
    if (!rows)
        return {};
    if (!rows->isArray())
        return {*rows};
    return QList<ojson::Value>(rows->items().begin(), rows->items().end());
}

// rows and texts run in parallel, in the order sent. An unreadable body gives an empty result.
SentRows ChatServer::sentRows(const RecordedRequest &request)
{
    SentRows out;
    const auto body = ojson::loads(request.body);
    if (!body)
        return out;
    out.system = body->value("messages").at(0).value("content").toString();
    out.model = body->value("model").toString();
    for (const ojson::Value &row : requestRows(request.body)) {
        out.rows.append(int(row.value("row").toInt()));
        out.texts.append(row.value("text").toString());
    }
    return out;
}

// The row number is part of the sentence, so a translation that lands on the wrong row can be
// recognised.
QString ChatServer::translationOf(int row)
{
    return QString::fromUtf8("这是第%1行的中文译文，意思已经说清楚了。").arg(row);
}

// Takes row modulo 10, so rows 2 and 12 both get "OK", while rows 5 and 15 differ through the
// number put in. row must not be negative, as the remainder would be too.
QString ChatServer::shortTranslationOf(int row)
{
    static const QStringList lines{
        QString::fromUtf8("好。"),      QString::fromUtf8("汤姆！"),   QStringLiteral("OK"),
        QString::fromUtf8("走吧。"),    QStringLiteral("Mary"),        QString::fromUtf8("第%1号"),
        QString::fromUtf8("用 iPhone 打给我"), QStringLiteral("NASA"), QString::fromUtf8("什么？"),
        QStringLiteral("John Smith"),
    };
    // replace() leaves the lines without %1 alone, where arg() would warn about a missing place
    // marker.
    return QString(lines.at(row % lines.size())).replace(QStringLiteral("%1"), QString::number(row));
}

QString ChatServer::draftOf(const QString &answer)
{
    return QString::fromUtf8("（草稿）DRAFT ") + answer;
}

QString ChatServer::refusalWords()
{
    return QStringLiteral("I'm sorry, but I can't help with that request.");
}

namespace {

// The message (or delta) of `rowCase` that carries `content`: as a string, as text parts, as a
// tool call's arguments, or a refusal instead.
ojson::Value messageOf(RowAnswer shape, const QString &content)
{
    ojson::Value message = ojson::Value::object({{"role", "assistant"}});
    switch (shape) {
    case RowAnswer::Parts: {
        // A reader has to join both parts to get valid JSON: 5 units split into 2 and 3.
        const qsizetype half = content.size() / 2;
        message.insert(QStringLiteral("content"),
                       ojson::Value::array({ojson::Value::object({{"type", "text"}, {"text", content.left(half)}}),
                                            ojson::Value::object({{"type", "text"}, {"text", content.mid(half)}})}));
        break;
    }
    case RowAnswer::ToolCall:
        // content is null and the text sits in the arguments, so a reader that looks at content
        // alone finds nothing.
        message.insert(QStringLiteral("content"), ojson::Value());
        message.insert(QStringLiteral("tool_calls"),
                       ojson::Value::array({ojson::Value::object(
                           {{"index", 0},
                            {"type", "function"},
                            {"function", ojson::Value::object({{"name", "subtitle_rows"}, {"arguments", content}})}})}));
        break;
    case RowAnswer::Refusal:
        message.insert(QStringLiteral("content"), ojson::Value());
        message.insert(QStringLiteral("refusal"), content);
        break;
    default:
        message.insert(QStringLiteral("content"), content);
        break;
    }
    return message;
}

// One chat answer chunk or message, with its finish reason.
ojson::Value choiceOf(bool stream, const QString &content, const char *finish, RowAnswer shape = RowAnswer::Whole)
{
    ojson::Value choice = ojson::Value::object({{"index", 0}});
    choice.insert(stream ? QStringLiteral("delta") : QStringLiteral("message"), messageOf(shape, content));
    // A null finish reason marks an event with more to follow.
    choice.insert(QStringLiteral("finish_reason"), finish ? ojson::Value(finish) : ojson::Value());
    return ojson::Value::object({{"choices", ojson::Value::array({choice})}});
}

// Carries thought beside a null content: the stream shows life but brings no part of the answer.
QByteArray reasoningEvent(const QString &thought)
{
    const ojson::Value delta = ojson::Value::object({{"role", "assistant"}, {"content", ojson::Value()}, {"reasoning_content", thought}});
    const ojson::Value chunk = ojson::Value::object({{"choices", ojson::Value::array({ojson::Value::object({{"index", 0}, {"delta", delta}})})}});
    return "data: " + ojson::dumps(chunk, false) + "\n\n";
}

}  // namespace

// Answers the rows of a request as the named case wants, streamed or whole as the request's stream
// flag says. First come the fixed error replies, then the row list, then the content text with its
// disturbances, and last the wrapping. A body that cannot be parsed gives an unstreamed answer
// without rows.
ScriptedReply ChatServer::rowAnswer(const QByteArray &requestBody, RowCase rowCase)
{
    const auto request = ojson::loads(requestBody);
    const bool stream = request && request->value("stream").toBool();
    const QList<ojson::Value> sent = requestRows(requestBody);
    // Rows sent without a translation field mark a correction request. An empty list counts as a
    // translation request.
    const bool correction = !sent.isEmpty() && !sent.first().contains(QStringLiteral("translation"));
    ScriptedReply r;
    // These cases return before any row is built and ignore the stream flag. The error bodies set
    // no status, so the error shows in the text alone.
    switch (rowCase.answer) {
    case RowAnswer::GatewayTimeout:
        r.status = 504;
        r.delayMs = rowCase.n;
        r.contentType = "text/html";
        r.body = "<html><body>504 Gateway Time-out</body></html>";
        return r;
    case RowAnswer::ErrorBody:
        r.body = R"({"error": {"message": "Incorrect API key provided", "type": "invalid_request_error", "code": "invalid_api_key"}})";
        return r;
    case RowAnswer::CodeMsgBody:
        r.body = R"({"code": 429, "msg": "rate limit exceeded, slow down"})";
        return r;
    case RowAnswer::CodeMsgEvent:
        r.contentType = "text/event-stream";
        r.chunks = {": keep-alive\n\n", R"(data: {"code": 401, "msg": "invalid key"})" "\n\n"};
        return r;
    default:
        break;
    }
    ojson::Value rows = ojson::Value::array();
    bool cut = false;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const ojson::Value &in = sent.at(i);
        const int row = int(in.value("row").toInt());
        // n counts positions, not row numbers. With 5 rows and n = 2, two are answered, the
        // closing "]}" is replaced by the start of a third, and the finish reason becomes
        // "length". With n at or above the row count nothing is cut.
        if (rowCase.answer == RowAnswer::CutAt && i >= rowCase.n) {
            cut = true;
            break;
        }
        if (rowCase.answer == RowAnswer::MissingRow && i == rowCase.n)
            continue;
        // Rows 7, 8, 9 come back as "7", "8", "9" for StringRows and as 1, 2, 3 for Renumbered.
        const ojson::Value number = rowCase.answer == RowAnswer::StringRows   ? ojson::Value(QString::number(row))
                                    : rowCase.answer == RowAnswer::Renumbered ? ojson::Value(qint64(i + 1))
                                                                              : ojson::Value(row);
        // A correction returns just the changed rows: of rows 0 to 3, rows 0 and 2 come back with
        // the mark appended, and the odd ones are left out.
        if (correction) {
            if (row % 2 == 0)
                rows.append(ojson::Value::object({{"row", number}, {"text", in.value("text").toString() + QString::fromUtf8("（校）")}}));
            continue;
        }
        QString translation = rowCase.answer == RowAnswer::ShortLines ? shortTranslationOf(row) : translationOf(row);
        // Compares the position in the request, whereas KeepFirst below compares the row number.
        // For rows 10 to 14 and n = 2, Unchanged returns the source from row 12 on, while
        // KeepFirst keeps none.
        const bool from = i >= rowCase.n;
        // Line breaks are written as a backslash and an n, which dumps then escapes once more, so
        // they are still two characters after parsing. The translation gets one such break
        // whatever the source has.
        if (rowCase.answer == RowAnswer::LiteralBreaks) {
            const QString written = QString(in.value("text").toString()).replace(u'\n', QStringLiteral("\\n"));
            rows.append(ojson::Value::object({{"row", number}, {"text", written},
                                              {"translation", translation + QStringLiteral("\\n") + translation}}));
            continue;
        }
        if ((rowCase.answer == RowAnswer::Unchanged && from) || (rowCase.answer == RowAnswer::KeepFirst && row < rowCase.n))
            translation = in.value("text").toString();
        else if (rowCase.answer == RowAnswer::WrongLanguage && from)
            translation = QStringLiteral("This is line %1, and the model wrote it in English instead.").arg(row);
        else if (rowCase.answer == RowAnswer::ThirdLanguage && from)
            translation = QString::fromUtf8("Voici la ligne %1 : il faut partir avant que la tempête n'atteigne le port.").arg(row);
        rows.append(ojson::Value::object({{"row", number}, {"text", in.value("text")}, {"translation", translation}}));
    }
    QString content = QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false));
    // An answer cut by the output limit ends inside its next row.
    if (cut)
        content = content.chopped(2) + QStringLiteral(R"(, {"row": )");
    // Puts a marked copy of the first row before the real answer, inside the think block and again
    // after it. A reader that takes the first JSON it meets ends up with the draft. Without rows,
    // as in a correction of odd rows alone, there is no draft.
    if (rowCase.answer == RowAnswer::Drafted && rows.size() > 0) {
        ojson::Value draft = rows.at(0);
        const QString field = correction ? QStringLiteral("text") : QStringLiteral("translation");
        draft.insert(field, draftOf(draft.value(field).toString()));
        const QString drafted = QString::fromUtf8(ojson::dumps(draft, false));
        content = QStringLiteral("<think>First try: ") + drafted + QStringLiteral("</think>\nDraft: ") + drafted
                  + QStringLiteral("\nFinal:\n") + content;
    }
    if (rowCase.answer == RowAnswer::Refusal)
        content = refusalWords();
    const char *finish = cut ? "length" : "stop";
    if (!stream) {
        // The case goes along as the shape; those messageOf does not single out become plain
        // content.
        r.body = ojson::dumps(choiceOf(false, content, finish, rowCase.answer), false);
        if (rowCase.answer == RowAnswer::Reasoning)
            r.delayMs = rowCase.n;
        if (rowCase.answer == RowAnswer::Trickle) {
            // The exact length is announced while the body comes in pieces of 16 bytes, n ms
            // apart: 40 bytes go as 16, 16 and 8.
            r.contentType = "application/octet-stream";
            for (qsizetype i = 0; i < r.body.size(); i += 16)
                r.chunks << r.body.mid(i, 16);
            r.chunkDelayMs = rowCase.n;
            r.declaredLength = r.body.size();
        }
        return r;
    }
    r.contentType = "text/event-stream";
    r.chunks << ": keep-alive\n\n";
    // n = 250 gives three thoughts, at 0, 100 and 200.
    if (rowCase.answer == RowAnswer::Reasoning) {
        // Every event 100 ms after the one before, the answer's too: meant for a few rows.
        for (int ms = 0; ms < rowCase.n; ms += 100)
            r.chunks << reasoningEvent(QStringLiteral("Thinking about the rows... "));
        r.chunkDelayMs = 100;
    }
    // Slices of 40 UTF-16 units, each wrapped in the case's shape: 100 units make 40, 40 and 20.
    // For Parts, each slice is halved again.
    for (qsizetype i = 0; i < content.size(); i += 40)
        r.chunks << "data: " + ojson::dumps(choiceOf(true, content.mid(i, 40), nullptr, rowCase.answer), false) + "\n\n";
    // The closing event uses the default shape, so it adds no empty tool call or refusal.
    r.chunks << "data: " + ojson::dumps(choiceOf(true, QString(), finish), false) + "\n\n";
    // The finish reason has been sent but [DONE] is withheld, and keep-alives follow for ten
    // seconds: a client waiting for the end mark or the close is kept waiting.
    if (rowCase.answer == RowAnswer::HeldOpen)
        r.holdOpenMs = 10000;
    else
        r.chunks << sseDone();
    if (rowCase.answer == RowAnswer::Trickle)
        r.chunkDelayMs = rowCase.n;
    return r;
}

namespace {

struct FailureCase {
    ChatFailure kind;
    // 200 marks failures that show in the body or the stream rather than in the HTTP status.
    int status;
    const char *message;        // the service's error.message; nullptr: none
    const char *retryAfter;     // nullptr: no header
    const char *code = nullptr;  // error.code; nullptr: none
    const char *type = "invalid_request_error";
    int errorStatus = 0;         // error.status; 0: none
};

// One row per kind. A kind added to ChatFailure needs a row here before failing or failureMessage
// is called with it.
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

// The returned reference stays valid, as the table is static. A kind without a row runs into
// Q_UNREACHABLE, which is undefined behaviour in release builds.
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
    // code and status are left out when unset, not written as null or 0.
    if (c.code)
        error.insert(QStringLiteral("code"), c.code);
    if (c.errorStatus)
        error.insert(QStringLiteral("status"), c.errorStatus);
    return ojson::dumps(ojson::Value::object({{"error", error}}), false);
}

}  // namespace

// Gives the text the failing reply carries, so a test can look for it in what the program reports;
// a null string if the kind has none.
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
    // HTTP errors come as one JSON body even if a stream was asked for.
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
            // The connection breaks inside the text of row 0, so the events are well formed while
            // the JSON they add up to is not.
            r.chunks = {sseEvent(QStringLiteral(R"({"result": [{"row": 0, "text": "第0)"))};
        } else {
            // Fewer bytes than announced, then the connection closes.
            r.chunks = {QByteArray(R"({"choices": [{"message": )")};
            r.declaredLength = 4096;
        }
        r.breakOff = true;
        break;
    // The error object arrives under status 200, as an event in a stream or as the whole body
    // otherwise.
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
        // 400 pieces at 50 ms keep the reply going for about 20 seconds without any answer text,
        // unless the client leaves first.
        r.repeat = 400;
        r.chunkDelayMs = 50;
        break;
    case ChatFailure::NotUtf8:
        // The two bytes can occur nowhere in valid UTF-8. They replace a marker after the JSON is
        // written, because a QString could not carry them through. The body goes out whole in both
        // modes.
        r.body = chatAnswer(QStringLiteral("@@")).body.replace("@@", "\xff\xfe");
        break;
    case ChatFailure::Silent:
        r.chunks = {stream ? QByteArray(": keep-alive\n\n") : QByteArray("\n")};
        // One piece after four seconds, then the body ends.
        r.chunkDelayMs = 4000;
        break;
    case ChatFailure::KeepAliveOnly:
        // A type the server does not compress: each blank line reaches the client as it is sent.
        if (!stream)
            r.contentType = "application/octet-stream";
        r.chunks = {stream ? QByteArray(": keep-alive\n\n") : QByteArray("\n")};
        // Again about 20 seconds, here with nothing but comments or blank lines.
        r.repeat = 400;
        r.chunkDelayMs = 50;
        break;
    default:
        break;
    }
    return r;
}

// Points the settings reader at this server and puts the shorter waits in force until the server
// is destroyed. The fields are set before emplace takes them.
void ChatServer::serveAsModelApi() const
{
    d->shortWaits.second_ms = 10;
    d->shortWaits.idle_ms = 5000;
    d->waitsInForce.emplace(d->shortWaits);
    const QString base = baseUrl();
    // The reader holds its own copy of the address, not a pointer to the server. Any other key
    // gives an invalid QVariant.
    webapi_settings::setReader([base](const QString &key) {
        return key == QLatin1String("llm_api_base") ? QVariant(base) : QVariant();
    });
}

}  // namespace testsupport
