#include "support/launcherinstall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LauncherInstall;

// The built launcher, copied into an install folder whose main program is a fake.
class TestLauncherProgram : public QObject {
    Q_OBJECT
private slots:
    void startsTheMainProgramAndEndsWithIt();
    void relaunchWaitsForTheGivenProcess_data();
    void relaunchWaitsForTheGivenProcess();
};

void TestLauncherProgram::startsTheMainProgramAndEndsWithIt()
{
    LauncherInstall install;
    QVERIFY(install.isValid());
    const QString launcherFile = install.addLauncher();
    QVERIFY(!launcherFile.isEmpty());
    // Started from elsewhere, as from a shortcut with another start folder.
    QTemporaryDir elsewhere;
    QProcess launcher;
    launcher.setWorkingDirectory(elsewhere.path());
    launcher.start(launcherFile, {});
    QVERIFY2(launcher.waitForStarted(), qPrintable(launcher.errorString()));
    const qint64 launcherPid = launcher.processId();

    // The fake main program records and ends at once: the launcher ends with it.
    QVERIFY(launcher.waitForFinished(15000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QVERIFY(install.mainProgramStarted());
    QCOMPARE(install.mainProgramRecord(),
             (QStringList{QDir(install.bin()).canonicalPath(), QString::number(launcherPid)}));
    QCOMPARE(install.mainProgramParent(), launcherPid);
}

void TestLauncherProgram::relaunchWaitsForTheGivenProcess_data()
{
    QTest::addColumn<QStringList>("arguments");  // %1 the previous instance's id
    QTest::newRow("switch first") << QStringList{"--relaunch", "--wait-pid=%1"};
    QTest::newRow("switch in capitals, last") << QStringList{"--wait-pid=%1", "--RELAUNCH"};
}

void TestLauncherProgram::relaunchWaitsForTheGivenProcess()
{
    QFETCH(QStringList, arguments);
    LauncherInstall install;
    const QString launcherFile = install.addLauncher();
    QVERIFY(!launcherFile.isEmpty());
    QProcess previous;
    previous.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(previous.waitForStarted());
    arguments.replaceInStrings(QStringLiteral("%1"), QString::number(previous.processId()));

    QProcess launcher;
    launcher.start(launcherFile, arguments);
    QVERIFY(launcher.waitForStarted());
    const qint64 launcherPid = launcher.processId();
    QTest::qWait(700);
    QVERIFY2(!install.mainProgramStarted(), "the main program waits for the previous instance");
    QCOMPARE(launcher.state(), QProcess::Running);

    QElapsedTimer sinceEnd;
    sinceEnd.start();
    previous.kill();
    QVERIFY(previous.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(install.mainProgramStarted(), 5000);
    QVERIFY2(sinceEnd.elapsed() >= 200, qPrintable(QString::number(sinceEnd.elapsed())));
    // The wait above may already have seen it end.
    QVERIFY(launcher.state() == QProcess::NotRunning || launcher.waitForFinished(5000));
    QCOMPARE(launcher.exitStatus(), QProcess::NormalExit);
    QCOMPARE(launcher.exitCode(), 0);
    QCOMPARE(install.mainProgramRecord().value(1), QString::number(launcherPid));
}

QTEST_GUILESS_MAIN(TestLauncherProgram)
#include "tst_launcherprogram.moc"
