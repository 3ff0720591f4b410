/*
 * Runs a settings store through its public calls and checks both what they return and what lands
 * on disk: a JSON file of named values with a kind, plus a key file that protected text is sealed
 * with. Plain values go through setValue and getValue, protected ones through setValueDecode and
 * getValueDecode, and upkeepAtStart does the cleaning and adopting work of a program start.
 * Several tests edit the files directly between two calls, so the store has to cope with what is
 * on disk at that moment. The tests share one store object and one folder, so init() must clear
 * them before a test runs.
 */
#include "platform/seam.h"
#include "platform/settingsstore.h"
#include "support/nolockservice.h"
#include "platform/userprotect.h"
#include "support/testsupport.h"
#include "utils/settings/regsettings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <sys/stat.h>

namespace {

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// The QVERIFY leaves this helper only, not the calling test, which then runs on with the failure
// recorded. The QFile closes when it goes out of scope, so the content is on disk before the
// caller goes on.
void writeRaw(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers that care
// about the difference check existence separately.
QByteArray readRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files beside the store that look like the temporary files of a save.
QStringList tempFilesBeside(const QString &store)
{
    const QFileInfo info(store);
    QStringList found;
    for (const QString &name : QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden)) {
        // The 7 is a dot plus six characters. WindowSettings.json has 19 characters, so
        // WindowSettings.json.Ab12Cd with 26 counts as a temporary file, while
        // WindowSettings.json.lock with 24 does not.
        if (name.startsWith(info.fileName() + QLatin1Char('.')) && name.size() == info.fileName().size() + 7)
            found << name;
    }
    return found;
}

}  // namespace

// Qt Test runs the private slots as tests in the order declared, except init(), which it calls
// before each test and again before each data row. A slot ending in _data supplies the rows for
// the test of the same name.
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
    void programStoreLivesInOurFolder();
    void misplacedStoreIsTakenInOnce();
    void wrongTypedValueGoesAlone_data();
    void wrongTypedValueGoesAlone();
    void storeWithoutLockServiceStillWorks();
    void damagedFileIsSetAsideForAFreshStore_data();
    void damagedFileIsSetAsideForAFreshStore();
    void leftoverTempFilesAreRemovedAtStart();
    void shortWriteReportsItsCause();
    void twoProcessesKeepEachOthersValues();
    void unchangedValueLeavesTheFile();

private:
    QByteArray storedBytes(const QString &key) const;
    // One object serves the whole run. It works on the same files as the program's own
    // RegWindowSettings, which programStoreLivesInOurFolder relies on.
    toolRegSetting store;
};

// Clearing the values leaves the key to be dealt with separately, so the key file is removed by
// name. A test that seals something therefore does not depend on a key left by the test before it.
void TestRegSettings::init()
{
    store.clearSettings();
    QFile::remove(store.keyFile());
}

// Reads the file without going through the store, so a test sees the bytes as saved, still sealed.
// The name must match in case here, unlike in the store's own lookups. An empty result can mean no
// file, no such name or a value of another kind, which is why callers check isEmpty() before
// comparing.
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

// With no file at all, reads hand back the caller's default and removing an unknown name counts as
// success. After the first setValue the file must exist.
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

// Whole numbers and booleans come back as qint64, and doubles come back as text that keeps its
// decimal point, so 8.0 reads as "8.0" and not as 8. The largest number taken is 4294967295, which
// is 2^32 - 1. The byte sample contains a zero byte, so its length 3 is passed explicitly; without
// it the array would end at that byte.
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
    // The type is compared first because QVariant treats an int and a qint64 of equal value as
    // equal, so the value check alone would let a changed number type through.
    QCOMPARE(got.typeId(), expected.typeId());
    QCOMPARE(got, expected);
}

