/*
 * Runs utool's error log functions against HTTP servers on the loopback address and checks the
 * file left under logs/ and the form that is posted. Tests that look at a report point
 * appglobal.host at their own server before the call. LogServer records what arrives on its own
 * threads, and received() hands out a copy. A posted value carries two layers of encoding:
 * formFields() takes off the form's, decodeValue() the percent escapes and Base64 of
 * encode_log_text().
 */
#include "config/appglobal.h"
#include "json/orderedjson.h"
#include "support/seamfakes.h"
#include "support/chatserver.h"
#include "support/testsupport.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <QTest>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Received {
    std::string body;
    std::string userAgent;
    std::string contentType;
};

// Loopback server that records each POST to the log endpoint.
class LogServer {
public:
    LogServer()
    {
        m_server.Post("/api/rudurid/uplog", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(m_lock);
            // Stored before the answer goes out, so once a caller has had its answer, received()
            // already holds the post.
            m_received.push_back({req.body, req.get_header_value("User-Agent"), req.get_header_value("Content-Type")});
            res.set_content("{\"code\": 200}", "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The constructor returns only when the server is running, so that neither a first request
        // nor an early stop() can come before listening has begun.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LogServer()
    {
        m_server.stop();
        m_thread.join();
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    std::vector<Received> received()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<Received> m_received;
};

// Undoes encode_log_text() from the outside in: "YQ%3D%3D" becomes "YQ==" and then "a".
QString decodeValue(const QString &encoded)
{
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(encoded.toLatin1())));
}

// The form's fields in the order they were sent, decoded once.
QList<std::pair<QString, QString>> formFields(const std::string &body)
{
    QList<std::pair<QString, QString>> out;
    for (const QByteArray &part : QByteArray::fromStdString(body).split('&')) {
        const qsizetype eq = part.indexOf('=');
        QByteArray name = part.left(eq), value = part.mid(eq + 1);
        // A plus stands for a space in a form and must be replaced before the percent decoding,
        // which brings back real pluses from %2B. The value stays escaped by its own inner layer,
        // so "%253D" comes out as "%3D".
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return out;
}

}  // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void encodeKeepsSlashEscapesPlusAndEquals();
    void writeLogNamesFileByIdAndReports();
    void reportFieldsInOrder();
    void valueIsLastThousandCodePoints_data();
    void valueIsLastThousandCodePoints();
    void secretsNeverLeaveInTheClear();
    void keySavedLaterIsHiddenToo();
    void emptyDataFolderWritesUnderWorkingFolder();
    void unreachableServerStillGivesId();
    void endlessAnswerIsCutShort();

private:
    QTemporaryDir dir{testsupport::testHome() + "/logXXXXXX"};
};

void TestErrorLog::init()
{
    appglobal.APPDATA = dir.filePath("VeskAI");
    appglobal.token.clear();
    appglobal.deepseekapi.clear();
    appglobal.deviceId.clear();
}

void TestErrorLog::encodeKeepsSlashEscapesPlusAndEquals()
{
    // Base64 of U+FFFF's UTF-8 (EF BF BF) is "77+/", of "a" is "YQ==".
    QCOMPARE(utool::encode_log_text(QString::fromUtf8("\xef\xbf\xbf")), QStringLiteral("77%2B/"));
    QCOMPARE(utool::encode_log_text("a"), QStringLiteral("YQ%3D%3D"));
    QCOMPARE(utool::encode_log_text(""), QString());
}

void TestErrorLog::writeLogNamesFileByIdAndReports()
{
    LogServer server;
    appglobal.host = server.host();
    const QString trace = QStringLiteral("Traceback: 出错了");
    // The clock must stand still before write_log() runs, because the id checked below is computed
    // from the time with its six decimals.
    seamfakes::FixedClock clock(1700000000.123456);
    const ScopedClock at(clock);
    const auto result = utool::write_log(trace);
    QVERIFY(result);
    const auto &[id, encoded] = *result;
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
    QCOMPARE(encoded, utool::encode_log_text(trace));
    QFile file(QDir(appglobal.APPDATA).filePath("logs/" + id + ".log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), encoded.toLatin1());
    // The id is the digest of "homeerror:" and the Unix time of this moment.
    QCOMPARE(id, utool::get_md5("homeerror:1700000000.123456"));
    const auto got = server.received();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(formFields(got[0].body).at(0), std::make_pair(QString("errorId"), QString("write_log")));
}

void TestErrorLog::reportFieldsInOrder()
{
    LogServer server;
    appglobal.host = server.host();
    appglobal.deviceId = "0123456789abcdef0123456789abcdef";
    appglobal.vercode = 10;
    // The fraction .9 shows that client_time is cut to whole seconds and not rounded: 1700000000,
    // not 1700000001.
    seamfakes::FixedClock clock(1700000000.9);
    const ScopedClock at(clock);
    utool::up_error_log("boom + = &", "asr");
    const auto got = server.received();
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(QString::fromStdString(got[0].userAgent), QString("VeskAI-LogReporter/1.0"));
    QCOMPARE(QString::fromStdString(got[0].contentType), QString("application/x-www-form-urlencoded"));
    const auto fields = formFields(got[0].body);
    QStringList names;
    for (const auto &f : fields)
        names << f.first;
    QCOMPARE(names, (QStringList{"errorId", "value", "client_time", "deviceId", "vercode"}));
    QCOMPARE(fields[0].second, QString("asr"));
    QCOMPARE(fields[1].second, utool::encode_log_text("boom + = &"));
    QCOMPARE(decodeValue(fields[1].second), QString("boom + = &"));
    QCOMPARE(fields[2].second, QString("1700000000"));
    QCOMPARE(fields[3].second, appglobal.deviceId);
    QCOMPARE(fields[4].second, QString("10"));
}

// Base64 gives four characters for every three bytes begun. 1000 ASCII letters are 1000 bytes, 334
// groups, 1336 characters; 1000 Chinese characters are 3000 bytes and give 4000.
void TestErrorLog::valueIsLastThousandCodePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("base64Length");
    const QString k = QString(999, 'a') + 'z';
    QTest::newRow("exactly 1000") << k << k << 1336;
    QTest::newRow("1001 drops the first") << ('X' + k) << k << 1336;
    const QString han(1000, QChar(0x4E2D));
    QTest::newRow("1000 chinese") << han << han << 4000;
    // Each of these characters is two UTF-16 units and four UTF-8 bytes. A cut at 1000 units would
    // keep 500 of them; the expected cut keeps 1000, that is 4000 bytes, 1334 groups and 5336
    // characters.
    const QString astral = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(1001);
    QTest::newRow("code points, not UTF-16 units") << astral << QString::fromUtf8("\xF0\x9F\x98\x80").repeated(1000)
                                                   << 5336;
    QTest::newRow("empty") << QString() << QString() << 0;
}

void TestErrorLog::valueIsLastThousandCodePoints()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QFETCH(int, base64Length);
    LogServer server;
    appglobal.host = server.host();
    utool::up_error_log(text);
    const auto got = server.received();
    QCOMPARE(got.size(), size_t(1));
    const QString value = formFields(got[0].body).at(1).second;
    QCOMPARE(decodeValue(value), sent);
    // The percent escapes come off before counting, as each "=" of the padding travels as three
    // characters: 1336 would read as 1340.
    QCOMPARE(QByteArray::fromPercentEncoding(value.toLatin1()).size(), base64Length);
}

void TestErrorLog::secretsNeverLeaveInTheClear()
{
    LogServer server;
    appglobal.host = server.host();
    appglobal.token = "tok-SECRET-123";
    appglobal.deepseekapi = "sk-KEY-456";
    const auto result = utool::write_log("request failed token=tok-SECRET-123 key=sk-KEY-456");
    QVERIFY(result);
    QFile file(QDir(appglobal.APPDATA).filePath("logs/" + result->first + ".log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Decoded before the search, for in Base64 a secret would not be found even if it were there.
    // The file and the post are checked apart, as they are two separate copies.
    const QString logged = decodeValue(QString::fromLatin1(file.readAll()));
    QVERIFY(!logged.contains("tok-SECRET-123"));
    QVERIFY(!logged.contains("sk-KEY-456"));
    QVERIFY(logged.contains("request failed"));
    const QString sent = decodeValue(formFields(server.received().at(0).body).at(1).second);
    QVERIFY(!sent.contains("tok-SECRET-123"));
    QVERIFY(!sent.contains("sk-KEY-456"));
}

void TestErrorLog::keySavedLaterIsHiddenToo()
{
    // The key read at start, then another saved in the settings during the session.
    LogServer server;
    appglobal.host = server.host();
    appglobal.deepseekapi = "sk-START-KEY-111";
    const QString stored = QString::fromLatin1(settingkeys::deepseekapi);
    // The second key is written to the stored settings, while the first was put in appglobal, so
    // redact_secrets() has two places to look.
    QVERIFY(RegWindowSettings.setValueDecode(stored, QStringLiteral("sk-SAVED-LATER-222")));
    const QString report = utool::redact_secrets("a sk-START-KEY-111 b sk-SAVED-LATER-222 c");
    QCOMPARE(report, QStringLiteral("a *** b *** c"));
    QVERIFY(utool::write_log("key sk-SAVED-LATER-222 refused"));
    QVERIFY(!decodeValue(formFields(server.received().at(0).body).at(1).second).contains("SAVED-LATER"));
    // A one-letter key hides only itself, not the letters of words.
    QVERIFY(RegWindowSettings.setValueDecode(stored, QStringLiteral("u")));
    QCOMPARE(utool::redact_secrets("unknown key u"), QStringLiteral("unknown key ***"));
    // init() does not touch the stored settings, so the one-letter key would go on hiding text in
    // later tests.
    QVERIFY(RegWindowSettings.removeValue(stored));
}

void TestErrorLog::emptyDataFolderWritesUnderWorkingFolder()
{
    appglobal.APPDATA.clear();
    appglobal.host = "http://127.0.0.1:1";
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto result = utool::write_log("");
    // Put back before the result is checked, since a failing QVERIFY returns at once and would
    // leave the later tests in the temporary folder.
    QDir::setCurrent(cwd);
    QVERIFY(result);
    const QFileInfo file(dir.filePath("logs/" + result->first + ".log"));
    QVERIFY(file.exists());
    QCOMPARE(file.size(), 0);
}

void TestErrorLog::unreachableServerStillGivesId()
{
    // A listener that never answers while the report waits: it must give up on its own read
    // time-out. The handler is held until the report has returned, so no clock bound is needed.
    std::mutex m;
    std::condition_variable released;
    bool reported = false;
    std::atomic<bool> answered{false};
    httplib::Server silent;
    silent.Post("/api/rudurid/uplog", [&](const httplib::Request &, httplib::Response &res) {
        std::unique_lock lock(m);
        // The predicate covers a release that comes before the wait and a wake-up without cause.
        // After two minutes the handler answers regardless, so a client that never gives up fails
        // the test and does not hang it.
        released.wait_for(lock, std::chrono::minutes(2), [&] { return reported; });
        answered = true;
        res.set_content("late", "text/plain");
    });
    const int port = silent.bind_to_any_port("127.0.0.1");
    std::thread t([&] { silent.listen_after_bind(); });
    while (!silent.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    appglobal.host = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const auto result = utool::write_log("server is silent");
    // Read before reported is set below, because from then on the handler is free to set answered.
    const bool gave_up_first = !answered;
    {
        const std::lock_guard lock(m);
        reported = true;
    }
    released.notify_all();
    // The server is stopped and its thread joined before the first check: a QVERIFY that returned
    // earlier would destroy a joinable std::thread, which ends the program.
    silent.stop();
    t.join();
    QVERIFY(gave_up_first);
    QVERIFY(result);
    QVERIFY(QFileInfo::exists(QDir(appglobal.APPDATA).filePath("logs/" + result->first + ".log")));
}

void TestErrorLog::endlessAnswerIsCutShort()
{
    testsupport::ChatServer server;
    // 1024 pieces of 64 KiB make up the answer; the bound of 48 MiB below leaves room for what was
    // already in socket buffers when the client hung up.
    server.setDefault(QStringLiteral("/api/rudurid/uplog"),
                      testsupport::ChatServer::longBody(QByteArray(64 * 1024, 'x'), 1024));
    appglobal.host = server.baseUrl();
    utool::up_error_log(QStringLiteral("trace"), QStringLiteral("test"));
    QCOMPARE(server.requests().size(), 1);
    // The upload hung up instead of taking in 64 MiB of an answer it only logs.
    QVERIFY2(server.bytesSent() < qint64(48) << 20, qPrintable(QString::number(server.bytesSent())));
}

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
