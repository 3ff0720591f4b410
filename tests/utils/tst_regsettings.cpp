#include "platform/userprotect.h"
#include "utils/settings/regsettings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

class TestRegSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void freshStoreGivesDefaults();
    void kindsReadBack_data();
    void kindsReadBack();
    void outOfRangeNumberLeavesEarlierValue_data();
    void outOfRangeNumberLeavesEarlierValue();
    void namesIgnoreCase();
    void emptyBytesReadAsNothing();
    void removeAndAll();
    void filesAreOwnerOnly();
    void protectedRoundTripOfChinesePrompt();
    void plainValuesOfEarlierVersionAreProtectedOnRead_data();
    void plainValuesOfEarlierVersionAreProtectedOnRead();
    void undecodableBytesReadAsAbsent();
    void protectedTakesOnlyText();
    void unreadableFileIsNeverOverwritten();

private:
    QByteArray storedBytes(const QString &key) const;
    toolRegSetting store;
};

void TestRegSettings::init()
{
    store.clearSettings();
    QFile::remove(store.keyFile());
}

QByteArray TestRegSettings::storedBytes(const QString &key) const
{
    QFile f(store.storeFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const auto &v : QJsonDocument::fromJson(f.readAll()).object().value("values").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value("name").toString() == key && o.value("kind").toString() == "bytes")
            return QByteArray::fromBase64(o.value("data").toString().toLatin1());
    }
    return {};
}

void TestRegSettings::freshStoreGivesDefaults()
{
    QVERIFY(!QFileInfo::exists(store.storeFile()));
    QCOMPARE(store.getValue("theme", "Light"), QVariant("Light"));
    QCOMPARE(store.getValueDecode("token", ""), QVariant(""));
    QVERIFY(store.removeValue("nothing"));
    QVERIFY(store.setValue("theme", "DARK"));
    QVERIFY(QFileInfo::exists(store.storeFile()));
    QCOMPARE(store.registry_path, QString("Software/VeskAI/WindowSettings"));
}

void TestRegSettings::kindsReadBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("int") << QVariant(1) << QVariant::fromValue<qint64>(1);
    QTest::newRow("true is 1") << QVariant(true) << QVariant::fromValue<qint64>(1);
    QTest::newRow("false is 0") << QVariant(false) << QVariant::fromValue<qint64>(0);
    QTest::newRow("dword max") << QVariant::fromValue<qint64>(4294967295LL) << QVariant::fromValue<qint64>(4294967295LL);
    QTest::newRow("fraction as text") << QVariant(12.25) << QVariant("12.25");
    QTest::newRow("whole double as text") << QVariant(8.0) << QVariant("8.0");
    QTest::newRow("number text stays text") << QVariant("42") << QVariant("42");
    QTest::newRow("chinese text") << QVariant("你好") << QVariant("你好");
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3)) << QVariant(QByteArray("\x00\x01\xff", 3));
}

void TestRegSettings::kindsReadBack()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QVERIFY(store.setValue("k", value));
    const QVariant got = store.getValue("k", 0);
    QCOMPARE(got.typeId(), expected.typeId());
    QCOMPARE(got, expected);
}

void TestRegSettings::outOfRangeNumberLeavesEarlierValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("2^32") << QVariant::fromValue<qint64>(4294967296LL);
    QTest::newRow("negative") << QVariant(-1);
    QTest::newRow("huge unsigned") << QVariant::fromValue<qulonglong>(18446744073709551615ULL);
}