// The first row is one past the largest storable number, the second is below zero. The third is
// 2^64 - 1, which would turn into -1 if it were squeezed into a signed 64-bit number before the
// range check.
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
    // A refused number must fail with a message and leave the stored value alone, so 1422 is still
    // there afterwards instead of a clipped or wrapped number.
    QVERIFY(!store.setValue("windowWidth", value, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(store.getValue("windowWidth"), QVariant::fromValue<qint64>(1422));
}

void TestRegSettings::namesIgnoreCase()
{
    QVERIFY(store.setValue("windowWidth", 1500));
    QCOMPARE(store.getValue("WINDOWWIDTH"), QVariant::fromValue<qint64>(1500));
    // Writing under another spelling replaces the entry, even when the kind changes from number to
    // text. The size of 1 below shows that no second entry was added beside the first.
    QVERIFY(store.setValue("WindowWidth", "text now"));
    QCOMPARE(store.getValue("windowwidth"), QVariant("text now"));
    QCOMPARE(store.get_all_settings().size(), 1);
    QVERIFY(store.removeValue("WINDOWwidth"));
    QCOMPARE(store.getValue("windowWidth", 7), QVariant(7));
}

// Stored empty bytes differ from an absent name: the read gives an invalid QVariant and not the
// caller's default. Both the plain and the protected read behave this way, so callers must be
// ready for an invalid result even when they pass a default.
void TestRegSettings::emptyBytesReadAsNothing()
{
    QVERIFY(store.setValue("gpuinfo", QByteArray()));
    QVERIFY(!store.getValue("gpuinfo", "default").isValid());
    QVERIFY(store.setValue("token", QByteArray()));
    QVERIFY(!store.getValueDecode("token", "default").isValid());
}

// Removing and clearing can be repeated: the second removal of "a" and the second clearing find
// nothing to do and still report success.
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
    // A protected write is used because it brings both files into being, the store and the key, so
    // the loop can check the two modes.
    QVERIFY(store.setValueDecode("token", "secret-token"));
    for (const QString &path : {store.storeFile(), store.keyFile()}) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask 0777 drops the file type bits that stat puts into st_mode, leaving the
        // permissions to compare with 0600, read and write for the owner alone.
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
    // Taken from the file itself: the round trip above would also pass if the prompt were stored
    // as plain text, so the saved bytes must neither equal nor contain its UTF-8 form.
    const QByteArray stored = storedBytes("trans_prompt");
    QVERIFY(!stored.isEmpty());
    QVERIFY(stored != prompt.toUtf8());
    QVERIFY(!stored.contains(prompt.toUtf8()));
    // Two protections of one text differ (fresh nonce) and both read back.
    QVERIFY(store.setValueDecode("trans_prompt", prompt));
    QVERIFY(storedBytes("trans_prompt") != stored);
    QCOMPARE(store.getValueDecode("trans_prompt"), QVariant(prompt));
}

// The same key in the two forms it may have been saved in without protection, as raw UTF-8 bytes
// and as a text value. Both must read as the same text.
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
    // This read also writes: it returns the plain text and replaces the stored value with a sealed
    // one. storedBytes() finds only values of kind "bytes", so in the text row a non-empty result
    // also shows that the kind has changed. The second read then has to open the sealed form.
    QCOMPARE(store.getValueDecode("deepseekapi"), QVariant(QStringLiteral("sk-plain-键")));
    const QByteArray now = storedBytes("deepseekapi");
    QVERIFY(!now.isEmpty());
    QVERIFY(!now.contains(QByteArray("sk-plain")));
    QCOMPARE(store.getValueDecode("deepseekapi"), QVariant(QStringLiteral("sk-plain-键")));
}

void TestRegSettings::undecodableBytesReadAsAbsent()
{
    // Neither sealed data nor valid UTF-8, since 0xff cannot occur in UTF-8, so the caller's
    // default comes back. The length 10 is three escaped bytes plus the seven letters; the letter
    // g ends the last escape because it is not a hex digit.
    QVERIFY(store.setValue("token", QByteArray("\xff\xfe\x80garbage", 10)));
    QCOMPARE(store.getValueDecode("token", "fallback"), QVariant("fallback"));
    // Sealed under another user's key: not readable here either.
    QVERIFY(store.setValueDecode("token", "mine"));
    QFile key(store.keyFile());
    QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(QByteArray(32, 'x'));
    // Closing writes the replaced key out to the file before the store reads it. Without that the
    // read could still find other content there.
    key.close();
    QCOMPARE(store.getValueDecode("token", "fallback"), QVariant("fallback"));
}

// A number is refused for a protected value with a message, and nothing is stored, as the returned
// default shows. The list of protected names also ignores case, so "Token" counts as protected.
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
    // A change has to start from the values already in the file. As those cannot be read, the
    // write fails and the broken content stays byte for byte, while plain reads fall back to the
    // default. Setting such a file aside is left to upkeepAtStart.
    QVERIFY(!store.setValue("isfull", 1));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("{ not json"));
    QCOMPARE(store.getValue("theme", "Light"), QVariant("Light"));
}

