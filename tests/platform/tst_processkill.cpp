#include "platform/processkill.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProcessKill : public QObject {
    Q_OBJECT
private slots:
    void endsOnlyExactName();
    void forcesWhatIgnoresTerm();
    void scopeSparesWhatItDidNotStart();
    void endsOneProcessOnlyWhileItRunsThatProgram_data();
    void endsOneProcessOnlyWhileItRunsThatProgram();
    void endsNothingWithoutARunningProcess();
};

void TestProcessKill::endsOnlyExactName()
{
    // Two copies of sleep under different program names: only the exact name is ended.
    const QString dir = QDir::temp().filePath(QStringLiteral("vesk-kill-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    const QString target = dir + QStringLiteral("/vesk_target_prog");
    const QString other = dir + QStringLiteral("/vesk_target_prog2");
    QFile::remove(target);
    QFile::remove(other);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), target));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), other));
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeUser);
    QFile::setPermissions(other, QFile::permissions(other) | QFileDevice::ExeUser);

    QProcess a, b;
    a.start(target, {QStringLiteral("30")});
    b.start(other, {QStringLiteral("30")});
    QVERIFY(a.waitForStarted());
    QVERIFY(b.waitForStarted());

    QCOMPARE(platform::killProcessesByName(QStringLiteral("vesk_target_prog")), 1);
    QVERIFY(a.waitForFinished(5000));
    QCOMPARE(b.state(), QProcess::Running);
    QCOMPARE(platform::killProcessesByName(QStringLiteral("no_such_program_here")), 0);

    b.kill();
    b.waitForFinished();
    QDir(dir).removeRecursively();
}

void TestProcessKill::forcesWhatIgnoresTerm()
{
    QTemporaryDir dir;
    const QString stubborn = dir.filePath(QStringLiteral("vesk_stubborn_%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild"), stubborn));
    QProcess child;
    child.start(stubborn, {QStringLiteral("ignore-term")});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(5000));

    QCOMPARE(platform::killProcessesByName(QFileInfo(stubborn).fileName()), 1);
    QVERIFY(child.waitForFinished(5000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

void TestProcessKill::scopeSparesWhatItDidNotStart()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("vesk_detached_%1").arg(QCoreApplication::applicationPid());
    const QString program = dir.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeUser);
    // Detached: no longer a descendant of this test.
    qint64 pid = 0;
    QVERIFY(QProcess::startDetached(program, {QStringLiteral("30")}, QString(), &pid));
    QTRY_VERIFY(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));

    qputenv("VESKAI_KILL_WITHIN_PID", QByteArray::number(QCoreApplication::applicationPid()));
    const int ended = platform::killProcessesByName(name);
    qunsetenv("VESKAI_KILL_WITHIN_PID");
    QCOMPARE(ended, 0);
    QCOMPARE(platform::killProcessesByName(name), 1);
}

void TestProcessKill::endsOneProcessOnlyWhileItRunsThatProgram_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("ended");
    QTest::newRow("its program") << "VeskAI" << true;
    QTest::newRow("its program through a link") << "link" << true;
    QTest::newRow("a copy of it elsewhere") << "copy" << false;
    QTest::newRow("no such file") << "missing" << false;
}

void TestProcessKill::endsOneProcessOnlyWhileItRunsThatProgram()
{
    QFETCH(QString, named);
    QFETCH(bool, ended);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("VeskAI"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), dir.filePath(QStringLiteral("copy"))));
    QVERIFY(QFile::link(program, dir.filePath(QStringLiteral("link"))));
    QProcess process;
    process.start(program, {QStringLiteral("30")});
    QVERIFY(process.waitForStarted());

    QCOMPARE(platform::endProcessOfProgram(process.processId(), dir.filePath(named)), ended);
    QCOMPARE(process.waitForFinished(ended ? 5000 : 300), ended);
    if (ended) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    } else {
        process.kill();
        process.waitForFinished();
    }
}

void TestProcessKill::endsNothingWithoutARunningProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("/bin/true"));
    QVERIFY(gone.waitForStarted());
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());
    QVERIFY(!platform::endProcessOfProgram(pid, QStringLiteral("/bin/true")));
    QVERIFY(!platform::endProcessOfProgram(0, QStringLiteral("/bin/true")));
    QVERIFY(!platform::endProcessOfProgram(-1, QStringLiteral("/bin/true")));
    // Never this process, whatever it runs.
    QVERIFY(!platform::endProcessOfProgram(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath()));
}

QTEST_GUILESS_MAIN(TestProcessKill)
#include "tst_processkill.moc"
