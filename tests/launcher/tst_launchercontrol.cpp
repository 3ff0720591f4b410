/*
 * Runs LauncherControl inside the test process on a LauncherInstall folder and checks its exit
 * codes, its error texts and whether the main program started. Run swaps the error box for a
 * recording hook and starts the control on construction; OldInstance provides a live process whose
 * id is passed as --wait-pid. The current folder belongs to the whole process and a launch changes
 * it, so it is saved before each test and restored after.
 */
#include "launcher/launchercontrol.h"
#include "launcher/transparentwindow.h"
#include "support/launcherinstall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <memory>

using testsupport::LauncherInstall;

namespace {

// One launcher run in this process, with the failure box replaced.
struct Run {
    QStringList errors;
    bool splashShownAtError = false;
    std::unique_ptr<LauncherControl> control;
    std::unique_ptr<QSignalSpy> finished;

    Run(const QStringList &arguments, const QString &folder, int waitLimitMs = 30000)
    {
        LauncherHooks hooks;
        // The hook keeps the address of this Run, so the object must stay where it was built. It
        // also uses control, which is therefore assigned before start() is called.
        hooks.showError = [this](const QString &text) {
            errors << text;
            splashShownAtError = control->splash()->isVisible();
        };
        hooks.oldInstanceWaitLimitMs = waitLimitMs;
        control = std::make_unique<LauncherControl>(launcheroptions::parse(arguments), folder, hooks);
        // Attached before start(), so a finish emitted during that call is recorded as well.
        finished = std::make_unique<QSignalSpy>(control.get(), &LauncherControl::finished);
        control->start();
    }
    // Gives one code per finished signal, so comparing with {0} proves both the code and that the
    // signal came exactly once.
    QList<int> exitCodes() const
    {
        QList<int> codes;
        for (const QList<QVariant> &call : *finished)
            codes << call.first().toInt();
        return codes;
    }
};

// A previous instance that does not end by itself.
struct OldInstance {
    QProcess process;
    // start() returns before the process is up, so tests call waitForStarted() before they ask for
    // its id. Thirty seconds outlasts the time limits used in the tests.
    OldInstance() { process.start(QStringLiteral("sleep"), {QStringLiteral("30")}); }
    ~OldInstance()
    {
        // Killed and then waited for, so that the QProcess is not destroyed while its child still
        // runs.
        process.kill();
        process.waitForFinished();
    }
    QString waitOption() const { return QStringLiteral("--wait-pid=%1").arg(process.processId()); }
};

}  // namespace

class TestLauncherControl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failuresAreToldAndStartNothing_data();
    void failuresAreToldAndStartNothing();
    void previousInstanceThatHangsDoesNotBlockTheStart();
    void closeRequestDuringTheWaitEndsWithoutStarting();
    void endedPreviousInstanceIsNotWaitedForButPaused();
    void startsWithoutSplashImage();

private:
    QString m_folder;
};

void TestLauncherControl::init()
{
    m_folder = QDir::currentPath();
}

void TestLauncherControl::cleanup()
{
    // The launcher changes the current folder on its way to the main program.
    QDir::setCurrent(m_folder);
}

// Each row names a way to break the install and the full text expected. The two folder errors end
// in an errno value: ENOENT when bin is missing, ENOTDIR when a plain file has its name.
void TestLauncherControl::failuresAreToldAndStartNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");  // <bin> stands for the bin folder's full path
    const QString cannotEnter = QStringLiteral("无法切换目录到:\n<bin>\n错误代码: ");
    const QString notFound = QStringLiteral("在运行目录中找不到VeskApp.exe，请检查是否被杀毒误报拦截。");
    const QString cannotStart = QStringLiteral("启动 VeskApp.exe 失败。");
    QTest::newRow("no bin folder") << "no bin" << cannotEnter + QString::number(ENOENT);
    QTest::newRow("bin is a file") << "bin file" << cannotEnter + QString::number(ENOTDIR);
    QTest::newRow("main program missing") << "no program" << notFound;
    QTest::newRow("main program is a folder") << "program folder" << cannotStart;
    QTest::newRow("main program cannot run") << "not executable" << cannotStart;
}