void TestRegSettings::programStoreLivesInOurFolder()
{
    // The program's store may be built during static initialisation; its files still go under our folder.
    const QDir ours(QDir(configFolder()).filePath(QStringLiteral("VeskAI")));
    QCOMPARE(RegWindowSettings.storeFile(), ours.filePath(QStringLiteral("WindowSettings.json")));
    QCOMPARE(RegWindowSettings.keyFile(), ours.filePath(QStringLiteral("userkey")));
    QVERIFY(RegWindowSettings.setValueDecode(QStringLiteral("token"), QStringLiteral("t-1")));
    QVERIFY(RegWindowSettings.setValue(QStringLiteral("windowWidth"), 1500));
    // No file, hidden ones included, may lie directly in the configuration folder after the
    // program's store has written a plain and a protected value.
    QCOMPARE(QDir(configFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Read through the other store object, which shows that both use the same store file and the
    // same key.
    QCOMPARE(store.getValueDecode(QStringLiteral("token")), QVariant(QStringLiteral("t-1")));
}

void TestRegSettings::misplacedStoreIsTakenInOnce()
{
    // What an earlier build left at the configuration folder's root, its token sealed under its own key.
    const QString oldStore = QDir(configFolder()).filePath(QStringLiteral("WindowSettings.json"));
    const QString oldKey = QDir(configFolder()).filePath(QStringLiteral("userkey"));
    // Removes a key that may lie there already, so the token below is not sealed with one left
    // from before.
    QFile::remove(oldKey);
    const auto sealed = platform::UserProtect(oldKey).protect(QByteArrayLiteral("old-token"));
    QVERIFY(sealed);
    platform::SettingsStore old(oldStore);
    QVERIFY(old.write(QStringLiteral("token"), *sealed));
    QVERIFY(old.write(QStringLiteral("windowWidth"), QVariant::fromValue<qint64>(1600)));
    QVERIFY(old.write(QStringLiteral("servicepath"), QStringLiteral("/opt/engine")));
    // Ours already holds a width of its own: that one stays.
    QVERIFY(store.setValue(QStringLiteral("WINDOWWIDTH"), 1000));

    const toolRegSetting::Upkeep first = store.upkeepAtStart();
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    // The width counts among the three adopted values although the store keeps its own 1000 over
    // the old 1600. The two names differ only in case, so they are the same setting.
    QCOMPARE(first.adopted, 3);
    // The token was sealed under the old key, which upkeep also removes, so it has to be readable
    // with the store's own key by now.
    QCOMPARE(store.getValueDecode(QStringLiteral("token")), QVariant(QStringLiteral("old-token")));
    QCOMPARE(store.getValue(QStringLiteral("windowWidth")), QVariant::fromValue<qint64>(1000));
    QCOMPARE(store.getValue(QStringLiteral("servicepath")), QVariant(QStringLiteral("/opt/engine")));
    QVERIFY(!QFileInfo::exists(oldStore));
    QVERIFY(!QFileInfo::exists(oldKey));
    // The old files are gone, so a second start has nothing left to adopt.
    QCOMPARE(store.upkeepAtStart().adopted, 0);

    // A file of that name that is not such a store is not ours to take or remove.
    writeRaw(oldStore, QByteArrayLiteral("{\"someone\": \"else\"}"));
    QCOMPARE(store.upkeepAtStart().adopted, 0);
    QCOMPARE(readRaw(oldStore), QByteArrayLiteral("{\"someone\": \"else\"}"));
    QFile::remove(oldStore);
    QFile::remove(oldStore + QStringLiteral(".lock"));  // made by this test's writes at the old place
}

// Each row gives one broken entry as JSON text and the label under which it must be reported. An
// entry without a usable name is reported by its position counted from zero: the test stores three
// values first, so the appended one is "#3".
void TestRegSettings::wrongTypedValueGoesAlone_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("named");
    // The data argument goes into the JSON as it stands, so a row that wants a JSON string has to
    // bring its own quotation marks: "12" gives a number and "\"12\"" a text.
    const auto value = [](const char *name, const char *kind, const char *data) {
        return QByteArray("{\"name\": \"") + name + "\", \"kind\": \"" + kind + "\", \"data\": " + data + "}";
    };
    // What a number entry must not hold: fractions, values below zero or from 4294967296 on, and
    // other JSON types, including a text that merely looks like a number.
    const std::pair<const char *, const char *> numbers[] = {
        {"1e300", "1e300"}, {"negative", "-1"}, {"past 32 bits", "4294967296"}, {"fraction", "1.5"},
        {"text", "\"12\""}, {"true", "true"}, {"null", "null"}, {"array", "[1]"}, {"object", "{}"}};
    for (const auto &[row, data] : numbers)
        QTest::addRow("number: %s", row) << value("windowWidth", "number", data) << QStringLiteral("windowWidth");
    const std::pair<const char *, const char *> texts[] = {
        {"number", "12"}, {"true", "true"}, {"null", "null"}, {"array", "[\"a\"]"}, {"object", "{}"}};
    for (const auto &[row, data] : texts)
        QTest::addRow("text: %s", row) << value("theme", "text", data) << QStringLiteral("theme");
    const std::pair<const char *, const char *> bytes[] = {
        {"number", "12"}, {"not base64", "\"c2VjcmV0!!\""}, {"null", "null"}, {"array", "[]"}};
    for (const auto &[row, data] : bytes)
        QTest::addRow("bytes: %s", row) << value("downkey", "bytes", data) << QStringLiteral("downkey");
    QTest::newRow("text without data") << QByteArray("{\"name\": \"theme\", \"kind\": \"text\"}") << QStringLiteral("theme");
    QTest::newRow("unknown kind") << value("theme", "float", "\"x\"") << QStringLiteral("theme");
    QTest::newRow("kind not a text") << QByteArray("{\"name\": \"theme\", \"kind\": 5, \"data\": \"x\"}")
                                     << QStringLiteral("theme");
    QTest::newRow("no name") << QByteArray("{\"kind\": \"text\", \"data\": \"x\"}") << QStringLiteral("#3");
    QTest::newRow("name not a text") << QByteArray("{\"name\": 5, \"kind\": \"text\", \"data\": \"x\"}")
                                     << QStringLiteral("#3");
    QTest::newRow("not an object") << QByteArray("7") << QStringLiteral("#3");
    // The stored key itself, sealed bytes gone bad: named, its content never told.
    QTest::newRow("stored key") << value("token", "bytes", "\"c2VjcmV0!!\"") << QStringLiteral("token");
}

// One value of the wrong kind: the others stay (the output folder, the chat address, the stored
// key), the bad one is named for the log and goes with the next change.
void TestRegSettings::wrongTypedValueGoesAlone()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, named);
    QVERIFY(store.setValue(QStringLiteral("outputs"), QStringLiteral("/home/u/影片")));
    QVERIFY(store.setValue(QStringLiteral("chat_url"), QStringLiteral("http://127.0.0.1:8080/v1")));
    QVERIFY(store.setValueDecode(QStringLiteral("llm_key"), QStringLiteral("sk-secret")));
    QJsonDocument doc = QJsonDocument::fromJson(readRaw(store.storeFile()));
    const QByteArray sound = doc.toJson(QJsonDocument::Compact);
    QVERIFY(sound.endsWith("]}"));
    // Cutting the closing "]}" and adding a comma, the item and "]}" again puts the item at the
    // end of the values list. This needs that list to come last in the compact JSON, which the
    // check above confirms, and to hold something already, or the comma would make the JSON
    // invalid.
    writeRaw(store.storeFile(), sound.left(sound.size() - 2) + "," + item + "]}");

    const toolRegSetting::Upkeep upkeep = store.upkeepAtStart();
    // One bad entry must not lead to the whole file being set aside: no damaged copy and no error
    // are reported, just the label of that entry.
    QVERIFY(upkeep.damagedAside.isEmpty());
    QVERIFY(upkeep.error.isEmpty());
    QCOMPARE(upkeep.unreadableValues, QStringList{named});
    QVERIFY(!upkeep.unreadableValues.join(QLatin1Char(' ')).contains(QStringLiteral("c2VjcmV0")));
    QVERIFY(QFileInfo::exists(store.storeFile()));
    // Run twice, once after upkeep and once after the next write, because that write rebuilds the
    // file and could lose the good values.
    const auto kept = [this] {
        QCOMPARE(store.getValue(QStringLiteral("outputs")), QVariant(QStringLiteral("/home/u/影片")));
        QCOMPARE(store.getValue(QStringLiteral("chat_url")), QVariant(QStringLiteral("http://127.0.0.1:8080/v1")));
        QCOMPARE(store.getValueDecode(QStringLiteral("llm_key"), QString()), QVariant(QStringLiteral("sk-secret")));
    };
    kept();
    // Entries reported by position have no name to look up. The named ones must read as absent, so
    // the default comes back.
    if (!named.startsWith(QLatin1Char('#')))
        QCOMPARE(store.getValue(named, QStringLiteral("default")), QVariant(QStringLiteral("default")));

    QVERIFY(store.setValue(QStringLiteral("isfull"), 1));
    kept();
    QCOMPARE(store.getValue(QStringLiteral("isfull")), QVariant::fromValue<qint64>(1));
    // Counted by a separate reader of the same file: outputs, chat_url, llm_key and isfull make 4.
    // The bad entry went with this write, so the upkeep that follows has nothing to report.
    QCOMPARE(platform::SettingsStore(store.storeFile()).all()->size(), 4);
    QVERIFY(store.upkeepAtStart().unreadableValues.isEmpty());
}

