/*
 * Takes construct() through a failure, a success and an ignored repeat. All three share one test
 * because the object lives as long as the process, and the captured log lines show whether a call
 * did any work.
 */
#include "config/appglobal.h"
#include "dbtestutil.h"
#include "utils/database/dbdatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The process's one database object: a failed first construction keeps the object and
// lets the next one check again; once checked, later constructions change nothing.
class TestDbInstance : public QObject {
    Q_OBJECT
private slots:
    void constructOnceThenReturnSameObject();
};

void TestDbInstance::constructOnceThenReturnSameObject()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        DbLogCapture log;
        // The parent folder doesn't exist, so SQLite can't create the file.
        QVERIFY(!VeskAIDBDatabase::construct(dir.filePath("missing/veskai.db")));
        QCOMPARE(log.lines.size(), 3);
        QVERIFY(log.lines[1].second.startsWith("创建数据库表失败: "));
        QCOMPARE(log.lines[2].first, db_logger::Level::Critical);
        QVERIFY(log.lines[2].second.startsWith("数据库初始化致命异常: "));
    }
    VeskAIDBDatabase *first = &VeskAIDBDatabase::instance();

    // Must be set before construct() is called without a path, which then uses config/veskai.db
    // below it. The test creates neither folder.
    appglobal.APPDATA = dir.filePath("VeskAI");
    const QString expected = QDir(appglobal.APPDATA).filePath("config/veskai.db");
    {
        DbLogCapture log;
        QVERIFY(VeskAIDBDatabase::construct());
        QCOMPARE(log.messages(), QStringList{"数据库表结构初始化成功"});
    }
    QCOMPARE(&DbDatabse(), first);
    QCOMPARE(DbDatabse().db_path, expected);
    QVERIFY(QFileInfo::exists(expected));

    DbLogCapture log;
    QVERIFY(VeskAIDBDatabase::construct(dir.filePath("other.db")));
    // No log line and no other.db: the new path was not even opened.
    QVERIFY(log.lines.isEmpty());
    QCOMPARE(&DbDatabse(), first);
    QCOMPARE(DbDatabse().db_path, expected);
    QVERIFY(!QFileInfo::exists(dir.filePath("other.db")));
    QVERIFY(DbDatabse().add_subtitle({.vid = "a"}) > 0);
    QCOMPARE(DbDatabse().get_subtitle().size(), 1);
}

QTEST_GUILESS_MAIN(TestDbInstance)
#include "tst_dbinstance.moc"
