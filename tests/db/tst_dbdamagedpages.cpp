#include "utils/database/dbdatabase.h"
#include "utils/database/sqliteconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A database file whose first page (the schema) is sound but whose later pages are damaged: the
// start finds the damage, sets the file aside and goes on with a fresh one, as for a file that is
// no database at all.
class TestDbDamagedPages : public QObject {
    Q_OBJECT
private slots:
    void fileDamagedPastTheSchemaIsSetAside();
};

void TestDbDamagedPages::fileDamagedPastTheSchemaIsSetAside()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("veskai.db");
    {
        SqliteError error;
        auto db = SqliteConnection::open(path, &error);
        QVERIFY2(db, qPrintable(error.message));
        QVERIFY(db->exec("PRAGMA page_size = 4096", {}, &error));
        QVERIFY(db->exec("CREATE TABLE filler (id INTEGER PRIMARY KEY, text TEXT)", {}, &error));
        for (int i = 0; i < 300; ++i)
            QVERIFY(db->exec("INSERT INTO filler (text) VALUES (?)", {QString(200, QChar(u'a' + i % 26))}, &error));
    }
    QVERIFY(QFileInfo(path).size() > 8 * 4096);
    QByteArray damaged;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(2 * 4096));  // pages 1 and 2 stay: the schema still reads
        damaged = QByteArray("not a page of any table ").repeated(4 * 4096 / 24);
        QCOMPARE(file.write(damaged), damaged.size());
        QVERIFY(file.seek(0));
        damaged = file.readAll();
    }

    QVERIFY(VeskAIDBDatabase::construct(path));
    const QString aside = VeskAIDBDatabase::damaged_aside();
    QVERIFY2(QFileInfo(aside).fileName().startsWith("veskai.db.damaged-"), qPrintable(aside));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);  // kept as it was
    QVERIFY(DbDatabse().add_subtitle({.vid = "a"}) > 0);
    QCOMPARE(DbDatabse().get_subtitle().size(), 1);
}

QTEST_GUILESS_MAIN(TestDbDamagedPages)
#include "tst_dbdamagedpages.moc"