// A network home without a lock service: every change still lands (serialised within the process),
// the start is told why, and a save of another process that may be under way keeps its file.
void TestRegSettings::storeWithoutLockServiceStillWorks()
{
    QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("DARK")));
    // Has the shape of a temporary file of a save. With a working lock upkeep would remove it, as
    // leftoverTempFilesAreRemovedAtStart shows; without one it cannot tell whether another process
    // is still writing it.
    const QString otherSave = store.storeFile() + QStringLiteral(".Ab12Cd");
    writeRaw(otherSave, "{}");
    NoLockService noLockService;
    // Puts the replacement in force until the end of the test. It is declared after noLockService
    // so that it is destroyed first, and the replaced call never refers to a dead object.
    const ScopedSeam<platform::FileLockCall> lockless(noLockService);

    const toolRegSetting::Upkeep upkeep = store.upkeepAtStart();
    QVERIFY2(upkeep.error.isEmpty(), qPrintable(upkeep.error));
    // The missing lock is not an error. It is told in a field of its own, which must contain the
    // system's text for ENOLCK.
    QVERIFY(upkeep.lockUnavailable.contains(QString::fromLocal8Bit(std::strerror(ENOLCK))));
    QVERIFY(QFileInfo::exists(otherSave));
    QFile::remove(otherSave);

    QString error;
    QVERIFY2(store.setValue(QStringLiteral("theme"), QStringLiteral("LIGHT"), &error), qPrintable(error));
    QVERIFY2(store.setValueDecode(QStringLiteral("llm_key"), QStringLiteral("sk-secret"), &error), qPrintable(error));
    QVERIFY2(store.removeValue(QStringLiteral("theme"), &error), qPrintable(error));
    QCOMPARE(store.getValue(QStringLiteral("theme"), QStringLiteral("none")), QVariant(QStringLiteral("none")));
    QCOMPARE(store.getValueDecode(QStringLiteral("llm_key"), QString()), QVariant(QStringLiteral("sk-secret")));
}

