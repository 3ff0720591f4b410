/*
 * Posts requests through HttpAjax and checks the form it sends, the decoded answer it hands back
 * and the way it fails when the peer is silent, gone or endless. A test starts a local service,
 * passes the callbacks of an Outcome to post, and then spins the event loop until one of the two
 * flags is set. The form is filled from appglobal, which init resets, and post takes a bare path
 * that is resolved against appglobal.host. The picture download is static and takes a full address
 * instead.
 */
#include "config/appglobal.h"
#include "support/chatserver.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "utils/settings/devinfo.h"
#include "utils/web/httpajax.h"
#include "utils/web/webapienvelope.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

using WebService = testsupport::WebServiceFixture;

// Records which callback ran and with what. Both callbacks capture this, so an Outcome must stay
// in place, neither copied nor destroyed, until its request has ended. Separate flags let a test
// prove that the other callback did not run.
struct Outcome {
    bool ok = false;
    bool err = false;
    QVariantMap answer;
    QString message;
    HttpAjax::OkCallback onOk() { return [this](const QVariantMap &a) { ok = true; answer = a; }; }
    HttpAjax::ErrCallback onErr() { return [this](const QString &m) { err = true; message = m; }; }
};

// Keeps order and duplicates, which a map would lose, so a comparison also checks the place of
// each field in the form.
QStringList names(const QList<QPair<QString, QString>> &fields)
{
    QStringList out;
    for (const auto &f : fields)
        out << f.first;
    return out;
}

// The twelve fields sent with each post, in form order. Fields of the call come after them, then t
// and sign, so a post without fields of its own carries 14.
const QStringList kEnvelope{"devinfo", "deviceId", "version", "vercode", "token", "theme", "gpuinfo",
                            "gpusize", "backend", "channel", "servicecode", "isinstall"};

}  // namespace

class TestHttpAjax : public QObject {
    Q_OBJECT
private slots:
    void init();
    void envelopeAndDecodedAnswer();
    void callFieldsKeepEnvelopePlaces();
    void envelopeIsCachedPerClient();
    void answerFaults_data();
    void answerFaults();
    void transportFailures_data();
    void transportFailures();
    void endlessAnswersEndInError_data();
    void endlessAnswersEndInError();
    void requestsInFlight();
    void pictureDownload();
};

void TestHttpAjax::init()
{
    appglobal.version = QStringLiteral("1.2.13");
    appglobal.vercode = 1213;
    // The blank and the plus sign both change in form encoding: the blank becomes "+" and the plus
    // "%2B", giving tok+en%2B1 in the raw body.
    appglobal.token = QStringLiteral("tok en+1");
    appglobal.theme = QStringLiteral("DARK");
    appglobal.gpuinfo = QString();
    appglobal.gpusize = 0;
    appglobal.backend = QStringLiteral("cpu");
    appglobal.servicecode = 1000;
    appglobal.app_is_install = false;
}

