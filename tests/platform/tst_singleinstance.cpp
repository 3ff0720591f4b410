#include "platform/seam.h"
#include "platform/singleinstance.h"
#include "support/nolockservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using State = platform::SingleInstanceLock::State;

namespace {

QString testChild()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild");
}

const QString kPackaged = QStringLiteral("##||VESKAI_MAIN_MUTEX||##");
const QString kDeveloper = QStringLiteral("##||VESKAI_MAIN_MUTEX--DEBUG||##");

// Starts a child that takes the lock of `name` in `folder` with its own runtime folder, as a
// program started from another session would; gives the state it reports.
int startHolder(QProcess &holder, const QString &name, const QString &folder, const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    holder.setProcessEnvironment(env);
    holder.start(testChild(), {QStringLiteral("hold-lock"), name, folder});
    if (!holder.waitForReadyRead(5000))
        return -1;
    return holder.readLine().trimmed().toInt();
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void heldByAnotherProcess();
    void namesAreIndependent();
    void oneInstancePerDataFolderWhateverTheRuntimeFolder();
    void fileLeftByAKilledInstanceWhoseIdWasTakenByAnother();
    void noFolderNoLock();
    void noLockServiceIsNeitherTakenNorHeld();

private:
    std::unique_ptr<QTemporaryDir> m_scratch;
    QString m_data;
};

void TestSingleInstance::init()
{
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    m_data = m_scratch->filePath(QStringLiteral("VeskAI"));
    for (const QString &runtime : {QStringLiteral("run1"), QStringLiteral("run2")})
        QVERIFY(QDir().mkpath(m_scratch->filePath(runtime)));
}

void TestSingleInstance::heldByAnotherProcess()
{
    QProcess holder;
    QCOMPARE(startHolder(holder, kPackaged, m_data, m_scratch->filePath(QStringLiteral("run1"))), int(State::Acquired));
    {
        platform::SingleInstanceLock second(kPackaged, m_data);
        QCOMPARE(second.state(), State::AlreadyExists);
    }
    // Killed without any clean-up, as after a crash: the name is free again.
    holder.kill();
    QVERIFY(holder.waitForFinished(5000));
    platform::SingleInstanceLock next(kPackaged, m_data);
    QCOMPARE(next.state(), State::Acquired);
}

void TestSingleInstance::namesAreIndependent()
{
    platform::SingleInstanceLock packaged(kPackaged, m_data);
    platform::SingleInstanceLock developer(kDeveloper, m_data);
    QCOMPARE(packaged.state(), State::Acquired);
    QCOMPARE(developer.state(), State::Acquired);
    QCOMPARE(platform::SingleInstanceLock(kDeveloper, m_data).state(), State::AlreadyExists);
}

// Two programs with another runtime folder each but the same data would delete each other's
// open drafts: the second is refused. Another data folder is another instance.
void TestSingleInstance::oneInstancePerDataFolderWhateverTheRuntimeFolder()
{
    QProcess first;
    QProcess second;
    QProcess elsewhere;
    QCOMPARE(startHolder(first, kPackaged, m_data, m_scratch->filePath(QStringLiteral("run1"))), int(State::Acquired));
    QCOMPARE(startHolder(second, kPackaged, m_data, m_scratch->filePath(QStringLiteral("run2"))),
             int(State::AlreadyExists));
    QCOMPARE(startHolder(elsewhere, kPackaged, m_scratch->filePath(QStringLiteral("other/VeskAI")),
                         m_scratch->filePath(QStringLiteral("run2"))),
             int(State::Acquired));
    QVERIFY(QFileInfo::exists(QDir(m_data).filePath(kPackaged + QStringLiteral(".lock"))));
    QVERIFY(QDir(m_scratch->filePath(QStringLiteral("run1"))).isEmpty());
    for (QProcess *holder : {&first, &second, &elsewhere}) {
        holder->kill();
        QVERIFY(holder->waitForFinished(5000));
    }
}

// A killed instance left its lock file, and its process id now belongs to a running instance of
// the program for another data folder: that one holds no lock here, so the folder is free.
void TestSingleInstance::fileLeftByAKilledInstanceWhoseIdWasTakenByAnother()
{
    QProcess other;
    QCOMPARE(startHolder(other, kPackaged, m_scratch->filePath(QStringLiteral("other/VeskAI")),
                         m_scratch->filePath(QStringLiteral("run1"))),
             int(State::Acquired));
    QVERIFY(QDir().mkpath(m_data));
    QFile left(QDir(m_data).filePath(kPackaged + QStringLiteral(".lock")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(other.processId()) + "\nvesk_testchild\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    left.close();
    QProcess next;
    QCOMPARE(startHolder(next, kPackaged, m_data, m_scratch->filePath(QStringLiteral("run2"))), int(State::Acquired));
    // And the one that took it holds it: the folder is refused to a third.
    QCOMPARE(platform::SingleInstanceLock(kPackaged, m_data).state(), State::AlreadyExists);
    for (QProcess *holder : {&other, &next}) {
        holder->kill();
        QVERIFY(holder->waitForFinished(5000));
    }
}

void TestSingleInstance::noFolderNoLock()
{
    QCOMPARE(platform::SingleInstanceLock(kPackaged, QString()).state(), State::Failed);
}

// A file system without a lock service says nothing of other instances: neither ours nor another's.
void TestSingleInstance::noLockServiceIsNeitherTakenNorHeld()
{
    NoLockService noLockService;
    const ScopedSeam<platform::FileLockCall> lockless(noLockService);
    const platform::SingleInstanceLock lock(kPackaged, m_data);
    QCOMPARE(lock.state(), State::Failed);
    QVERIFY2(lock.failure().contains(QString::fromLocal8Bit(std::strerror(ENOLCK))), qPrintable(lock.failure()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
