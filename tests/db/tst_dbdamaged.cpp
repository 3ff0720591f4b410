/*
 * Puts junk where a database should be and opens it in two ways. construct() sets up the
 * process-wide object and recovers, while a directly built VeskAIDBDatabase leaves the junk in
 * place, so its calls fail and can be observed.
 */
#include "dbtestutil.h"
#include "utils/database/dbdatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A damaged database file: the start sets it aside and goes on with a fresh one; a failed read
// or write on a damaged file reaches the user, not only the log.
class TestDbDamaged : public QObject {
    Q_OBJECT
private slots:
    void damagedFileIsSetAsideAndAFreshOneMade();
    void failedReadsAndWritesAreReported_data();
    void failedReadsAndWritesAreReported();
};

namespace {

// 41 bytes repeated 200 times make 8200. They don't begin with SQLite's header, so SQLite won't
// take the file for a database.
const QByteArray kJunk = QByteArray("this is no database, only a damaged file\n").repeated(200);

void writeJunk(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(kJunk), kJunk.size());
}

}  // namespace

void TestDbDamaged::damagedFileIsSetAsideAndAFreshOneMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("veskai.db");
    writeJunk(path);
    QVERIFY(VeskAIDBDatabase::construct(path));
    const QString aside = VeskAIDBDatabase::damaged_aside();
    QVERIFY2(QFileInfo(aside).fileName().startsWith("veskai.db.damaged-"), qPrintable(aside));
    QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(path).absolutePath());
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), kJunk);  // kept as it was, for whoever rescues it
    // The fresh file takes over the original name; the damaged one moved within the same folder.
    QCOMPARE(DbDatabse().db_path, path);
    QVERIFY(DbDatabse().add_subtitle({.vid = "a"}) > 0);
    QCOMPARE(DbDatabse().get_subtitle().size(), 1);
}

void TestDbDamaged::failedReadsAndWritesAreReported_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("reported");
    QTest::newRow("list") << "list" << "数据库读取失败：";
    QTest::newRow("insert") << "insert" << "数据库写入失败：";
    QTest::newRow("update") << "update" << "数据库写入失败：";
    QTest::newRow("delete") << "delete" << "数据库写入失败：";
}

void TestDbDamaged::failedReadsAndWritesAreReported()
{
    QFETCH(QString, call);
    QFETCH(QString, reported);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pages.db");
    writeJunk(path);
    QStringList told;
    // The notifier writes into a local list, so it must not stay installed once this function has
    // returned.
    VeskAIDBDatabase::set_failure_notifier([&told](const QString &text) { told << text; });
    const VeskAIDBDatabase db(path);
    // Return values alone say little: a failed read looks like an empty table, a failed insert
    // gives -1, and update and delete give false.
    DbLogCapture log;
    if (call == "list")
        QVERIFY(db.get_subtitle().isEmpty());
    else if (call == "insert")
        QCOMPARE(db.add_subtitle({.vid = "a"}), -1);
    else if (call == "update")
        QVERIFY(!db.update_subtitle("a", {{"title", "t"}}));
    else
        QVERIFY(!db.delete_subtitle("a"));
    // Removed before the comparisons below, since a failing one returns at once.
    VeskAIDBDatabase::set_failure_notifier({});
    // One failed call must give one message, not one per internal step.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(reported), qPrintable(told.first()));
    QVERIFY(!log.lines.isEmpty());  // the log keeps its line too
}

QTEST_GUILESS_MAIN(TestDbDamaged)
#include "tst_dbdamaged.moc"