void TestHttpAjax::envelopeAndDecodedAnswer()
{
    WebService service;
    HttpAjax client;
    Outcome out;
    client.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), out.onOk(), out.onErr());
    // post returns before the answer is there; this wait runs the event loop that delivers the
    // callbacks.
    QTRY_VERIFY_WITH_TIMEOUT(out.ok || out.err, 10000);
    QVERIFY(!out.err);

    const auto fields = service.fields(0);
    const QStringList expected = kEnvelope + QStringList{"t", "sign"};
    QCOMPARE(names(fields), expected);
    QMap<QString, QString> v;
    for (const auto &f : fields)
        v.insert(f.first, f.second);
    QCOMPARE(v["vercode"], QStringLiteral("1213"));
    // Booleans travel as the words True and False, with a capital, not as 0 and 1.
    QCOMPARE(v["isinstall"], QStringLiteral("False"));
    QCOMPARE(v["token"], QStringLiteral("tok en+1"));
    QCOMPARE(v["gpusize"], QStringLiteral("0"));
    QCOMPARE(v["deviceId"], appglobal.deviceId);
    // The client keeps the time it signed with, so t and sign can be recomputed here without
    // racing the clock.
    QCOMPARE(v["t"], QString::number(client.time));
    QCOMPARE(v["sign"], webapi::makeSign(client.time));
    QCOMPARE(webapi::decodeDevinfo(v["devinfo"]), getDeviceInfo::getdevinfo());
    // devinfo is percent-encoded before the form escapes its "%" again.
    QVERIFY(service.rawBody(0).startsWith(
        "devinfo=" + webapi::quote(webapi::encodeDevinfo(*getDeviceInfo::getdevinfo()), true) + "&deviceId="));
    QVERIFY(service.rawBody(0).contains("token=tok+en%2B1"));

    QCOMPARE(out.answer.value("code").toInt(), 200);
    const QVariantMap data = out.answer.value("data").toMap();
    QCOMPARE(data.value("appInfo").toMap().value("appname").toString(), QString::fromUtf8("VeskAI 本地开发版"));
    QVERIFY(data.contains("appUpdate") && data.contains("upService") && data.contains("homeMessage"));
    // A finished request must leave no worker behind in the client.
    QVERIFY(client._workers.isEmpty());
}

void TestHttpAjax::callFieldsKeepEnvelopePlaces()
{
    WebService service;
    HttpAjax client;
    Outcome out;
    client.post(QStringLiteral("/api/rudurid/getdownservice"),
                ojson::Value::object({{"token", "call-token"}, {"page", 2}}), out.onOk(), out.onErr());
    QTRY_VERIFY_WITH_TIMEOUT(out.ok || out.err, 10000);
    const auto fields = service.fields(0);
    // The call's token replaces the envelope's value but keeps its place, index 4 after devinfo,
    // deviceId, version and vercode. The new field page goes behind the envelope and ahead of t
    // and sign.
    const QStringList expected = kEnvelope + QStringList{"page", "t", "sign"};
    QCOMPARE(names(fields), expected);
    QCOMPARE(fields.at(4).second, QStringLiteral("call-token"));
    QCOMPARE(out.answer.value("data").toMap().value("servicecode").toInt(), 1000);
}

void TestHttpAjax::envelopeIsCachedPerClient()
{
    // No service is needed, because get_params is called directly and its result inspected without
    // a post.
    HttpAjax client;
    const auto first = client.get_params(QStringLiteral("http://127.0.0.1:1/x"));
    QVERIFY(first);
    const qint64 t1 = client.time;
    const QString sign1 = *client.sign;
    appglobal.token = QStringLiteral("new-token");
    appglobal.app_is_install = true;
    // The envelope was kept from the first call, so the token and install flag changed above do
    // not show up here. The time may have moved on in between, which is why the signatures are
    // compared only when it has not.
    const auto second = client.get_params(QStringLiteral("http://127.0.0.1:1/x"));
    QCOMPARE(second->value("token").toString(), QStringLiteral("tok en+1"));
    if (client.time == t1)
        QCOMPARE(*client.sign, sign1);  // same second, same signature
    // A new client reads appglobal afresh and sees both changes.
    HttpAjax fresh;
    const auto third = fresh.get_params(QStringLiteral("http://127.0.0.1:1/x"));
    QCOMPARE(third->value("token").toString(), QStringLiteral("new-token"));
    QCOMPARE(webapi::formValueText(third->value("isinstall")), QStringLiteral("True"));
}

