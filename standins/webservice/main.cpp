// Stand-in for the maker's web API: /api/rudurid/getdata, getdownservice and uplog on
// 127.0.0.1, answering from a JSON file. Fault modes let tests exercise the client's failure paths.
// --packlist takes the engine pack list the build made for the hub stand-in; --files serves the
// update installer and its signature under /download/.
#include "json/orderedjson.h"
#include "utils/settings/aescrypto.h"
#include "utils/web/webapianswer.h"
#include "utils/web/webapienvelope.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Settings for one run; a field keeps its default when its option is absent. An empty string
// switches its feature off: no fault, no recording, no pack list, no download route. Port 0 asks
// the system for a free port.
struct Options {
    int port = 51030;
    QString dataFile = QStringLiteral(VESK_WEBSERVICE_DATA);
    QString fault;
    QString recordFile;
    QString packListFile;
    QString filesFolder;
};

std::string json(const ojson::Value &v)
{
    return ojson::dumps(v, false).toStdString();
}

// The envelope that the JSON answers start from. signedCall adds "data" to it on success; failures
// and uplog send it as it is.
ojson::Value answer(int code, const QString &msg)
{
    return ojson::Value::object({{"code", code}, {"msg", msg}});
}

// httplib runs the handlers on worker threads, so requests can overlap. m_opt and m_data are only
// read once serve() runs, and m_lock guards the one thing the handlers write, the record file.
class WebService {
public:
    WebService(Options opt, ojson::Value data) : m_opt(std::move(opt)), m_data(std::move(data)) {}

    // Appends path, tab and body as one line. The body goes in raw, so a line break inside it
    // would split the entry. A file that cannot be opened drops the entry without a word, and the
    // request is still answered.
    void record(const std::string &path, const std::string &body)
    {
        if (m_opt.recordFile.isEmpty())
            return;
        std::lock_guard guard(m_lock);
        QFile f(m_opt.recordFile);
        if (f.open(QIODevice::Append))
            f.write(QByteArray::fromStdString(path + "\t" + body + "\n"));
    }