// Three kinds of damage: text that is not complete JSON, valid JSON without the expected members,
// and the expected members with an object where the list should be.
void TestRegSettings::damagedFileIsSetAsideForAFreshStore_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray("{\"format\": 1, \"values\": [{\"name\": \"th");
    QTest::newRow("not our layout") << QByteArray("{\"theme\": \"DARK\"}");
    QTest::newRow("values not a list") << QByteArray("{\"format\": 1, \"values\": {}}");
}

void TestRegSettings::damagedFileIsSetAsideForAFreshStore()
{
    QFETCH(QByteArray, content);
    // Nothing has been saved since init(), so the folder may not exist yet, and writeRaw does not
    // create one.
    QDir().mkpath(QFileInfo(store.storeFile()).absolutePath());
    writeRaw(store.storeFile(), content);

    // At start a file that is unreadable as a whole is moved to a name beginning with the store's
    // own plus ".damaged-", with its content unchanged. That frees the name, so the setValue below
    // succeeds where it would otherwise be refused.
    const toolRegSetting::Upkeep upkeep = store.upkeepAtStart();
    QVERIFY(!upkeep.damagedAside.isEmpty());
    QVERIFY(upkeep.damagedAside.startsWith(store.storeFile() + QStringLiteral(".damaged-")));
    QCOMPARE(readRaw(upkeep.damagedAside), content);
    QVERIFY(!QFileInfo::exists(store.storeFile()));
    // A fresh store saves again, and the next start finds nothing to report.
    QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("DARK")));
    QCOMPARE(store.getValue(QStringLiteral("theme")), QVariant(QStringLiteral("DARK")));
    QVERIFY(store.upkeepAtStart().damagedAside.isEmpty());
    QFile::remove(upkeep.damagedAside);
}

