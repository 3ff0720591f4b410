/*
 * Checks how _init_db brings files in different starting states to the current schema: new, older,
 * holding a table under its former name, beyond repair or impossible to open. A test sets up its
 * start state with raw SQL, closes that connection, runs the check under a DbLogCapture and then
 * reads the log, and where the outcome matters reopens the file raw to look at tables, columns and
 * rows. The tests share one temporary folder, so their file names have to differ. Two further
 * tests cover the default path and the log line format, neither of which opens a database.
 */
#include "config/appglobal.h"
#include "dbtestutil.h"
#include "utils/database/dbdatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSuccess = QStringLiteral("数据库表结构初始化成功");

// Both ends are included: numbered("value", 7, 12) gives six names, and a from above to gives
// none.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

// Columns in the order a new file must have them, since the tests compare lists, not sets. Videos
// come to 29 columns; subtitles and dubs to 22, without picpath and with value1 to value6 in place
// of value1 to value12.
QStringList draftColumns(bool videos)
{
    QStringList c{"id", "vid", "title"};
    if (videos)
        c << "picpath";
    c << "info" << "flowdata" << "selectid" << numbered("selectid", 1, 8) << "status"
      << numbered("value", 1, videos ? 12 : 6) << "add_time";
    return c;
}

QString addedLine(const QString &table, const QString &column, const QString &definition)
{
    // The three-argument arg fills all places in one pass, so a percent sign inside an argument
    // would not be taken for a place marker.
    return QStringLiteral("表 [%1] 自动新增缺失字段: %2 -> %3").arg(table, column, definition);
}

// A second check on an up-to-date file changes nothing and logs only its success.
bool rerunLogsOnlySuccess(const VeskAIDBDatabase &db)
{
    DbLogCapture log;
    // The check has to stand on the left: it fills the log that the right side reads.
    return db._init_db() && log.messages() == QStringList{kSuccess};
}

}  // namespace

class TestDbSchema : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void freshFileGetsSixTables();
    void olderFileIsUpgraded();
    void legacyTableDroppedWhenTargetExists();
    void uniqueColumnCannotBeAddedFailsCheck();
    void unopenableFileFailsCheck();
    void defaultPath_data();
    void defaultPath();
    void logLineFormat();

