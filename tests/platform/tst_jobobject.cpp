#include "config/jobrunner.h"
#include "support/processtree.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <csignal>

using testsupport::endsWithin;
using testsupport::testChild;

class TestJobObject : public QObject {
    Q_OBJECT
private slots:
    void childEndsWithProgram_data();
    void childEndsWithProgram();
    void registerWithoutProcessDoesNothing();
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
    host.start(testChild(), {QStringLiteral("job"), how});
    QVERIFY2(host.waitForStarted(), qPrintable(host.errorString()));
    QVERIFY(host.waitForReadyRead(5000));
    bool ok = false;
    const qint64 sleeper = host.readLine().trimmed().toLongLong(&ok);
    QVERIFY(ok && sleeper > 0);
    if (signalFromOutside)
        ::kill(static_cast<pid_t>(host.processId()), signalFromOutside);
    QVERIFY(host.waitForFinished(5000));

    const bool ended = endsWithin(sleeper, childEnds ? 3000 : 300);
    if (!ended)
        ::kill(static_cast<pid_t>(sleeper), SIGKILL);
    QCOMPARE(ended, childEnds);
}

void TestJobObject::registerWithoutProcessDoesNothing()
{
    global_job_manager.registerProcess(nullptr);
    QProcess notStarted;
    global_job_manager.registerProcess(&notStarted);
    global_job_manager.prepare(nullptr);
    QVERIFY(global_job_manager.isActive());
}

QTEST_GUILESS_MAIN(TestJobObject)
#include "tst_jobobject.moc"