void TestLauncherControl::failuresAreToldAndStartNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    LauncherInstall install;
    QVERIFY(install.isValid());
    const QString program = install.mainProgram();
    if (fault == QLatin1String("no bin") || fault == QLatin1String("bin file")) {
        // Both faults start by removing the folder; "bin file" then creates an empty file at the
        // same path.
        QVERIFY(QDir(install.bin()).removeRecursively());
        if (fault == QLatin1String("bin file")) {
            QFile file(install.bin());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    } else if (fault == QLatin1String("no program")) {
        QVERIFY(QFile::remove(program));
    } else if (fault == QLatin1String("program folder")) {
        // A folder with the program's name exists but cannot be run, so the start error is
        // expected and not the one for a missing program.
        QVERIFY(QFile::remove(program));
        QVERIFY(QDir().mkpath(program));
    } else if (fault == QLatin1String("not executable")) {
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    }

    Run run({}, install.folder());
    QTRY_COMPARE(run.exitCodes(), QList<int>{LauncherControl::kStartFailedExitCode});
    // The placeholder is filled in here because the install path is known only at run time.
    // Comparing whole lists also proves that exactly one error was told.
    QCOMPARE(run.errors, QStringList{QString(message).replace(QStringLiteral("<bin>"), install.bin())});
    QVERIFY2(!run.splashShownAtError, "the splash goes before the failure box");
    QVERIFY(!install.mainProgramStarted());
}

void TestLauncherControl::previousInstanceThatHangsDoesNotBlockTheStart()
{
    LauncherInstall install;
    OldInstance old;
    QVERIFY(old.process.waitForStarted());
    // The limit is cut to 300 ms while the old process sleeps for 30 s. It is still running once
    // the main program has started, so the limit ended the wait and not its exit.
    Run run({QStringLiteral("--relaunch"), old.waitOption()}, install.folder(), 300);
    QTRY_VERIFY_WITH_TIMEOUT(install.mainProgramStarted(), 5000);
    QCOMPARE(old.process.state(), QProcess::Running);
    // The main program (which records and ends) ends the launcher with it.
    QTRY_COMPARE_WITH_TIMEOUT(run.exitCodes(), QList<int>{0}, 5000);
    QVERIFY(run.errors.isEmpty());
}

void TestLauncherControl::closeRequestDuringTheWaitEndsWithoutStarting()
{
    LauncherInstall install;
    OldInstance old;
    QVERIFY(old.process.waitForStarted());
    Run run({QStringLiteral("--relaunch"), old.waitOption()}, install.folder());
    // The wait does not block the event loop: the splash is up and takes requests.
    QVERIFY(QTest::qWaitForWindowExposed(run.control->splash()));
    QTest::qWait(200);
    QVERIFY(run.finished->isEmpty());
    QVERIFY(run.control->splash()->close());
    QCOMPARE(run.exitCodes(), QList<int>{0});

    // The old process ending now would normally let the start go ahead. After the close request it
    // must not, and the 500 ms give a late start time to show up.
    old.process.kill();
    QVERIFY(old.process.waitForFinished());
    QTest::qWait(500);
    QVERIFY(!install.mainProgramStarted());
    QCOMPARE(run.exitCodes(), QList<int>{0});
}

void TestLauncherControl::endedPreviousInstanceIsNotWaitedForButPaused()
{
    LauncherInstall install;
    QProcess gone;
    gone.start(QStringLiteral("true"));
    QVERIFY(gone.waitForStarted());
    // Read while the process object still has it: processId() returns 0 once the process has
    // finished.
    const qint64 pid = gone.processId();
    QVERIFY(gone.waitForFinished());

    QElapsedTimer sinceStart;
    sinceStart.start();
    Run run({QStringLiteral("--relaunch"), QStringLiteral("--wait-pid=%1").arg(pid)}, install.folder());
    QTRY_VERIFY_WITH_TIMEOUT(install.mainProgramStarted(), 5000);
    // Even with nothing to wait for, a relaunch pauses for at least 200 ms before the main program
    // starts.
    QVERIFY2(sinceStart.elapsed() >= 200, qPrintable(QString::number(sinceStart.elapsed())));
    QTRY_COMPARE_WITH_TIMEOUT(run.exitCodes(), QList<int>{0}, 5000);
}

void TestLauncherControl::startsWithoutSplashImage()
{
    LauncherInstall install(LauncherInstall::Splash::None);
    Run run({}, install.folder());
    // With no image the splash stays hidden, and the launch still goes through without an error.
    QVERIFY(!run.control->splash()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(install.mainProgramStarted(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(run.exitCodes(), QList<int>{0}, 5000);
    QVERIFY(run.errors.isEmpty());
}

QTEST_MAIN(TestLauncherControl)
#include "tst_launchercontrol.moc"
