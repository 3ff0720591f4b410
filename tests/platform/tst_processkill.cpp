#include "platform/processkill.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestProcessKill : public QObject {
    Q_OBJECT
private slots:
    void endsOnlyExactName();
    void forcesWhatIgnoresTerm();
    void scopeSparesWhatItDidNotStart();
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

QTEST_GUILESS_MAIN(TestProcessKill)
#include "tst_processkill.moc"