    // The order matters: the request is recorded before a fault can end the call, so tests see
    // faulted requests too. "noanswer", "html", "code0" and the two "refuse" faults return before
    // the form is read, so they hit even a badly signed request. "badcipher" and "empty" act only
    // after the signature and the device have been accepted.
    void signedCall(const httplib::Request &req, httplib::Response &res, const QString &key)
    {
        record(req.path, req.body);
        const QString fault = m_opt.fault;
        if (fault == QLatin1String("noanswer")) {
            // 1200 waits of 100 ms hold the request for about 120 seconds, so a client with a
            // shorter timeout gives up first.
            for (int i = 0; i < 1200 && !m_stopping; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        if (fault == QLatin1String("html")) {
            res.status = 502;
            res.set_content("<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad Gateway</h1></body></html>",
                            "text/html");
            return;
        }
        // Here the HTTP status is 500 as well as the code being 0. The signature and device errors
        // further down also carry code 0 but leave the HTTP status alone.
        if (fault == QLatin1String("code0")) {
            res.status = 500;
            res.set_content(json(answer(0, QStringLiteral("服务器繁忙，请稍后再试"))), "application/json");
            return;
        }
        // Both refusals carry code 1003 and leave the HTTP status alone, so only the body tells
        // the client. The second has no text, which leaves the wording to the client.
        if (fault == QLatin1String("refuse") || fault == QLatin1String("refuse_nomsg")) {
            const QString msg = fault == QLatin1String("refuse") ? QStringLiteral("当前版本已停止服务，请前往官网下载新版本")
                                                                 : QString();
            res.set_content(json(answer(1003, msg)), "application/json");
            return;
        }

        // insert() replaces, so a name sent twice keeps its last value.
        QMap<QString, QString> form;
        for (const auto &[name, value] : webapi::formDecode(QByteArray::fromStdString(req.body)))
            form.insert(name, value);
        bool okTime = false;
        // A missing t reads as an empty string, fails the conversion and gets the same answer as a
        // wrong sign.
        const qint64 t = form.value(QStringLiteral("t")).toLongLong(&okTime);
        if (!okTime || form.value(QStringLiteral("sign")) != webapi::makeSign(t)) {
            res.set_content(json(answer(0, QStringLiteral("签名错误"))), "application/json");
            return;
        }
        const auto device = webapi::decodeDevinfo(form.value(QStringLiteral("devinfo")));
        if (!device) {
            res.set_content(json(answer(0, QStringLiteral("设备信息错误"))), "application/json");
            return;
        }
        // The cipher is built from the device the request describes, so devinfo has to be decoded
        // before any data can be encrypted.
        const AesCryptoPhp cipher(device->devinfostr());
        ojson::Value out = answer(200, QStringLiteral("success"));
        // Code and msg still report success in this branch; only "data" is bad, so the failure
        // shows up when the client decrypts.
        if (fault == QLatin1String("badcipher")) {
            // Whole blocks of noise: decrypts to bytes whose padding fails the check.
            out.insert(QStringLiteral("data"), QString::fromLatin1(QByteArray(48, '\x5a').toBase64()));
        } else {
            // "empty" is a properly encrypted empty object, so decryption works and the client
            // meets missing fields instead.
            const ojson::Value payload = fault == QLatin1String("empty") ? ojson::Value::object() : m_data.value(key);
            out.insert(QStringLiteral("data"), webapi::encodeAnswerData(payload, cipher));
        }
        res.set_content(json(out), "application/json");
    }

    // Registers the routes, binds, announces the port and then blocks in the listen loop. Returns
    // 1 if no port could be bound.
    int serve()
    {
        m_server.Post("/api/rudurid/getdata", [this](const httplib::Request &q, httplib::Response &r) {
            signedCall(q, r, QStringLiteral("getdata"));
        });
        m_server.Post("/api/rudurid/getdownservice", [this](const httplib::Request &q, httplib::Response &r) {
            signedCall(q, r, QStringLiteral("getdownservice"));
        });
        // Without a folder the route does not exist. The pattern has no slash, so a request names
        // one file directly in the folder.
        if (!m_opt.filesFolder.isEmpty())
            m_server.Get(R"(/download/([A-Za-z0-9_.-]+))", [this](const httplib::Request &q, httplib::Response &r) {
                QFile file(m_opt.filesFolder + QLatin1Char('/') + QString::fromStdString(q.matches[1]));
                // The pattern does let through names such as "..", so a leading dot gets the same
                // 404 as a file that cannot be opened. front() has a character to read because the
                // pattern needs at least one.
                if (q.matches[1].str().front() == '.' || !file.open(QIODevice::ReadOnly)) {
                    r.status = 404;
                    return;
                }
                r.set_content(file.readAll().toStdString(), "application/octet-stream");
            });
        m_server.Post("/api/rudurid/uplog", [this](const httplib::Request &q, httplib::Response &r) {
            record(q.path, q.body);
            r.set_content(json(answer(200, QStringLiteral("ok"))), "application/json");
        });
        // Both ways of binding end in one number: the port in use, or a value of 0 or less on
        // failure.
        const int port = m_opt.port == 0 ? m_server.bind_to_any_port("127.0.0.1")
                                         : (m_server.bind_to_port("127.0.0.1", m_opt.port) ? m_opt.port : -1);
        if (port <= 0) {
            std::fprintf(stderr, "vesk_webservice: cannot listen on 127.0.0.1:%d\n", m_opt.port);
            return 1;
        }
        std::printf("VESK_WEBSERVICE_PORT=%d\n", port);
        // The listen loop blocks, and output to a pipe is buffered. Without the flush, a parent
        // process waiting for the port line would not get it.
        std::fflush(stdout);
        m_server.listen_after_bind();
        return 0;
    }

private:
    Options m_opt;
    ojson::Value m_data;
    httplib::Server m_server;
    std::mutex m_lock;
    std::atomic<bool> m_stopping{false};
};

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    // Options come in pairs. A last option without a value is ignored, and so is a pair with an
    // unknown name. A port that is not a number becomes 0, which means any free port.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (name == QLatin1String("--port"))
            opt.port = value.toInt();
        else if (name == QLatin1String("--data"))
            opt.dataFile = value;
        else if (name == QLatin1String("--fault"))
            opt.fault = value;
        else if (name == QLatin1String("--record"))
            opt.recordFile = value;
        else if (name == QLatin1String("--packlist"))
            opt.packListFile = value;
        else if (name == QLatin1String("--files"))
            opt.filesFolder = value;
    }
    QFile file(opt.dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vesk_webservice: cannot read %s\n", qPrintable(opt.dataFile));
        return 1;
    }
    const auto data = ojson::loads(file.readAll());
    if (!data || !data->isObject()) {
        std::fprintf(stderr, "vesk_webservice: %s is not a JSON object\n", qPrintable(opt.dataFile));
        return 1;
    }
    ojson::Value answers = *data;
    if (!opt.packListFile.isEmpty()) {
        QFile packs(opt.packListFile);
        const auto pack = packs.open(QIODevice::ReadOnly) ? ojson::loads(packs.readAll()) : std::nullopt;
        if (!pack || !pack->isObject()) {
            std::fprintf(stderr, "vesk_webservice: %s is not a JSON object\n", qPrintable(opt.packListFile));
            return 1;
        }
        // The same pack for a first installation and for the update offer at start.
        answers.insert(QStringLiteral("getdownservice"), *pack);
        // getdata and offer are edited as local values, so each has to be put back: offer into
        // getdata, then getdata into answers.
        ojson::Value getdata = answers.value(QStringLiteral("getdata"));
        ojson::Value offer = getdata.value(QStringLiteral("upService"));
        // If the data file holds no offer, none is made up, and the pack list then serves
        // getdownservice alone.
        if (offer.isObject()) {
            offer.insert(QStringLiteral("list"), *pack);
            // A pack without this object leaves the offer's own modeldownlist in place.
            if (const ojson::Value size = pack->value(QStringLiteral("modeldownlist")); size.isObject())
                offer.insert(QStringLiteral("modeldownlist"), size);
            getdata.insert(QStringLiteral("upService"), offer);
            answers.insert(QStringLiteral("getdata"), getdata);
        }
    }
    WebService service(opt, answers);
    return service.serve();
}
