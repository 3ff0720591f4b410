#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using State = platform::SingleInstanceLock::State;

namespace {

QString testChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild");
}

const QString kPackaged = QStringLiteral("##||VESKAI_MAIN_MUTEX||##");
const QString kDeveloper = QStringLiteral("##||VESKAI_MAIN_MUTEX--DEBUG||##");

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void heldByAnotherProcess();
    void namesAreIndependent();
};

void TestSingleInstance::heldByAnotherProcess()
{
    QProcess holder;
    holder.start(testChild(), {QStringLiteral("hold-lock"), kPackaged});
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readLine().trimmed().toInt(), int(State::Acquired));
    {
        platform::SingleInstanceLock second(kPackaged);
        QCOMPARE(second.state(), State::AlreadyExists);
    }
    // Killed without any clean-up, as after a crash: the name is free again.
    holder.kill();
    QVERIFY(holder.waitForFinished(5000));
    platform::SingleInstanceLock next(kPackaged);
    QCOMPARE(next.state(), State::Acquired);
}

void TestSingleInstance::namesAreIndependent()
{
    platform::SingleInstanceLock packaged(kPackaged);
    platform::SingleInstanceLock developer(kDeveloper);
    QCOMPARE(packaged.state(), State::Acquired);
    QCOMPARE(developer.state(), State::Acquired);
    QCOMPARE(platform::SingleInstanceLock(kDeveloper).state(), State::AlreadyExists);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
