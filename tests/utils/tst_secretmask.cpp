/*
 * Checks how mask_secret replaces a secret in a message with three asterisks, row by row: the
 * whole key, a part of it, keys too short to replace freely, and no key.
 */
#include "utils/secretmask.h"

#include <QTest>

class TestSecretMask : public QObject {
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
};

void TestSecretMask::masks_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    const QString key = QStringLiteral("sk-5f3a9b2c7d1e40aa");
    QTest::newRow("whole key") << key << QStringLiteral("key=") + key + QStringLiteral(" failed") << QStringLiteral("key=*** failed");
    QTest::newRow("key inside a longer word") << key << QStringLiteral("Bearer") + key << QStringLiteral("Bearer***");
    // The leading piece of the key becomes three asterisks, and the eight already in the text
    // follow, which makes the eleven expected. The four last characters stay.
    QTest::newRow("key cut short by the service") << key << QStringLiteral("provided: sk-5f3a9b2c********40aa")
                                                  << QStringLiteral("provided: ***********40aa");
    QTest::newRow("short pieces stay") << key << QStringLiteral("sk-5 and 40aa") << QStringLiteral("sk-5 and 40aa");
    // A very short key is replaced only where it stands as a word, so the u in "unknown" and
    // "user" stays. In the next row a hyphen still counts as part of the word, so "abc-1" stays
    // too.
    QTest::newRow("one-letter key as a word") << QStringLiteral("u") << QStringLiteral("unknown user u.")
                                              << QStringLiteral("unknown user ***.");
    QTest::newRow("short key in words") << QStringLiteral("abc") << QStringLiteral("abcd xabc abc-1") << QStringLiteral("abcd xabc abc-1");
    QTest::newRow("no secret") << QString() << QStringLiteral("text") << QStringLiteral("text");
}

void TestSecretMask::masks()
{
    QFETCH(QString, secret);
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(mask_secret(text, secret), masked);
}

QTEST_GUILESS_MAIN(TestSecretMask)
#include "tst_secretmask.moc"
