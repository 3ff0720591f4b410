#include "platform/partialfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What an instance reported at the end of its start.
struct Started {
    int lock = -1;  // platform::SingleInstanceLock::State: 0 acquired, 1 held by another instance, 2 failed
    int removed = -1;
    QString temppath;
    QString job;
    QString partialExport;
};

}  // namespace

// Two real instances of the program's start, with one settings file and their own data folders:
// the second never clears the first one's running work (a transcription's job folder, a partial
// export), while what a killed instance left goes.
class TestInstances : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondInstanceLeavesTheFirstsWorkAlone();
    void instanceWithoutLockServiceCleansNothing();

private:
    Started start(QProcess &instance, const QString &data, bool job, bool developer = false, bool noLockService = false);
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::vector<std::unique_ptr<QProcess>> m_running;
};

void TestInstances::init()
{
    m_scratch = std::make_unique<QTemporaryDir>(qEnvironmentVariable("VESK_TEST_HOME") + QStringLiteral("/instancesXXXXXX"));
    QVERIFY(m_scratch->isValid());
}

void TestInstances::cleanup()
{
    for (const auto &instance : m_running) {
        instance->kill();
        instance->waitForFinished(5000);
    }
    m_running.clear();
}

Started TestInstances::start(QProcess &instance, const QString &data, bool job, bool developer, bool noLockService)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESKAI_APPDATA"), m_scratch->filePath(data));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_scratch->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), m_scratch->filePath(QStringLiteral("home")));
    if (developer)
        env.insert(QStringLiteral("KELB_ENV"), QStringLiteral("dev"));
    else
        env.remove(QStringLiteral("KELB_ENV"));
    if (noLockService)
        env.insert(QStringLiteral("VESK_TEST_NO_FLOCK"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("VESK_TEST_NO_FLOCK"));
    instance.setProcessEnvironment(env);
    instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_instancechild"),
                   job ? QStringList{QStringLiteral("job")} : QStringList{});
    Started started;
    if (!instance.waitForReadyRead(20000))
        return started;
    const QStringList fields = QString::fromUtf8(instance.readLine()).trimmed().split(QLatin1Char(' '));
    if (fields.size() < 2)
        return started;
    started.lock = fields.value(0).toInt();
    started.removed = fields.value(1, QStringLiteral("-1")).toInt();
    started.temppath = fields.value(2);
    const auto line = [&instance] {
        return instance.canReadLine() || instance.waitForReadyRead(20000) ? QString::fromUtf8(instance.readLine()).trimmed()
                                                                           : QString();
    };
    if (job && started.removed >= 0) {
        started.job = line();
        started.partialExport = line();
    }
    return started;
}

void TestInstances::secondInstanceLeavesTheFirstsWorkAlone()
{
    auto &first = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started running = start(first, QStringLiteral("a"), true);
    QCOMPARE(running.lock, 0);
    QVERIFY(!running.temppath.isEmpty());
    QVERIFY(QFileInfo(running.job + QStringLiteral("/audio_16k.wav")).isFile());
    QVERIFY(QFileInfo(running.partialExport).isFile());

    // Another data folder, the same settings: the same engine folder, and the first one's job stays.
    auto &second = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started beside = start(second, QStringLiteral("b"), false);
    QCOMPARE(beside.lock, 0);
    QCOMPARE(beside.temppath, running.temppath);
    QCOMPARE(beside.removed, 0);
    QVERIFY(QFileInfo(running.job + QStringLiteral("/audio_16k.wav")).isFile());
    QVERIFY(QFileInfo(running.partialExport).isFile());

    // The developer build on the first one's data folder is the same instance: refused, nothing cleared.
    auto &developer = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started refused = start(developer, QStringLiteral("a"), false, true);
    QCOMPARE(refused.lock, 1);
    QCOMPARE(refused.removed, -1);
    QVERIFY(QFileInfo(running.job + QStringLiteral("/audio_16k.wav")).isFile());
    cleanup();

    // Killed without a word, both: the next start clears the job folder and the partial export
    // the killed run left.
    auto &next = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started after = start(next, QStringLiteral("b"), false);
    QCOMPARE(after.lock, 0);
    QCOMPARE(after.removed, 2);
    QVERIFY(!QFileInfo::exists(running.job));
    QVERIFY(!QFileInfo::exists(running.partialExport));
}

// A file system without a lock service: the second instance on the same data folder cannot know the
// first one runs, so it goes on but clears nothing, not even in the data folder the lock would cover.
void TestInstances::instanceWithoutLockServiceCleansNothing()
{
    auto &first = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started running = start(first, QStringLiteral("a"), true);
    QCOMPARE(running.lock, 0);
    QFile download(partialfile::path_for(m_scratch->filePath(QStringLiteral("a/VeskAI/model.zip"))));
    QVERIFY(download.open(QIODevice::WriteOnly));
    download.close();

    auto &second = *m_running.emplace_back(std::make_unique<QProcess>());
    const Started unlocked = start(second, QStringLiteral("a"), false, false, true);
    QCOMPARE(unlocked.lock, 2);
    QCOMPARE(unlocked.removed, 0);
    QVERIFY(QFileInfo(download.fileName()).isFile());
    QVERIFY(QFileInfo(running.job + QStringLiteral("/audio_16k.wav")).isFile());
    QVERIFY(QFileInfo(running.partialExport).isFile());
}

QTEST_GUILESS_MAIN(TestInstances)
#include "tst_instances.moc"
