#include "config/appglobal.h"
#include "config/gui/startup.h"
#include "utils/database/dbdatabase.h"
#include "views/home/programhooks.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QWidget>

// Another program holds a write lock on the database as the program starts: the start waits SQLite's
// bounded time, then says the database is in use and ends, without a crash box or a failure report;
// once the lock is gone the next start opens it.
class TestDatabaseInUse : public QObject {
    Q_OBJECT
private slots:
    void heldDatabaseIsSaidAndNotReported();
};

void TestDatabaseInUse::heldDatabaseIsSaidAndNotReported()
{
    qputenv("KELB_ENV", "dev");
    QList<QStringList> messages;
    QStringList logs;
    int openedUrl = 0;
    StartupHooks hooks;
    hooks.showMessage = [&](const QString &m, const QString &t) { messages.append({m, t}); };
    hooks.buildMainWindow = [](bool) {
        openProgramDatabase();
        return std::make_unique<QWidget>();
    };
    hooks.failure.writeLog = [&](const QString &text) {
        logs.append(text);
        return std::optional<FailureLog>();
    };
    hooks.failure.openUrl = [&] { ++openedUrl; };
    auto startup = std::make_unique<StartupSequence>(hooks);
    QCOMPARE(startup->beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    const QString db = VeskAIDBDatabase::default_db_path();
    QVERIFY(db.startsWith(appglobal.APPDATA));

    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {db});
    QVERIFY(holder.waitForStarted());
    holder.write("CREATE TABLE IF NOT EXISTS theirs(x);\nBEGIN EXCLUSIVE;\nINSERT INTO theirs VALUES(1);\n.print held\n");
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    QCOMPARE(startup->buildUserInterface(), std::optional<int>(kStartupFailedExitCode));
    QVERIFY(VeskAIDBDatabase::in_use());
    QCOMPARE(messages, (QList<QStringList>{{VeskAIDBDatabase::in_use_message(), QStringLiteral("VeskAI")}}));
    QVERIFY(messages.first().first().contains(db));
    QVERIFY(logs.isEmpty());
    QCOMPARE(openedUrl, 0);
    QVERIFY(!startup->mainWindow());
    startup.reset();  // the program ended

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(20000));
    StartupSequence next(hooks);
    QCOMPARE(next.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    QCOMPARE(next.buildUserInterface(), std::nullopt);
    QVERIFY(next.mainWindow());
    QVERIFY(!VeskAIDBDatabase::in_use());
    QCOMPARE(messages.size(), 1);
    next.releaseMainWindow();
}

QTEST_MAIN(TestDatabaseInUse)
#include "tst_databaseinuse.moc"