void TestRegSettings::outOfRangeNumberLeavesEarlierValue()
{
    QFETCH(QVariant, value);
    QVERIFY(store.setValue("windowWidth", 1422));
    QString error;
    QVERIFY(!store.setValue("windowWidth", value, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(store.getValue("windowWidth"), QVariant::fromValue<qint64>(1422));
}

void TestRegSettings::namesIgnoreCase()
{
    QVERIFY(store.setValue("windowWidth", 1500));
    QCOMPARE(store.getValue("WINDOWWIDTH"), QVariant::fromValue<qint64>(1500));
    QVERIFY(store.setValue("WindowWidth", "text now"));
    QCOMPARE(store.getValue("windowwidth"), QVariant("text now"));
    QCOMPARE(store.get_all_settings().size(), 1);
    QVERIFY(store.removeValue("WINDOWwidth"));
    QCOMPARE(store.getValue("windowWidth", 7), QVariant(7));
}

void TestRegSettings::emptyBytesReadAsNothing()
{
    QVERIFY(store.setValue("gpuinfo", QByteArray()));
    QVERIFY(!store.getValue("gpuinfo", "default").isValid());
    QVERIFY(store.setValue("token", QByteArray()));
    QVERIFY(!store.getValueDecode("token", "default").isValid());
}

void TestRegSettings::removeAndAll()
{
    QVERIFY(store.setValue("a", 1));
    QVERIFY(store.setValue("b", "x"));
    QVERIFY(store.removeValue("a"));
    QVERIFY(store.removeValue("a"));
    const QVariantMap all = store.get_all_settings();
    QCOMPARE(all.keys(), QStringList{"b"});
    QVERIFY(store.clearSettings());
    QVERIFY(store.get_all_settings().isEmpty());
    QVERIFY(store.clearSettings());
}

void TestRegSettings::filesAreOwnerOnly()
{
    QVERIFY(store.setValueDecode("token", "secret-token"));
    for (const QString &path : {store.storeFile(), store.keyFile()}) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }
    // A later rewrite keeps the mode.
    QVERIFY(store.setValue("theme", "DARK"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(store.storeFile()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));
}

void TestRegSettings::protectedRoundTripOfChinesePrompt()
{
    const QString prompt = QStringLiteral("请把下面的字幕翻译成英文，保持语气自然。");
    QVERIFY(store.setValueDecode("trans_prompt", prompt));
    QCOMPARE(store.getValueDecode("trans_prompt", "default"), QVariant(prompt));
    const QByteArray stored = storedBytes("trans_prompt");
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != prompt.toUtf8());
    QVERIFY(!stored.contains(prompt.toUtf8()));
    // Two protections of one text differ (fresh nonce) and both read back.
    QVERIFY(store.setValueDecode("trans_prompt", prompt));
    QVERIFY(storedBytes("trans_prompt") != stored);
    QCOMPARE(store.getValueDecode("trans_prompt"), QVariant(prompt));
}

void TestRegSettings::plainValuesOfEarlierVersionAreProtectedOnRead_data()
{
    QTest::addColumn<QVariant>("plain");
    QTest::newRow("utf-8 bytes") << QVariant(QByteArray("sk-plain-键"));
    QTest::newRow("text value") << QVariant(QStringLiteral("sk-plain-键"));
}

void TestRegSettings::plainValuesOfEarlierVersionAreProtectedOnRead()
{
    QFETCH(QVariant, plain);
    QVERIFY(store.setValue("deepseekapi", plain));
    QCOMPARE(store.getValueDecode("deepseekapi"), QVariant(QStringLiteral("sk-plain-键")));
    const QByteArray now = storedBytes("deepseekapi");
    QVERIFY(!now.isEmpty());
    QVERIFY(!now.contains(QByteArray("sk-plain")));
    QCOMPARE(store.getValueDecode("deepseekapi"), QVariant(QStringLiteral("sk-plain-键")));
}

void TestRegSettings::undecodableBytesReadAsAbsent()
{
    QVERIFY(store.setValue("token", QByteArray("\xff\xfe\x80garbage", 10)));
    QCOMPARE(store.getValueDecode("token", "fallback"), QVariant("fallback"));
    // Sealed under another user's key: not readable here either.
    QVERIFY(store.setValueDecode("token", "mine"));
    QFile key(store.keyFile());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(QByteArray(32, 'x'));
    key.close();
    QCOMPARE(store.getValueDecode("token", "fallback"), QVariant("fallback"));
}

void TestRegSettings::protectedTakesOnlyText()
{
    QString error;
    QVERIFY(!store.setValueDecode("token", 5, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(store.getValueDecode("token", "none"), QVariant("none"));
    QVERIFY(settingkeys::isProtected("Token"));
    QVERIFY(!settingkeys::isProtected("theme"));
}

void TestRegSettings::unreadableFileIsNeverOverwritten()
{
    QVERIFY(store.setValue("theme", "DARK"));
    QFile f(store.storeFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    f.close();
    QVERIFY(!store.setValue("isfull", 1));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{ not json"));
    QCOMPARE(store.getValue("theme", "Light"), QVariant("Light"));
}

QTEST_GUILESS_MAIN(TestRegSettings)
#include "tst_regsettings.moc"
