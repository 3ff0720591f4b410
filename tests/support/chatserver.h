#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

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
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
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
    // Makes this server the language-model web API the program's settings name (llm_api_base).
    void serveAsModelApi() const;
    // Body bytes written to clients so far; a client that hangs up stops its body.
    qint64 bytesSent() const;

    void enqueue(const QString &path, const ScriptedReply &reply);
    void setDefault(const QString &path, const ScriptedReply &reply);
    QList<RecordedRequest> requests() const;

    // {"choices": [{"message": {"role": "assistant", "content": content}}]}
    static ScriptedReply chatAnswer(const QString &content);
    // One "data: {choices:[{delta:{content}}]}" event per text, then "data: [DONE]" when asked.
    static QByteArray sseEvent(const QString &content);
    static QByteArray sseDone();
    // `piece` sent `times` times, one piece a millisecond: the client keeps up, so bytesSent()
    // stays close to what the client took in (loopback buffers hold tens of megabytes). Its
    // type is one the server does not compress, so every piece goes out as it is written.
    static ScriptedReply longBody(const QByteArray &piece, int times);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
