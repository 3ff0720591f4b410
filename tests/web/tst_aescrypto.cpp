#include "utils/settings/aescrypto.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

#include <QProcess>
#include <QTest>

class TestAesCrypto : public QObject {
    Q_OBJECT
private slots:
    void matchesOpensslEnc_data();
    void matchesOpensslEnc();
    void roundTripAndVariants();
    void refusesBadInput_data();
    void refusesBadInput();
    void derivationFollowsSettings();
};

namespace {
const QString kDevice = QString::fromUtf8("PlatformName_工作站DevSpace_512110190592DevXulie_S3Z9NB0K123456Platform_Linux-6.1.0-x86_64");
}

void TestAesCrypto::matchesOpensslEnc_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one block") << QByteArray("0123456789abcdef");
    QTest::newRow("chinese json") << QString::fromUtf8("{\"appname\": \"视频翻译\"}").toUtf8();
}

void TestAesCrypto::matchesOpensslEnc()
{
    QFETCH(QByteArray, plain);
    const AesCrypto cipher(QStringLiteral("php"), kDevice);
    QCOMPARE(cipher.key().size(), 32);
    QCOMPARE(cipher.iv().size(), 16);
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"enc", "-aes-256-cbc", "-base64", "-A", "-K",
                                              QString::fromLatin1(cipher.key().toHex()), "-iv",
                                              QString::fromLatin1(cipher.iv().toHex())});
    QVERIFY(openssl.waitForStarted());
    openssl.write(plain);
    openssl.closeWriteChannel();
    QVERIFY(openssl.waitForFinished());
    const QByteArray expected = openssl.readAllStandardOutput().trimmed();
    const QByteArray ours = cipher.encrypt(plain);
    QCOMPARE(ours, expected);
    QCOMPARE(QByteArray::fromBase64(ours).size(), (plain.size() / 16 + 1) * 16);
    QCOMPARE(cipher.decrypt(ours), std::optional<QByteArray>(plain));
}

void TestAesCrypto::roundTripAndVariants()
{
    const AesCryptoPhp php(kDevice);
    const QString text = QString::fromUtf8("eyJjb2RlIjogMjAwfQ== 中文");
    const QString enc = php.encrypt(text);
    QCOMPARE(php.encrypt(text), enc);  // one IV per object: same input, same text
    QCOMPARE(php.decrypt(enc), std::optional<QString>(text));
    QCOMPARE(php.encrypt(QString()).size(), 24);
    QVERIFY(php.encrypt(QString()).endsWith(QLatin1String("==")));

    const AesCrypto local(QStringLiteral("py"), kDevice);
    QVERIFY(local.key() != php.core().key());
    // The other variant's key fails the padding check or UTF-8, never reads as garbage.
    QCOMPARE(php.decrypt(QString::fromLatin1(local.encrypt(text.toUtf8()))), std::nullopt);
    // Another computer (other device text) gets another key.
    QVERIFY(AesCryptoPhp(kDevice + QLatin1Char('x')).core().key() != php.core().key());
}

void TestAesCrypto::refusesBadInput_data()
{
    QTest::addColumn<QByteArray>("plainBlock");  // deciphered content to wrap, already padded
    QTest::addColumn<bool>("rawBase64");
    QTest::newRow("last byte zero") << QByteArray(15, 'a') + QByteArray(1, '\0') << false;
    QTest::newRow("last byte over 16") << QByteArray(15, 'a') + QByteArray(1, char(17)) << false;
    QTest::newRow("inconsistent padding") << QByteArray(13, 'a') + QByteArray("\x01\x02\x03", 3) << false;
    QTest::newRow("not utf-8") << QByteArray("\xff\xfe\xfd", 3) + QByteArray(13, char(13)) << false;
    QTest::newRow("bad base64") << QByteArray("@@@@") << true;
    QTest::newRow("not whole blocks") << QByteArray("AAAAAAAA") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void TestAesCrypto::refusesBadInput()
{
    QFETCH(QByteArray, plainBlock);
    QFETCH(bool, rawBase64);
    const AesCryptoPhp php(kDevice);
    QString input;
    if (rawBase64) {
        input = QString::fromLatin1(plainBlock);
    } else {
        // Encrypt the block without our padding through openssl, so the padding is exactly as given.
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), {"enc", "-aes-256-cbc", "-nopad", "-base64", "-A", "-K",
                                                  QString::fromLatin1(php.core().key().toHex()), "-iv",
                                                  QString::fromLatin1(php.core().iv().toHex())});
        QVERIFY(openssl.waitForStarted());
        openssl.write(plainBlock);
        openssl.closeWriteChannel();
        QVERIFY(openssl.waitForFinished());
        input = QString::fromLatin1(openssl.readAllStandardOutput().trimmed());
        QVERIFY(!input.isEmpty());
    }
    QCOMPARE(php.decrypt(input), std::nullopt);
}

void TestAesCrypto::derivationFollowsSettings()
{
    const QByteArray before = AesCrypto::get_key(QStringLiteral("php"), kDevice);
    QCOMPARE(before, utool::get_md5(webapi_settings::cipherKeyPiece() + QStringLiteral("php_") + kDevice
                             + webapi_settings::cipherSuffixPiece())
                         .toLatin1());
    QCOMPARE(AesCrypto::get_iv(QStringLiteral("php"), kDevice),
             utool::get_md5(webapi_settings::cipherIvPiece() + QStringLiteral("php_") + kDevice
                     + webapi_settings::cipherSuffixPiece())
                 .toLatin1()
                 .mid(2, 16));
    webapi_settings::setReader([](const QString &key) {
        return key == QLatin1String("webapi_cipher_key_piece") ? QVariant(QStringLiteral("another-piece")) : QVariant();
    });
    QVERIFY(AesCrypto::get_key(QStringLiteral("php"), kDevice) != before);
    webapi_settings::setReader({});
    QCOMPARE(AesCrypto::get_key(QStringLiteral("php"), kDevice), before);
}

QTEST_GUILESS_MAIN(TestAesCrypto)
#include "tst_aescrypto.moc"
