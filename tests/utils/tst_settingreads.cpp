/*
 * Checks the helpers that read settings with a fixed type: settingInt, settingText and storedText.
 * They take a setting's name without a default, because defaults come from a table, and they read
 * from the program-wide RegWindowSettings. Values are written through that store first, so init()
 * has to empty it before each test and data row.
 */
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QFile>
#include <QTest>

class TestSettingReads : public QObject {
    Q_OBJECT
private slots:
    void init();
    void numbers_data();
    void numbers();
    void texts();
    void protectedTextIsUnprotected();
};

void TestSettingReads::init()
{
    RegWindowSettings.clearSettings();
    QFile::remove(RegWindowSettings.keyFile());
}

// A stored value that does not give a whole number falls back to the table's default: "None" reads
// as 1422, and 12.5 as 100, not as 12. A stored zero is a real value and stays 0, while a name
// without a default gives 0 when absent.
void TestSettingReads::numbers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");  // invalid: nothing stored
    QTest::addColumn<qint64>("read");
    QTest::newRow("absent: the table's default") << settingkeys::trans_batch_size << QVariant() << qint64(100);
    QTest::newRow("absent width") << settingkeys::windowWidth << QVariant() << qint64(1422);
    QTest::newRow("absent height") << settingkeys::windowHeight << QVariant() << qint64(880);
    QTest::newRow("absent, no default") << settingkeys::servicecode << QVariant() << qint64(0);
    QTest::newRow("stored number") << settingkeys::trans_batch_size << QVariant(30) << qint64(30);
    QTest::newRow("stored zero") << settingkeys::trans_batch_size << QVariant(0) << qint64(0);
    QTest::newRow("number as text") << settingkeys::windowWidth << QVariant("1500") << qint64(1500);
    QTest::newRow("not a number") << settingkeys::windowWidth << QVariant("None") << qint64(1422);
    QTest::newRow("fraction") << settingkeys::trans_batch_size << QVariant(12.5) << qint64(100);
    QTest::newRow("empty bytes") << settingkeys::windowWidth << QVariant(QByteArray()) << qint64(1422);
}

void TestSettingReads::numbers()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(qint64, read);
    // An invalid QVariant marks a row for an absent setting. Nothing is written then, and init()
    // has already emptied the store.
    if (stored.isValid())
        QVERIFY(RegWindowSettings.setValue(key, stored));
    // The temporary Latin-1 array lives until the whole statement ends, so the pointer into it
    // stays valid during the call.
    QCOMPARE(settingInt(key.toLatin1().constData()), read);
}

void TestSettingReads::texts()
{
    QCOMPARE(settingText(settingkeys::theme), QStringLiteral("Light"));
    QCOMPARE(settingText(settingkeys::servicepath), QString());
    // storedText tells absence apart by returning an empty optional, whereas settingText fills in
    // the default, or empty text where there is none.
    QVERIFY(!storedText(settingkeys::website));

    // Stored empty text is a value, not an absence.
    QVERIFY(RegWindowSettings.setValue(QLatin1String(settingkeys::theme), QString()));
    QCOMPARE(settingText(settingkeys::theme), QString());
    QVERIFY(RegWindowSettings.setValue(QLatin1String(settingkeys::website), QString()));
    QCOMPARE(storedText(settingkeys::website), std::optional<QString>(QString()));

    // A name in other letters is the same setting, and keeps its default.
    QVERIFY(RegWindowSettings.setValue(QStringLiteral("THEME"), QStringLiteral("DARK")));
    QCOMPARE(settingText(settingkeys::theme), QStringLiteral("DARK"));
    QVERIFY(RegWindowSettings.removeValue(QLatin1String(settingkeys::theme)));
    QCOMPARE(settingText("Theme"), QStringLiteral("Light"));
    QCOMPARE(settingInt("TRANS_BATCH_SIZE"), qint64(100));

    QVERIFY(RegWindowSettings.setValue(QLatin1String(settingkeys::servicecode), 1213));
    // A number can be read as text too and comes back as its decimal digits.
    QCOMPARE(settingText(settingkeys::servicecode), QStringLiteral("1213"));
}

void TestSettingReads::protectedTextIsUnprotected()
{
    const QString key = QString::fromUtf8(settingkeys::trans_prompt);
    QVERIFY(RegWindowSettings.setValueDecode(key, QStringLiteral("把[prompt]译成[目标语言]")));
    // The plain read gives the sealed bytes as stored. This shows that the text returned by the
    // two helpers below has been unprotected by them, without the caller asking for it.
    QVERIFY(RegWindowSettings.getValue(key).typeId() == QMetaType::QByteArray);
    QCOMPARE(settingText(settingkeys::trans_prompt), QStringLiteral("把[prompt]译成[目标语言]"));
    QCOMPARE(storedText(settingkeys::trans_prompt), std::optional<QString>("把[prompt]译成[目标语言]"));
    QVERIFY(!storedText(settingkeys::correct_prompt));
    QCOMPARE(settingText(settingkeys::deepseekapi), QString());
}

QTEST_GUILESS_MAIN(TestSettingReads)
#include "tst_settingreads.moc"
