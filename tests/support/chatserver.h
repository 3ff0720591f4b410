#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "json/orderedjson.h"

namespace testsupport {

// One scripted answer of ChatServer.
struct ScriptedReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;           // sent whole, with its length
    QList<QByteArray> chunks;  // when set: sent piece by piece, each flushed
    int chunkDelayMs = 0;
    qint64 declaredLength = -1;  // with chunks: announce this length instead of chunked encoding
    bool breakOff = false;       // with chunks: drop the connection after the last piece
    int repeat = 1;              // with chunks: send the whole list this many times (a long body)
    int delayMs = 0;             // before the status line
    // With chunks: after the last piece the connection stays open, a keep-alive comment every
    // 100 ms, for this long or until the client hangs up.
    int holdOpenMs = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct RecordedRequest {
    qint64 atMs = 0;  // milliseconds since the server started
    QByteArray method;
    QByteArray path;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

// What one row request of a translation or proofreading sent: its system prompt, its model, and
// each row's number and text in the order sent.
struct SentRows {
    QString system;
    QString model;
    QList<int> rows;
    QStringList texts;
};

// The ways a chat-completions service fails, as a client sees them on the wire.
enum class ChatFailure {
    KeyRefused,      // 401 with the service's message
    NoBalance,       // 402
    RateLimited,     // 429, Retry-After: 2
    RateLimitedLong, // 429, Retry-After beyond any wait the client makes
    Overloaded,      // 503
    ServerError,     // 500
    Dropped,         // 200, then the connection drops before the answer is through
    ErrorEvent,      // 200 with an error object in place of the answer (streamed: an error event)
    KeyRefusedEvent,   // the same, a proxy's way of refusing the key (code invalid_api_key)
    NoBalanceEvent,    // the same, an empty balance (code insufficient_quota)
    RateLimitedEvent,  // the same, the rate limit (type rate_limit_error, status 429)
    ContextTooLong,  // 400, the batch passes the model's context length
    Redirect,        // 301 to another address
    Silent,          // 200, then nothing for seconds
    KeepAliveOnly,   // 200, then only keep-alives (streamed: comments; plain: blank lines)
    EmptyEvents,     // 200, then only events without text (plain: blank lines), endlessly
    NotUtf8,         // 200, an answer whose bytes are not UTF-8
};

// How a stand-in service answers a batch of rows, built from the rows the request sent, in the
// request's mode (streamed or plain): whole, or in one of the ways an answer looks whole but is
// not. A translation row is {row, text, translation}; a proofreading request (rows without
// "translation") is answered with every second row corrected.
enum class RowAnswer {
    Whole,          // every row
    CutAt,          // an output limit of `n` rows: a request of more gets `n`, then finish_reason "length"
    MissingRow,     // every row but the one at position `n`
    Unchanged,      // every row from position `n` with its source as its translation
    WrongLanguage,  // every row from position `n` translated into English
    ThirdLanguage,  // every row from position `n` translated into French
    ShortLines,     // every row a short line, a name, a number or mixed text (shortTranslationOf)
    StringRows,     // row numbers written as strings ("3")
    HeldOpen,       // every row and finish_reason "stop", then keep-alives on the open connection, no [DONE]
    Trickle,        // every row, the body a few bytes every `n` ms
    GatewayTimeout, // 504 after `n` ms
    ErrorBody,      // status 200 and {"error": {...}} (a refused key) as the body, whatever the mode
    CodeMsgBody,    // status 200 and {"code": 429, "msg": ...} as the body, whatever the mode
    CodeMsgEvent,   // streamed: an event {"code": 401, "msg": ...} without an error member
    Drafted,        // every row, after a draft of the first row in a <think> block and in prose
    Parts,          // every row, the content given as a list of text parts
    ToolCall,       // every row, written as the arguments of a tool call, no content
    Refusal,        // no content: the model's refusal (refusalWords)
    Reasoning,      // reasoning for `n` ms, then every row (streamed: an event every 100 ms; plain: the delay)
    LiteralBreaks,  // every row, its line breaks written as "\n" in the echo and the translation
    KeepFirst,      // every row, those numbered below `n` with their source as their translation
    Renumbered,     // every row, numbered by its place in the request from 1
};
struct RowCase {
    RowAnswer answer = RowAnswer::Whole;
    int n = 0;
};

// A loopback HTTP server for client tests: answers each path from a queue of scripted
// replies (then from the path's default, else 404) and records every request.
class ChatServer {
public:
    // Listens on `host`, a loopback address, at a free port.
    explicit ChatServer(const QString &host = QStringLiteral("127.0.0.1"));
    ~ChatServer();
    ChatServer(const ChatServer &) = delete;
    ChatServer &operator=(const ChatServer &) = delete;

    int port() const;
    QString baseUrl() const;  // http://<host>:<port>
    // Makes this server the language-model web API the program's settings name (llm_api_base),
    // and puts short waits between the chat client's attempts in force while the server lives
    // (a second of waiting lasts 10 ms; the idle limit is 5 s), so no test sleeps for back-off.
    void serveAsModelApi() const;
    // Body bytes written to clients so far; a client that hangs up stops its body.
    qint64 bytesSent() const;

    void enqueue(const QString &path, const ScriptedReply &reply);
    // Answers `path` by its request: `plan` gets the request and how many came before it on the
    // path. Queued replies still come first.
    void setResponder(const QString &path, std::function<ScriptedReply(const RecordedRequest &, int)> plan);
    // Every request on `path` answered by rowAnswer with `plan`'s case for the request's number.
    void answerRows(const QString &path, std::function<RowCase(int request)> plan);
    void setDefault(const QString &path, const ScriptedReply &reply);
    QList<RecordedRequest> requests() const;

    // {"choices": [{"message": {"role": "assistant", "content": content}}]}
    static ScriptedReply chatAnswer(const QString &content);
    // One "data: {choices:[{delta:{content}}]}" event per text, then "data: [DONE]" when asked.
    static QByteArray sseEvent(const QString &content);
    static QByteArray sseDone();
    // `text` streamed as an event-stream answer, `piece` characters an event, `delayMs` between
    // events, then "data: [DONE]".
    static ScriptedReply streamedAnswer(const QString &text, int piece, int delayMs = 0);
    // `piece` sent `times` times, one piece a millisecond: the client keeps up, so bytesSent()
    // stays close to what the client took in (loopback buffers hold tens of megabytes). Its
    // type is one the server does not compress, so every piece goes out as it is written.
    static ScriptedReply longBody(const QByteArray &piece, int times);
    // The answer of `rowCase` to a request with `requestBody`.
    static ScriptedReply rowAnswer(const QByteArray &requestBody, RowCase rowCase);
    // The rows a request sent.
    static QList<ojson::Value> requestRows(const QByteArray &requestBody);
    static SentRows sentRows(const RecordedRequest &request);
    // The translation the stand-in gives a row's text, in Chinese.
    static QString translationOf(int row);
    // The draft the Drafted case gives a row before its translation (proofreading: its correction).
    static QString draftOf(const QString &answer);
    // The words of the Refusal case.
    static QString refusalWords();
    // The translation of ShortLines: short Chinese lines among names, numbers and mixed text.
    static QString shortTranslationOf(int row);
    // The reply of one failure, for a streamed or a plain request, from one table of cases.
    static ScriptedReply failing(ChatFailure kind, bool stream);
    // The service's own message in the reply of `kind` (empty when it sends none).
    static QString failureMessage(ChatFailure kind);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
