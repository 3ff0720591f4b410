#include "config/jobrunner.h"
#include "support/processtree.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>

using testsupport::childrenOf;
using testsupport::endsWithin;
using testsupport::processRuns;
using testsupport::testChild;

namespace {

// What a job-object host announces; its child is ended here if it outlived the test.
struct Host {
    qint64 child = 0;  // the registered child, or the member of its group
    qint64 watchdog = 0;
    Host() = default;
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;
    ~Host()
    {
        if (child > 0 && processRuns(child))
            ::kill(static_cast<pid_t>(child), SIGKILL);
    }
};

// Runs the test child as a job-object host until it ends by itself or by signalFromOutside.
void runHost(QProcess &host, const QStringList &arguments, int signalFromOutside, Host &ids)
{
    host.start(testChild(), arguments);
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    QVERIFY(host.waitForReadyRead(15000));
    const QList<QByteArray> fields = host.readLine().trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    ids.child = fields[0].toLongLong();
    ids.watchdog = fields[1].toLongLong();
    QVERIFY(processRuns(ids.child));
    // The watchdog runs beside the program, as its child, under a name of its own: ending
    // processes by the program's name leaves it out.
    QVERIFY(ids.watchdog > 0);
    QVERIFY(childrenOf(host.processId()).contains(ids.watchdog));
    QCOMPARE(testsupport::procEntries(ids.watchdog, "cmdline").value(0), QByteArray("vesk-watchdog"));
    host.closeWriteChannel();  // the host goes on to its end
    if (signalFromOutside)
        ::kill(static_cast<pid_t>(host.processId()), signalFromOutside);
    QVERIFY(host.waitForFinished(5000));
}

}  // namespace

class TestJobObject : public QObject {
    Q_OBJECT
private slots:
    void childEndsWithProgram_data();
    void childEndsWithProgram();
    void groupEndsWithProgram_data();
    void groupEndsWithProgram();
    void registerWithoutProcessDoesNothing();
    void killedWatchdogIsReplaced();
};

void TestJobObject::childEndsWithProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signalFromOutside");
    QTest::addColumn<bool>("childEnds");
    QTest::newRow("normal exit") << "exit" << 0 << true;
    QTest::newRow("abort") << "abort" << 0 << true;
    QTest::newRow("segmentation fault") << "segv" << 0 << true;
    QTest::newRow("terminated") << "wait" << int(SIGTERM) << true;
    QTest::newRow("killed from outside") << "wait" << int(SIGKILL) << true;
    QTest::newRow("not registered") << "unregistered" << 0 << false;
}

void TestJobObject::childEndsWithProgram()
{
    QFETCH(QString, how);
    QFETCH(int, signalFromOutside);
    QFETCH(bool, childEnds);

    QProcess host;
    Host ids;
    runHost(host, {QStringLiteral("job"), how}, signalFromOutside, ids);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(endsWithin(ids.child, childEnds ? 3000 : 300), childEnds);
    // A normal exit waits for the watchdog; any other end leaves it to go by itself.
    if (how == QLatin1String("exit"))
        QVERIFY(!processRuns(ids.watchdog));
    else
        QVERIFY(endsWithin(ids.watchdog, 3000));
}

void TestJobObject::groupEndsWithProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signalFromOutside");
    QTest::addColumn<bool>("memberEnds");
    QTest::newRow("killed from outside") << "wait" << int(SIGKILL) << true;
    QTest::newRow("terminated") << "wait" << int(SIGTERM) << true;
    QTest::newRow("normal exit") << "exit" << 0 << true;
    // Once the child is reaped its group id may be another program's: the group is left alone.
    QTest::newRow("leader reaped before") << "leader-exits" << int(SIGKILL) << false;
}

void TestJobObject::groupEndsWithProgram()
{
    QFETCH(QString, how);
    QFETCH(int, signalFromOutside);
    QFETCH(bool, memberEnds);

    QProcess host;
    Host ids;
    runHost(host, {QStringLiteral("job-group"), how}, signalFromOutside, ids);
    if (QTest::currentTestFailed())
        return;

    if (memberEnds)
        QVERIFY(endsWithin(ids.child, 5000));
    // Once the watchdog is gone it has ended all it was going to end.
    QVERIFY(endsWithin(ids.watchdog, 5000));
    QCOMPARE(processRuns(ids.child), !memberEnds);
}

void TestJobObject::registerWithoutProcessDoesNothing()
{
    global_job_manager.registerProcess(nullptr);
    QProcess notStarted;
    global_job_manager.registerProcess(&notStarted);
    global_job_manager.prepare(nullptr);
    QVERIFY(global_job_manager.isActive());
}

// A watchdog killed from outside is reaped and replaced; the new one ends a group registered
// right after the kill once the program is killed too.
void TestJobObject::killedWatchdogIsReplaced()
{
    QProcess host;
    host.start(testChild(), {QStringLiteral("job-watchdog-killed")});
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    QVERIFY(host.waitForReadyRead(15000));
    const qint64 first = host.readLine().trimmed().toLongLong();
    QVERIFY(first > 0);
    QVERIFY(childrenOf(host.processId()).contains(first));
    QCOMPARE(::kill(static_cast<pid_t>(first), SIGKILL), 0);
    host.write("\n");
    QVERIFY(host.waitForReadyRead(15000));
    const QList<QByteArray> fields = host.readLine().trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    Host ids;
    ids.child = fields[0].toLongLong();
    ids.watchdog = fields[1].toLongLong();
    QVERIFY(processRuns(ids.child));
    QVERIFY(ids.watchdog != first);
    QVERIFY(childrenOf(host.processId()).contains(ids.watchdog));
    QCOMPARE(testsupport::procEntries(ids.watchdog, "cmdline").value(0), QByteArray("vesk-watchdog"));
    // The killed one was reaped, not left as a zombie of the program.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(first)));

    ::kill(static_cast<pid_t>(host.processId()), SIGKILL);
    QVERIFY(host.waitForFinished(5000));
    QVERIFY(endsWithin(ids.child, 5000));
    QVERIFY(endsWithin(ids.watchdog, 5000));
}

QTEST_GUILESS_MAIN(TestJobObject)
#include "tst_jobobject.moc"