void TestHttpAjax::answerFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("emptyAnswer");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("msg");
    QTest::newRow("code 0 with status 500") << "code0" << false << 0 << QString::fromUtf8("服务器繁忙，请稍后再试");
    QTest::newRow("refusal with message") << "refuse" << false << 1003
                                          << QString::fromUtf8("当前版本已停止服务，请前往官网下载新版本");
    QTest::newRow("refusal without message") << "refuse_nomsg" << false << 1003 << QString();
    // Empty data and undecodable data look the same to a caller: code 200, "success" and an empty
    // record. The code alone does not tell that data arrived.
    QTest::newRow("empty data") << "empty" << false << 200 << QStringLiteral("success");
    QTest::newRow("bad ciphertext") << "badcipher" << false << 200 << QStringLiteral("success");
    // An answer that is not the expected record at all is handed over as an empty map, without
    // even a code.
    QTest::newRow("html error page") << "html" << true << 0 << QString();
}

void TestHttpAjax::answerFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, emptyAnswer);
    QFETCH(int, code);
    QFETCH(QString, msg);
    WebService service(fault);
    HttpAjax client;
    Outcome out;
    client.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), out.onOk(), out.onErr());
    QTRY_VERIFY_WITH_TIMEOUT(out.ok || out.err, 10000);
    // Refusals, a status of 500 and unreadable answers all reach the ok callback, so callers have
    // to look at code themselves. The err callback is for requests that got no complete answer.
    QVERIFY(out.ok);
    if (emptyAnswer) {
        QVERIFY(out.answer.isEmpty());
        return;
    }
    QCOMPARE(out.answer.value("code").toInt(), code);
    QCOMPARE(out.answer.value("msg").toString(), msg);
    // data is always a record after decoding: empty when missing or undecodable.
    QCOMPARE(out.answer.value("data").typeId(), int(QMetaType::QVariantMap));
    // toMap also returns an empty map for a variant of another type, so this check means something
    // only together with the type check before it.
    QVERIFY(out.answer.value("data").toMap().isEmpty());
}

void TestHttpAjax::transportFailures_data()
{
    QTest::addColumn<bool>("silentService");
    QTest::newRow("service never answers") << true;
    QTest::newRow("nothing listening") << false;
}

void TestHttpAjax::transportFailures()
{
    QFETCH(bool, silentService);
    // Declared outside the branch so that the silent service lives until the request has timed
    // out.
    std::unique_ptr<WebService> service;
    if (silentService) {
        service = std::make_unique<WebService>(QStringLiteral("noanswer"));
    } else {
        WebService gone;  // learn a free port, then stop the service
        const int port = gone.port;
        gone.proc.kill();
        // Waiting for the process to end makes sure the port is closed before the client is
        // pointed at it.
        gone.proc.waitForFinished();
        appglobal.host = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
    HttpAjax client;
    // Two seconds, well inside the 15 the test waits, so a missing callback shows as a failure and
    // not as a slow timeout.
    client.request_timeout = 2;
    Outcome out;
    client.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), out.onOk(), out.onErr());
    QTRY_VERIFY_WITH_TIMEOUT(out.ok || out.err, 15000);
    QVERIFY(out.err);
    QVERIFY(!out.ok);
    QVERIFY(!out.message.isEmpty());
}

void TestHttpAjax::endlessAnswersEndInError_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("pieceBytes");
    QTest::addColumn<int>("pieces");
    // 64 MiB: the byte cap ends it.
    QTest::newRow("flood") << 1 << 64 * 1024 << 1024;
    // A byte every 100 ms for a minute: the wait for data never runs out, the deadline does.
    QTest::newRow("trickle") << 100 << 1 << 600;
}

