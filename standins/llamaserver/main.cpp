// Stand-in for a llama.cpp-style server: "-m MODEL --host 127.0.0.1 --port N [--api-key KEY]"; like
// the real one it takes the key from LLAMA_API_KEY in its environment when the option is absent.
// The "model" file is JSON that scripts the server:
//   {"exit_code": 3}                  end at once with that code
//   {"load_seconds": 2}               /health answers 503 that long, then 200
//   {"answers": {"<user text>": "<content>" | {"status": 500} | {"body": "<raw body>"}}}
//   {"fail_first": 1}                 the first N chat requests answer 500
//   {"crash_at": 2}                   the Nth chat request ends the process (code 137) unanswered
//   {"record": "/path"}               each chat request body is appended there as one line
//   {"hold_until": "/path"}           each chat request, once recorded, is answered only once that file exists
//   {"answer_ms": 200}                each chat request is answered that much later, as a real model takes time
//   {"prefix": "<text>"}              unknown texts are answered with it and the text
// Without a prefix, unknown texts are answered with "译文：" and the text.
#include "json/orderedjson.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <mutex>

int main(int argc, char **argv)
{
    QString model, host, key;
    int port = 8080;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == QLatin1String("-m"))
            model = value;
        else if (name == QLatin1String("--host"))
            host = value;
        else if (name == QLatin1String("--port"))
            port = value.toInt();
        else if (name == QLatin1String("--api-key"))
            key = value;
    }
    if (key.isEmpty())
        key = qEnvironmentVariable("LLAMA_API_KEY");
    if (host != QLatin1String("127.0.0.1")) {
        std::fprintf(stderr, "vesk_llamaserver: only 127.0.0.1 is served\n");
        return 2;
    }
    QFile file(model);
    const auto script = file.open(QIODevice::ReadOnly) ? ojson::loads(file.readAll()) : std::nullopt;
    if (!script || !script->isObject()) {
        std::fprintf(stderr, "vesk_llamaserver: cannot load model %s\n", qPrintable(model));
        return 1;
    }
    if (script->value("exit_code").isNumber())
        return int(script->value("exit_code").toInt());

    const auto started = std::chrono::steady_clock::now();
    const double loadSeconds = script->value("load_seconds").toDouble(0);
    std::atomic<int> failFirst{int(script->value("fail_first").toInt(0))};
    const QString recordPath = script->value("record").toString();
    const QString holdPath = script->value("hold_until").toString();
    const int answerMs = int(script->value("answer_ms").toInt(0));
    const int crashAt = int(script->value("crash_at").toInt(0));
    std::atomic<int> chats{0};
    const QString prefix =
        script->value("prefix").isString() ? script->value("prefix").toString() : QStringLiteral("译文：");
    std::mutex recordLock;

    httplib::Server server;
    server.Get("/health", [&](const httplib::Request &, httplib::Response &res) {
        const double up = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        res.status = up >= loadSeconds ? 200 : 503;
        res.set_content(res.status == 200 ? R"({"status": "ok"})" : R"({"status": "loading model"})",
                        "application/json");
    });
    server.Post("/chat/completions", [&](const httplib::Request &req, httplib::Response &res) {
        if (!key.isEmpty() && req.get_header_value("Authorization") != ("Bearer " + key).toStdString()) {
            res.status = 401;
            res.set_content(R"({"error": "invalid api key"})", "application/json");
            return;
        }
        if (!recordPath.isEmpty()) {
            std::lock_guard guard(recordLock);
            QFile rec(recordPath);
            if (rec.open(QIODevice::Append))
                rec.write(QByteArray::fromStdString(req.body) + '\n');
        }
        // As a server killed under load: the connection ends without an answer.
        if (++chats == crashAt)
            std::_Exit(137);
        while (!holdPath.isEmpty() && !QFile::exists(holdPath))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
        if (failFirst.fetch_sub(1) > 0) {
            res.status = 500;
            res.set_content(R"({"error": "busy"})", "application/json");
            return;
        }
        const auto body = ojson::loads(QByteArray::fromStdString(req.body));
        const QString user = body ? body->value("messages").at(1).value("content").toString() : QString();
        const ojson::Value scripted = script->value("answers").value(user);
        if (scripted.isObject()) {
            if (scripted.contains("status"))
                res.status = int(scripted.value("status").toInt());
            res.set_content(scripted.value("body").toString().toStdString(), "application/json");
            return;
        }
        const QString content = scripted.isString() ? scripted.toString() : prefix + user;
        const ojson::Value answer = ojson::Value::object(
            {{"choices", ojson::Value::array({ojson::Value::object(
                             {{"index", 0},
                              {"message", ojson::Value::object({{"role", "assistant"}, {"content", content}})}})})}});
        res.set_content(ojson::dumps(answer, false).toStdString(), "application/json");
    });
    if (!server.bind_to_port("127.0.0.1", port)) {
        std::fprintf(stderr, "vesk_llamaserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    server.listen_after_bind();
    return 0;
}
