#include "platform/processkill.h"

#include <QProcess>
#include <QtTest>

class TestProcessKill : public QObject {
    Q_OBJECT
private slots:
    void endsOnlyExactName();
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

QTEST_GUILESS_MAIN(TestProcessKill)
#include "tst_processkill.moc"
