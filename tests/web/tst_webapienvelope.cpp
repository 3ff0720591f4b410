/*
 * Checks the layers that wrap a web API call: the encoded device record, the time-based signature,
 * the form body and the encrypted data of an answer. Encoders are compared with exact expected
 * text or fed back through their decoder, since a round trip alone would miss a change made on
 * both sides. Decoders answer unusable input with an empty optional.
 */
#include "utils/settings/aescrypto.h"
#include "utils/web/webapianswer.h"
#include "utils/web/webapienvelope.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

#include <QTest>

class TestWebApiEnvelope : public QObject {
    Q_OBJECT
private slots:
    void devinfoEncoding();
    void signature();
    void formEncoding();
    void answerDataRoundTrip();
};

void TestWebApiEnvelope::devinfoEncoding()
{
    const DevInfoRecord rec{QString::fromUtf8("李PC"), 1000, QStringLiteral("SN1"), QStringLiteral("Linux-6")};
    const QString encoded = webapi::encodeDevinfo(rec);
    // Base64 of the JSON string of the \u-escaped record, with "+", "/" and "=" percent-escaped.
    const QByteArray twice =
        R"("{\"PlatformName\": \"\\u674ePC\", \"DevSpace\": 1000, \"DevXulie\": \"SN1\", \"Platform\": \"Linux-6\"}")";
    QCOMPARE(encoded.toLatin1(), twice.toBase64().toPercentEncoding());
    QVERIFY(!encoded.contains(QLatin1Char('=')));
    // Decoding undoes every layer in reverse and must give back an equal record, including the
    // number as a number.
    QCOMPARE(webapi::decodeDevinfo(encoded), std::optional<DevInfoRecord>(rec));
    // After unescaping, %3D is the "=" of valid Base64, but the content is not JSON.
    QCOMPARE(webapi::decodeDevinfo(QStringLiteral("bm90IGpzb24%3D")), std::nullopt);
}

void TestWebApiEnvelope::signature()
{
    // A fixed time makes the signature repeatable. The signed text is the prefix, the time, an
    // underscore, the time less the offset, and the suffix.
    const qint64 t = 1700000000;
    const QString text = webapi_settings::signPrefix() + QStringLiteral("1700000000_")
        + QString::number(t - webapi_settings::signOffset()) + webapi_settings::signSuffix();
    QCOMPARE(webapi::makeSign(t), utool::get_md5(text));
    // Only the lengths are pinned, so a cut or padded setting is noticed without its value being
    // written here.
    QCOMPARE(webapi_settings::signPrefix().size(), 9);
    QCOMPARE(QString::number(webapi_settings::signOffset()).size(), 7);
    QCOMPARE(webapi_settings::signSuffix().size(), 2);
    // One second more must change the signature.
    QVERIFY(webapi::makeSign(t) != webapi::makeSign(t + 1));
}

void TestWebApiEnvelope::formEncoding()
{
    // Covers each kind of value. An already escaped text is escaped once more, so "%2B" becomes
    // "%252B" and one decoding returns "%2B"; a blank becomes "+", an empty string keeps its name,
    // booleans are written True and False, and null is left out.
    const ojson::Value fields = ojson::Value::object({{"devinfo", "ab%2B%3D"},
                                                      {"vercode", 1213},
                                                      {"gpusize", 7.5},
                                                      {"token", ""},
                                                      {"theme", "a b&c=d/中"},
                                                      {"skip", nullptr},
                                                      {"isinstall", true},
                                                      {"other", false}});
    const QByteArray body = webapi::formEncode(fields);
    QCOMPARE(body, QByteArray("devinfo=ab%252B%253D&vercode=1213&gpusize=7.5&token=&theme=a+b%26c%3Dd%2F%E4%B8%AD"
                              "&isinstall=True&other=False"));
    const auto pairs = webapi::formDecode(body);
    // Eight members went in and the null one was dropped, so seven pairs come back, in the order
    // they were given.
    QCOMPARE(pairs.size(), 7);
    QCOMPARE(pairs.at(0).second, QStringLiteral("ab%2B%3D"));
    QCOMPARE(pairs.at(4).second, QString::fromUtf8("a b&c=d/中"));
}

void TestWebApiEnvelope::answerDataRoundTrip()
{
    const AesCryptoPhp cipher(QStringLiteral("PlatformName_hDevSpace_1DevXulie_Platform_p"));
    const ojson::Value payload = ojson::Value::object({{"appInfo", ojson::Value::object({{"appname", "视频"}})}});
    const QString data = webapi::encodeAnswerData(payload, cipher);
    QCOMPARE(webapi::decodeAnswerData(data, cipher), std::optional<ojson::Value>(payload));
    // Base64 that decrypts but is not JSON, a number, a missing member: nothing.
    QCOMPARE(webapi::decodeAnswerData(cipher.encrypt(QStringLiteral("bm90IGpzb24=")), cipher), std::nullopt);
    // The argument is a QVariant, so a value that is not text must be turned away before
    // decryption is tried.
    QCOMPARE(webapi::decodeAnswerData(QVariant(5), cipher), std::nullopt);
    QCOMPARE(webapi::decodeAnswerData(QVariant(), cipher), std::nullopt);
}

QTEST_GUILESS_MAIN(TestWebApiEnvelope)
#include "tst_webapienvelope.moc"