void TestHttpAjax::endlessAnswersEndInError()
{
    QFETCH(int, delayMs);
    QFETCH(int, pieceBytes);
    QFETCH(int, pieces);
    testsupport::ChatServer server;
    testsupport::ScriptedReply endless = testsupport::ChatServer::longBody(QByteArray(pieceBytes, ' '), pieces);
    endless.chunkDelayMs = delayMs;
    server.setDefault(QStringLiteral("/api/rudurid/getdata"), endless);
    appglobal.host = server.baseUrl();
    HttpAjax client;
    // The limit on waiting for data is longer than the limit on the whole request, so in the
    // trickle row it can only be the total that ends it.
    client.request_timeout = 5;
    client.request_total_timeout = 2;
    Outcome out;
    client.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), out.onOk(), out.onErr());
    QTRY_VERIFY_WITH_TIMEOUT(out.ok || out.err, 20000);
    QVERIFY(out.err);
    QVERIFY(!out.ok);
    QVERIFY(client._workers.isEmpty());
    const qint64 body = qint64(pieceBytes) * pieces;
    // Shows that the client hung up early. For the trickle, two seconds at a byte per 100 ms is
    // about 20 bytes, far below three quarters of 600; for the flood the bound is 48 of 64 MiB.
    QVERIFY2(server.bytesSent() < body * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(server.bytesSent()).arg(body)));
}

void TestHttpAjax::requestsInFlight()
{
    WebService service;
    HttpAjax client;
    Outcome a, b;
    client.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), a.onOk(), a.onErr());
    client.post(QStringLiteral("/api/rudurid/getdownservice"), ojson::Value::object(), b.onOk(), b.onErr());
    // Checked before the event loop runs again, so neither request can have been taken off the
    // list yet.
    QCOMPARE(client._workers.size(), 2);
    // A post without callbacks is still sent; its answer is dropped.
    client.post(QStringLiteral("/api/rudurid/getdata"));
    // The third post has no callback to wait for, so the empty worker list is the sign that it has
    // ended too.
    QTRY_VERIFY_WITH_TIMEOUT(a.ok && b.ok && client._workers.isEmpty(), 10000);
    QVERIFY(b.answer.value("data").toMap().contains("list"));
    // All three posts carry 12 envelope fields plus t and sign, so the order in which they reached
    // the service does not matter.
    QTRY_COMPARE(service.fields(2).size(), 14);

    // A client destroyed with a request in flight: no callback reaches it.
    WebService silent(QStringLiteral("noanswer"));
    // Lives outside the block, so a stray callback after the client is gone would still write to a
    // valid object and be noticed.
    Outcome late;
    {
        HttpAjax doomed;
        doomed.post(QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(), late.onOk(), late.onErr());
    }
    // Runs the event loop for a while, since a callback still queued would otherwise have no
    // chance to show itself.
    QTest::qWait(300);
    QVERIFY(!late.ok && !late.err);
}

void TestHttpAjax::pictureDownload()
{
    testsupport::ChatServer server;
    testsupport::ScriptedReply png;
    png.contentType = "image/png";
    // The eight bytes of the PNG signature, then filler: the content is returned as received, and
    // nothing here needs a picture that can be decoded.
    png.body = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, 'x');
    server.enqueue(QStringLiteral("/qr.png"), png);
    QCOMPARE(HttpAjax::downpiccontent(server.baseUrl() + QStringLiteral("/qr.png")), std::optional<QByteArray>(png.body));
    QCOMPARE(server.requests().last().headers.value("user-agent").left(11), QByteArray("Mozilla/5.0"));
    QCOMPARE(HttpAjax::downpiccontent(server.baseUrl() + QStringLiteral("/missing.png")), std::nullopt);
    // A picture that never ends is no picture.
    testsupport::ScriptedReply endless = testsupport::ChatServer::longBody(QByteArray(64 * 1024, 'x'), 1024);
    server.enqueue(QStringLiteral("/endless.png"), endless);
    QCOMPARE(HttpAjax::downpiccontent(server.baseUrl() + QStringLiteral("/endless.png")), std::nullopt);
    // The endless body is 64 MiB, so staying under 48 MiB proves that the client broke off.
    QVERIFY(server.bytesSent() < qint64(48) << 20);
    // A server-given address over plain http to another host is not fetched.
    QCOMPARE(HttpAjax::downpiccontent(QStringLiteral("http://example.com/qr.png")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestHttpAjax)
#include "tst_httpajax.moc"