void TestRegSettings::leftoverTempFilesAreRemovedAtStart()
{
    QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("DARK")));
    const QString folder = QFileInfo(store.storeFile()).absolutePath();
    const QString killedSave = store.storeFile() + QStringLiteral(".Ab12Cd");
    // Near misses that must survive: the lock file, a name with seven characters after the dot
    // instead of six, and a name of the right shape that belongs to another file.
    const QStringList kept = {store.storeFile() + QStringLiteral(".lock"), store.storeFile() + QStringLiteral(".Ab12Cde"),
                              QDir(folder).filePath(QStringLiteral("other.json.Ab12Cd"))};
    writeRaw(killedSave, readRaw(store.storeFile()));
    for (const QString &path : kept)
        writeRaw(path, "x");

    QVERIFY(store.upkeepAtStart().error.isEmpty());
    QVERIFY(!QFileInfo::exists(killedSave));
    for (const QString &path : kept) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // The lock file stays since the store goes on using it; the other two are removed so they
        // do not lie about in the shared folder.
        if (!path.endsWith(QStringLiteral(".lock")))
            QFile::remove(path);
    }
    QCOMPARE(store.getValue(QStringLiteral("theme")), QVariant(QStringLiteral("DARK")));
}

void TestRegSettings::shortWriteReportsItsCause()
{
    // Past a file-size limit a write is cut short, as on a nearly full disk; the signal is what the
    // program ignores at start.
    QVERIFY(store.setValue(QStringLiteral("theme"), QStringLiteral("DARK")));
    QString error;
    // Starts as true so that the check for a failed write cannot pass unless the lambda has really
    // run and stored its result.
    bool written = true;
    QVERIFY(testsupport::withFileSizeLimit(4096, [&] {
        // 16384 letters cannot fit under the limit of 4096 bytes, while the small file already
        // saved can. The failed save must report the system's text for EFBIG, keep the old file
        // readable and leave no temporary file beside it.
        written = store.setValue(QStringLiteral("trans_prompt"), QString(16384, QLatin1Char('p')), &error);
    }));

    QVERIFY(!written);
    QVERIFY2(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(error));
    QCOMPARE(store.getValue(QStringLiteral("theme")), QVariant(QStringLiteral("DARK")));
    QCOMPARE(tempFilesBeside(store.storeFile()), QStringList());
}

// A save reads the whole file, changes one value and writes it back, so two processes without a
// common lock could each wipe out what the other has just added. Each child writes 200 numbered
// values under its own letter, and 400 at the end means none was lost.
void TestRegSettings::twoProcessesKeepEachOthersValues()
{
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild");
    QProcess a, b;
    a.start(child, {QStringLiteral("write-settings"), QStringLiteral("a"), QStringLiteral("200")});
    b.start(child, {QStringLiteral("write-settings"), QStringLiteral("b"), QStringLiteral("200")});
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const QVariantMap all = store.get_all_settings();
    QCOMPARE(all.size(), 400);
    QCOMPARE(all.value(QStringLiteral("a199")), QVariant::fromValue<qint64>(199));
    QCOMPARE(all.value(QStringLiteral("b0")), QVariant::fromValue<qint64>(0));
}

// The guiless main sets up a QCoreApplication without a display. The .moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRegSettings)
#include "tst_regsettings.moc"

// A value the file already holds is not written again; the same digits as another kind are.
void TestRegSettings::unchangedValueLeavesTheFile()
{
    QVERIFY(store.setValue("gpusize", 8));
    QVERIFY(store.setValue("gpuinfo", QStringLiteral("显卡")));
    // Sets the file's time back to the start of 2020, so that a rewrite shows up as a newer time
    // even if it follows within the same clock tick. The file is opened for reading and writing,
    // which keeps its content, because setFileTime needs an open file.
    const auto age = [this] {
        QFile f(store.storeFile());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    };
    const auto untouched = [this] {
        return QFileInfo(store.storeFile()).lastModified() == QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    };
    age();
    QVERIFY(store.setValue("gpusize", 8));
    QVERIFY(store.setValue("gpuinfo", QStringLiteral("显卡")));
    QVERIFY(untouched());
    // The number 8 and the text "8" look alike but are different kinds, so this counts as a change
    // and the file is written again.
    QVERIFY(store.setValue("gpusize", QStringLiteral("8")));
    QVERIFY(!untouched());
    QCOMPARE(store.getValue("gpusize", 0), QVariant(QStringLiteral("8")));
    age();
    QVERIFY(store.setValue("gpuinfo", QStringLiteral("显卡2")));
    QVERIFY(!untouched());
}
