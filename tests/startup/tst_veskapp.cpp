#include "config/makeraddress.h"
#include "support/processtree.h"
#include "support/testsupport.h"
#include "utils/web/localserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

// The real program, started in the developer build.
class TestVeskApp : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceIsRefused();
    void unopenableDatabaseEndsTheStart();
    void dataFolderFailureReachesTheUser();
    void launcherEndsOnceTheWindowShows();
};

namespace {

QProcessEnvironment programEnvironment(const QString &appData)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELB_ENV"), QStringLiteral("dev"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VESKAI_APPDATA"), appData);
    // The program ends launchers and engine tasks by name: only those this test started.
    env.insert(QStringLiteral("VESKAI_KILL_WITHIN_PID"), QString::number(QCoreApplication::applicationPid()));
    // Nothing listens there: an error-log upload goes nowhere instead of to a service of someone else.
    env.insert(QStringLiteral("VESKAI_DEV_HOST"), QStringLiteral("http://127.0.0.1:%1").arg(localserver::find_free_port()));
    return env;
}

// How long a whole program may take to start, show its window or end on a loaded machine: a bound
// that ends a failed test, not a speed target.
constexpr int kProgramMs = 60000;

// The web-service stand-in on a free port, announced as "port=<n>".
int startWebService(QProcess &service)
{
    service.start(testsupport::binDir() + QStringLiteral("/vesk_webservice"), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!service.waitForStarted())
        return 0;
    while (service.state() == QProcess::Running && !service.canReadLine())
        service.waitForReadyRead(5000);
    const QByteArray line = service.readLine().trimmed();
    return line.mid(line.indexOf('=') + 1).toInt();
}

// Main programs that outlived their launcher and came to this test (a child subreaper): ended
// and reaped when the scope ends.
struct AdoptedPrograms {
    AdoptedPrograms() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptedPrograms()
    {
        for (const qint64 pid : find()) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            if (!testsupport::endsWithin(pid, 5000))
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    static QList<qint64> find()
    {
        const QString program = QFileInfo(testsupport::binDir() + QStringLiteral("/VeskApp")).canonicalFilePath();
        QList<qint64> found;
        for (const qint64 pid : testsupport::childrenOf(QCoreApplication::applicationPid())) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == program)
                found << pid;
        }
        return found;
    }
};

}  // namespace

void TestVeskApp::secondInstanceIsRefused()
{
    const QString appData = testsupport::testHome() + QStringLiteral("/running");
    const QString config = testsupport::testHome() + QStringLiteral("/running-config");
    QDir(config).removeRecursively();
    QProcessEnvironment env = programEnvironment(appData);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    const QString program = testsupport::binDir() + QStringLiteral("/VeskApp");

    QProcess service;
    const int port = startWebService(service);
    QVERIFY(port > 0);
    env.insert(QStringLiteral("VESKAI_DEV_HOST"), QStringLiteral("http://127.0.0.1:%1").arg(port));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    QByteArray firstOutput;
    // The window announces itself once shown.
    QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAll()).contains("启动到显示耗时："), kProgramMs);

    // The pages' database was created with its schema on the way.
    QVERIFY(QFileInfo(appData + QStringLiteral("/VeskAI/config/veskai.db")).size() > 0);
    // Every settings file of ours lies in our own folder.
    QCOMPARE(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"VeskAI"});
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/VeskAI/WindowSettings.json")));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished(kProgramMs));
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(err.contains(QStringLiteral("VeskAI: 程序已经在运行中，请勿重复操作！")), qPrintable(err));

    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(kProgramMs));
    service.kill();
    service.waitForFinished();
}

void TestVeskApp::unopenableDatabaseEndsTheStart()
{
    // A folder where the database file belongs: the database cannot open, so the start fails.
    const QString appData = testsupport::testHome() + QStringLiteral("/baddb");
    QVERIFY(QDir().mkpath(appData + QStringLiteral("/VeskAI/config/veskai.db")));
    QProcess app;
    app.setProcessEnvironment(programEnvironment(appData));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(testsupport::binDir() + QStringLiteral("/VeskApp"), {});
    QVERIFY(app.waitForFinished(kProgramMs));
    const QString out = QString::fromUtf8(app.readAll());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() != 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("数据库初始化失败")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("启动到显示耗时：")), qPrintable(out));
}

void TestVeskApp::dataFolderFailureReachesTheUser()
{
    // A file where the data folder belongs: the failure comes before the application object, and
    // still the user gets the text to copy and the web site.
    QTemporaryDir scratch;
    const QString blocker = scratch.filePath(QStringLiteral("appdata"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString opened = scratch.filePath(QStringLiteral("opened"));
    const QString opener = scratch.filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(opened) + "\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = programEnvironment(blocker);
    env.insert(QStringLiteral("PATH"), scratch.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(testsupport::binDir() + QStringLiteral("/VeskApp"), {});
    QVERIFY(app.waitForFinished(kProgramMs));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY(app.exitCode() != 0);
    QVERIFY2(err.contains(QStringLiteral("VeskAI: 运行出错，错误日志ID：")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("VeskAI: 本地错误日志ID:")), qPrintable(err));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(opened).size() > 0, kProgramMs);
    QFile record(opened);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(record.readAll()).trimmed(), makerWebSite());
}

void TestVeskApp::launcherEndsOnceTheWindowShows()
{
    // The built install layout: the launcher above the bin folder of the program.
    const QString appData = testsupport::testHome() + QStringLiteral("/through-launcher");
    QProcessEnvironment env = programEnvironment(appData);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), testsupport::testHome() + QStringLiteral("/through-launcher-config"));
    QProcess service;
    const int port = startWebService(service);
    QVERIFY(port > 0);
    env.insert(QStringLiteral("VESKAI_DEV_HOST"), QStringLiteral("http://127.0.0.1:%1").arg(port));

    AdoptedPrograms adopted;
    // The main program writes into the launcher's streams: a file, which outlives the launcher
    // (a pipe would close with it).
    QTemporaryDir scratch;
    const QString outputFile = scratch.filePath(QStringLiteral("output"));
    QProcess launcher;
    launcher.setProcessEnvironment(env);
    launcher.setStandardOutputFile(outputFile);
    launcher.setStandardErrorFile(outputFile, QIODevice::Append);
    launcher.start(testsupport::binDir() + QStringLiteral("/../VeskAI"), {});
    QVERIFY2(launcher.waitForStarted(), qPrintable(launcher.errorString()));
    const auto output = [&outputFile] {
        QFile file(outputFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(output().contains(QStringLiteral("启动到显示耗时：")), qPrintable(output()), kProgramMs);
    // The main program ended it once the window was up.
    QVERIFY(launcher.state() == QProcess::NotRunning || launcher.waitForFinished(kProgramMs));
    QCOMPARE(launcher.exitStatus(), QProcess::CrashExit);
    QVERIFY2(output().contains(QStringLiteral("关闭启动器")), qPrintable(output()));
    // The main program goes on without it.
    QTRY_COMPARE_WITH_TIMEOUT(AdoptedPrograms::find().size(), 1, kProgramMs);
    QVERIFY(testsupport::processRuns(AdoptedPrograms::find().first()));
    service.kill();
    service.waitForFinished();
}

QTEST_GUILESS_MAIN(TestVeskApp)
#include "tst_veskapp.moc"
