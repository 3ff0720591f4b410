/*
 * Exercises a JSON file store on real files: creating its folder, the exact bytes it writes,
 * reading back, and changing single keys. It also fixes how failure looks to a caller: an absent
 * file yields the default, a file that can't be parsed yields an error and no value, and a failed
 * write leaves the old content readable. The tests share one temporary folder, so each uses file
 * names of its own and none relies on another having run.
 */
#include "support/testsupport.h"
#include "utils/jsonmanager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

class TestJsonManager : public QObject {
    Q_OBJECT
private slots:
    void constructorCreatesFolder();
    void missingFileGivesDefault();
    void exactLayout_data();
    void exactLayout();
    void roundTripKeepsOrderAndChinese();
    void badFileFailsAndStaysUnchanged_data();
    void badFileFailsAndStaysUnchanged();
    void failedWriteKeepsPreviousContent();
    void recordHelpers();

private:
    QTemporaryDir dir{testsupport::testHome() + "/jsonXXXXXX"};
};

void TestJsonManager::constructorCreatesFolder()
{
    const QString path = dir.filePath("a/b/srt_dub_data.json");
    JsonManager m(path);
    QVERIFY(m.ok());
    // Both missing levels, a and a/b, are made by the constructor, but the file itself appears
    // only with the first write.
    QVERIFY(QDir(dir.filePath("a/b")).exists());
    QVERIFY(!m.file_exists());
}

void TestJsonManager::missingFileGivesDefault()
{
    JsonManager m(dir.filePath("none/x.json"));
    QCOMPARE(*m.get_json(), ojson::Value());
    // Absence is not an error: the result holds a value, either the caller's default or null when
    // none is given.
    QCOMPARE(*m.get_json(ojson::Value::array()), ojson::Value::array());
}

void TestJsonManager::exactLayout_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("row list") << QByteArray("[{\"row\": 0, \"text\": \"你好\"}]")
                              << QByteArray("[\r\n    {\r\n        \"row\": 0,\r\n        \"text\": \"你好\"\r\n    }\r\n]");
    QTest::newRow("empty list") << QByteArray("[]") << QByteArray("[]");
    // Empty containers stay on one line even when nested, and 8.0 keeps its decimal, so a float
    // doesn't come back as an integer.
    QTest::newRow("nested empties, floats, escapes")
        << QByteArray(R"({"z": {}, "a": [], "f": 2.5, "w": 8.0, "n": null, "s": "a\"b\nc", "t": true})")
        << QByteArray("{\r\n    \"z\": {},\r\n    \"a\": [],\r\n    \"f\": 2.5,\r\n    \"w\": 8.0,\r\n    \"n\": null,\r\n"
                      "    \"s\": \"a\\\"b\\nc\",\r\n    \"t\": true\r\n}");
}

void TestJsonManager::exactLayout()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, expected);
    JsonManager m(dir.filePath("layout.json"));
    QVERIFY(m.add_all_json(*ojson::loads(json)));
    QFile f(m.filename);
    // Opened without the Text flag, so carriage returns reach the comparison untouched.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

void TestJsonManager::roundTripKeepsOrderAndChinese()
{
    JsonManager m(dir.filePath("rt.json"));
    // The keys are deliberately out of alphabetical order; a store that sorts them would return
    // alpha first.
    ojson::Value rec = ojson::Value::object({{"zeta", "字幕"}, {"alpha", 1}, {"mid", ojson::Value::array({1.5, "x"})}});
    QVERIFY(m.add_all_json(ojson::Value::array({rec})));
    const auto back = m.get_json();
    QVERIFY(back);
    QCOMPARE(*back, ojson::Value::array({rec}));
    QStringList keys;
    for (const auto &member : back->at(0).members())
        keys << member.first;
    QCOMPARE(keys, (QStringList{"zeta", "alpha", "mid"}));
}

void TestJsonManager::badFileFailsAndStaysUnchanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF[]");
    QTest::newRow("not json") << QByteArray("hello");
    // The JSON around it is well formed; only the byte 0xFF, which can't occur in UTF-8, makes
    // this content bad.
    QTest::newRow("not utf-8") << QByteArray("[\"\xff\"]");
}

void TestJsonManager::badFileFailsAndStaysUnchanged()
{
    QFETCH(QByteArray, content);
    JsonManager m(dir.filePath("bad.json"));
    QFile f(m.filename);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    QString error;
    // A default is passed but must not be returned. Otherwise a caller would take a damaged file
    // for an absent one and might overwrite it.
    QVERIFY(!m.get_json(ojson::Value(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void TestJsonManager::failedWriteKeepsPreviousContent()
{
    JsonManager m(dir.filePath("keep/keep.json"));
    QVERIFY(m.add_all_json(ojson::Value::array({1, 2})));
    // A file-size limit makes the rewrite fail part of the way through, whatever our rights.
    struct rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the old one can be put back without special rights. The
    // first array takes 19 bytes and fits within 64, the thousand numbers below don't.
    small.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ojson::Value big = ojson::Value::array();
    for (int i = 0; i < 1000; ++i)
        big.append(i);
    // The result is kept and checked only after the limit and handler are restored: a failing
    // QVERIFY returns at once and would leave both in force for later tests.
    const bool written = m.add_all_json(big);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!written);
    QCOMPARE(*m.get_json(), ojson::Value::array({1, 2}));
}

void TestJsonManager::recordHelpers()
{
    JsonManager m(dir.filePath("rec.json"));
    QVERIFY(!m.set_json("a", 1));  // no file yet
    QVERIFY(m.add_all_json(ojson::Value::object({{"b", 2}})));
    QVERIFY(m.set_json("a", "x"));
    QCOMPARE(*m.get_key("a"), ojson::Value("x"));
    // An unknown key gives a null value, not a failed read, so the result can still be
    // dereferenced.
    QVERIFY(m.get_key("none")->isNull());
    QVERIFY(m.delete_key("b"));
    // Deleting a key that is already gone reports false, and the remaining record is unaffected.
    QVERIFY(!m.delete_key("b"));
    QCOMPARE(*m.get_json(), ojson::Value::object({{"a", "x"}}));
}

QTEST_GUILESS_MAIN(TestJsonManager)
#include "tst_jsonmanager.moc"