private:
    QString dbFile(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestDbSchema::freshFileGetsSixTables()
{
    const QString path = dbFile("fresh.db");
    VeskAIDBDatabase db(path);
    {
        DbLogCapture log;
        QVERIFY(db._init_db());
        QCOMPARE(log.messages(), QStringList{kSuccess});
        QCOMPARE(log.lines.first().first, db_logger::Level::Info);
    }
    auto raw = openRaw(path);
    QVERIFY(raw);
    QStringList tables;
    // rowid order is the order of creation, so this checks the sequence too. The name pattern
    // leaves out sqlite_sequence, which SQLite adds for AUTOINCREMENT.
    for (const QVariantMap &row :
         queryRaw(*raw, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'veskai_%' ORDER BY rowid"))
        tables << row.value("name").toString();
    QCOMPARE(tables, (QStringList{"veskai_videos", "veskai_subtitles", "veskai_dubs",
                                  "veskai_glossary", "veskai_expstyle", "veskai_sounds"}));
    QCOMPARE(columnNames(*raw, "veskai_videos"), draftColumns(true));
    QCOMPARE(columnNames(*raw, "veskai_subtitles"), draftColumns(false));
    QCOMPARE(columnNames(*raw, "veskai_dubs"), draftColumns(false));
    const QStringList library{"id", "title", "content", "totop", "add_time"};
    QCOMPARE(columnNames(*raw, "veskai_glossary"), library);
    QCOMPARE(columnNames(*raw, "veskai_expstyle"), library);
    QCOMPARE(columnNames(*raw, "veskai_sounds"),
             (QStringList{"id", "title", "content", "wavpath16k", "fav", "lang", "add_time"}));
    const QList<QVariantMap> indexes =
        queryRaw(*raw, "SELECT name FROM sqlite_master WHERE type IN ('index','trigger','view')");
    QCOMPARE(indexes.size(), 3);  // the automatic unique index of each task table's vid

    QVERIFY(rerunLogsOnlySuccess(db));
}

void TestDbSchema::olderFileIsUpgraded()
{
    const QString path = dbFile("old.db");
    {
        auto raw = openRaw(path);
        QVERIFY(raw);
        QStringList videoDefs{"id INTEGER PRIMARY KEY AUTOINCREMENT", "vid TEXT UNIQUE",
                              "title TEXT", "picpath TEXT", "info TEXT", "flowdata TEXT",
                              "selectid INTEGER"};
        // Stops short of the current layout: selectid8 and value7 to value12 are left out, and
        // extra_col is a column the schema does not know.
        for (const QString &c : numbered("selectid", 1, 7))
            videoDefs << c + " INTEGER";
        videoDefs << "status INTEGER";
        for (const QString &c : numbered("value", 1, 6))
            videoDefs << c + " TEXT";
        videoDefs << "add_time INTEGER NOT NULL DEFAULT 0" << "extra_col TEXT";
        execRaw(*raw, "CREATE TABLE veskai_videos (" + videoDefs.join(", ") + ")");
        execRaw(*raw, "INSERT INTO veskai_videos (vid, title, extra_col) VALUES ('v1', '旧', 'keep')");
        execRaw(*raw, "CREATE TABLE veskai_sounds (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "title TEXT NOT NULL, content TEXT NOT NULL, fav INTEGER, lang INTEGER)");
        execRaw(*raw, "INSERT INTO veskai_sounds (title, content) VALUES ('声音', '文本')");
        execRaw(*raw, "CREATE TABLE veskai_substyle (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "title TEXT NOT NULL, content TEXT NOT NULL, totop INTEGER)");
        execRaw(*raw, "INSERT INTO veskai_substyle (title, content) VALUES ('预设', '{}')");
        // Becomes vesk_dubs, which is not veskai_dubs: the latter is made new and stays empty, as
        // the later queries show.
        execRaw(*raw, "CREATE TABLE vesk_audio (id INTEGER PRIMARY KEY, name TEXT)");
        execRaw(*raw, "INSERT INTO vesk_audio (name) VALUES ('a')");
    }

    VeskAIDBDatabase db(path);
    {
        DbLogCapture log;
        QVERIFY(db._init_db());
        // The order is part of the test: renames first, then missing columns table by table. The
        // add_time line can name veskai_expstyle because veskai_substyle already carries its new
        // name by then.
        QStringList expected{
            "已成功将表 [veskai_substyle] 重命名为 [veskai_expstyle]",
            "已成功将表 [vesk_audio] 重命名为 [vesk_dubs]",
            addedLine("veskai_videos", "selectid8", "INTEGER DEFAULT 0"),
        };
        for (const QString &c : numbered("value", 7, 12))
            expected << addedLine("veskai_videos", c, "TEXT");
        // The NOT NULL columns come with a default, without which SQLite refuses to add them to a
        // table that has rows.
        expected << addedLine("veskai_expstyle", "add_time", "INTEGER NOT NULL DEFAULT 0")
                 << addedLine("veskai_sounds", "wavpath16k", "TEXT NOT NULL DEFAULT ''")
                 << addedLine("veskai_sounds", "add_time", "INTEGER NOT NULL DEFAULT 0") << kSuccess;
        QCOMPARE(log.messages(), expected);
    }

    auto raw = openRaw(path);
    QVERIFY(raw);
    // Existing columns keep their place; new ones follow.
    QStringList videoColumns = draftColumns(true);
    // Takes the seven added names out of the fresh-file order and appends them behind extra_col,
    // because ALTER TABLE puts a new column last.
    for (const QString &c : QStringList{"selectid8", "value7", "value8", "value9", "value10", "value11", "value12"})
        videoColumns.removeOne(c);
    videoColumns << "extra_col" << "selectid8" << numbered("value", 7, 12);
    QCOMPARE(columnNames(*raw, "veskai_videos"), videoColumns);

    const QVariantMap old = queryRaw(*raw, "SELECT * FROM veskai_videos WHERE vid = 'v1'").value(0);
    QCOMPARE(old.value("extra_col"), QVariant("keep"));
    QCOMPARE(old.value("selectid8"), QVariant(qint64(0)));
    // A missing column would read as null too, so its presence is checked first. selectid8 was
    // added with a default and shows 0 in the old row; value7 has none and shows null.
    QVERIFY(old.contains("value7"));
    QVERIFY(old.value("value7").isNull());
    QCOMPARE(old.value("title"), QVariant("旧"));

    const QVariantMap voice = queryRaw(*raw, "SELECT * FROM veskai_sounds").value(0);
    QCOMPARE(voice.value("wavpath16k"), QVariant(QString("")));
    QCOMPARE(voice.value("add_time"), QVariant(qint64(0)));
    QCOMPARE(queryRaw(*raw, "SELECT title FROM veskai_expstyle").value(0).value("title"), QVariant("预设"));
    QVERIFY(queryRaw(*raw, "SELECT name FROM sqlite_master WHERE name='veskai_substyle'").isEmpty());
    QCOMPARE(queryRaw(*raw, "SELECT name FROM vesk_dubs").size(), 1);
    QVERIFY(queryRaw(*raw, "SELECT * FROM veskai_dubs").isEmpty());

    // New rows get the add call's defaults in the added columns.
    QVERIFY(db.add_video({.vid = "v2"}) > 0);
    const auto fresh = db.get_video(QStringLiteral("v2"));
    QVERIFY(fresh);
    QCOMPARE(fresh->value("value7"), QVariant(QString("")));
    QCOMPARE(fresh->value("selectid8"), QVariant(qint64(0)));

    QVERIFY(rerunLogsOnlySuccess(db));
}

// With both names present nothing is merged: the old table goes together with its row, and the row
// already in veskai_expstyle is the one that remains.
void TestDbSchema::legacyTableDroppedWhenTargetExists()
{
    const QString path = dbFile("both.db");
    {
        auto raw = openRaw(path);
        execRaw(*raw, "CREATE TABLE veskai_substyle (id INTEGER PRIMARY KEY, title TEXT, content TEXT)");
        execRaw(*raw, "INSERT INTO veskai_substyle (title, content) VALUES ('old', 'x')");
        execRaw(*raw, "CREATE TABLE veskai_expstyle (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "title TEXT NOT NULL, content TEXT NOT NULL, totop INTEGER, "
                      "add_time INTEGER NOT NULL DEFAULT 0)");
        execRaw(*raw, "INSERT INTO veskai_expstyle (title, content) VALUES ('kept', 'y')");
    }
    VeskAIDBDatabase db(path);
    DbLogCapture log;
    QVERIFY(db._init_db());
    // value(0) gives a default entry on an empty log, where [0] would read out of range.
    QCOMPARE(log.lines.value(0).first, db_logger::Level::Warning);
    QCOMPARE(log.lines.value(0).second,
             QString("目标表 [veskai_expstyle] 已存在，直接清理旧表 [veskai_substyle]"));
    auto raw = openRaw(path);
    QVERIFY(queryRaw(*raw, "SELECT name FROM sqlite_master WHERE name='veskai_substyle'").isEmpty());
    const QList<QVariantMap> rows = queryRaw(*raw, "SELECT title FROM veskai_expstyle");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("title"), QVariant("kept"));
}

void TestDbSchema::uniqueColumnCannotBeAddedFailsCheck()
{
    const QString path = dbFile("novid.db");
    {
        auto raw = openRaw(path);
        // vid is missing, and SQLite's ALTER TABLE cannot add a UNIQUE column, so the check cannot
        // bring this table up to date that way and must return false.
        execRaw(*raw, "CREATE TABLE veskai_subtitles (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT)");
    }
    VeskAIDBDatabase db(path);
    DbLogCapture log;
    QString error;
    QVERIFY(!db._init_db(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(log.lines.last().first, db_logger::Level::Error);
    // The caller's text and the log carry the same reason.
    QCOMPARE(log.lines.last().second, "创建数据库表失败: " + error);
    QVERIFY(!log.messages().contains(kSuccess));
}

void TestDbSchema::unopenableFileFailsCheck()
{
    // SQLite creates a missing file but not a missing folder, so the connection fails; the schema
    // check then adds a line of its own.
    const QString path = dbFile("missing-folder/veskai.db");
    VeskAIDBDatabase db(path);
    DbLogCapture log;
    QVERIFY(!db._init_db());
    QCOMPARE(log.lines.size(), 2);
    QVERIFY(log.lines[0].second.startsWith("连接数据库失败 [路径: " + path + "]: "));
    QVERIFY(log.lines[1].second.startsWith("创建数据库表失败: "));
}

void TestDbSchema::defaultPath_data()
{
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("logsError");
    const QString data = m_dir.filePath("VeskAI");
    QTest::newRow("data folder") << data << QDir(data).filePath("config/veskai.db") << false;
    QTest::newRow("no data folder: home") << QString()
                                          << QDir(QDir::homePath()).filePath("config/veskai.db") << false;
    // A file where the folder should be: the path falls back to the working folder.
    const QString blocked = m_dir.filePath("blocked");
    QDir().mkpath(blocked);
    QFile file(QDir(blocked).filePath("config"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTest::newRow("config cannot be made") << blocked << QStringLiteral("veskai.db") << true;
}

void TestDbSchema::defaultPath()
{
    QFETCH(QString, appdata);
    QFETCH(QString, expected);
    QFETCH(bool, logsError);
    appglobal.APPDATA = appdata;
    DbLogCapture log;
    const QString path = VeskAIDBDatabase::default_db_path();
    // Reset before the comparisons: a failing QCOMPARE returns at once and would leave the changed
    // global to the tests that follow.
    appglobal.APPDATA.clear();
    QCOMPARE(path, expected);
    if (logsError) {
        QCOMPARE(log.lines.size(), 1);
        QCOMPARE(log.lines.first().first, db_logger::Level::Error);
        QVERIFY(log.lines.first().second.startsWith("构建默认数据库路径失败: "));
    } else {
        QVERIFY(log.lines.isEmpty());
        // The parent folder has to exist by now. Nothing in the test makes config under VeskAI, so
        // default_db_path itself must do it.
        QVERIFY(QFileInfo(QFileInfo(path).path()).isDir());
    }
}

void TestDbSchema::logLineFormat()
{
    // Anchored at both ends, so nothing may stand before the timestamp or after the message.
    const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} - WARNING - 表 \[x\]$)"));
    const QString text = db_logger::formatLine(db_logger::Level::Warning, QStringLiteral("表 [x]"));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(db_logger::levelName(db_logger::Level::Critical), QStringLiteral("CRITICAL"));
}

QTEST_GUILESS_MAIN(TestDbSchema)
#include "tst_dbschema.moc"
