/*
 * Drives StartupSequence through its two stages, beforeApplication() and then
 * buildUserInterface(), and checks what it asks of the outside world. A Recorder supplies the
 * hooks: they note the calls and return answers the test has chosen, so no real message box,
 * browser or process exit is involved. An empty result from a stage means the start goes on, and a
 * number is the exit code it ends with. The sequences share appglobal, the environment and the
 * data folder's lock, so init() resets the first two and a sequence that should hold the lock has
 * to stay in scope.
 */
#include "config/appglobal.h"
#include "config/makeraddress.h"
#include "config/gui/startup.h"
#include "platform/seam.h"
#include "platform/shellreveal.h"
#include "support/nolockservice.h"
#include "utils/settings/regsettings.h"
#include "views/home/programhooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <stdexcept>
#include <unistd.h>

using State = platform::SingleInstanceLock::State;

namespace {

const QString kSecondInstance = QStringLiteral("程序已经在运行中，请勿重复操作！");

// Puts back values that differ from what a start writes, so a test can tell that the start wrote
// them: version "1.0" becomes "1.2.13" and vercode 10 becomes 1213. A test that runs two starts
// with different modes calls this between them as well.
void resetAppGlobal()
{
    appglobal.app_is_exe = true;
    appglobal.launcherPID = 0;
    appglobal.host = QStringLiteral("http://127.0.0.1:51030");
    appglobal.version = QStringLiteral("1.0");
    appglobal.vercode = 10;
    appglobal.APPDATA.clear();
    appglobal.token.clear();
    appglobal.UiReady = false;
}

// Records what the start-up asks of the outside world.
struct Recorder {
    // Names of the hook calls in the order they came, which lets a test check both the sequence
    // and where a failing start stopped.
    QStringList steps;
    QStringList console;
    QList<QStringList> messages;  // {message, title}
    QList<QStringList> starts;    // {program, working folder, arguments...}
    int launcherEnds = 0;
    QStringList logs;
    int silenced = 0;
    int openedUrl = 0;
    QList<int> exits;
    // The answer of the startDetached hook; false plays a launcher that exists but cannot be
    // started.
    bool launcherStarts = true;
    // What the writeLog hook returns. Reset to empty it plays a log that could not be written, and
    // the message then carries no log ID.
    std::optional<FailureLog> logResult = FailureLog{QStringLiteral("L123"), QStringLiteral("ENC")};
    std::optional<QString> deviceFailure;
    std::optional<QString> upkeepMessage;
    // Replaceable, so a test can throw from the place where the main window would be built.
    std::function<std::unique_ptr<QWidget>()> window = [] { return std::make_unique<QWidget>(); };

    // The lambdas hold a pointer to this Recorder, so it has to outlive the sequence that uses the
    // hooks. The tests declare the Recorder first, and so it is destroyed last.
    StartupHooks hooks(const QString &launcherFolder)
    {
        StartupHooks h;
        h.console = [this](const QString &line) { console.append(line); };
        h.showMessage = [this](const QString &m, const QString &t) { messages.append({m, t}); };
        h.startDetached = [this](const QString &program, const QStringList &args, const QString &folder) {
            starts.append(QStringList{program, folder} + args);
            return launcherStarts;
        };
        h.endLauncher = [this] { ++launcherEnds; };
        h.silenceConsole = [this] { ++silenced; };
        h.settingsUpkeep = [this] {
            steps.append(QStringLiteral("upkeep"));
            return upkeepMessage;
        };
        h.prepareDeviceIdentity = [this] {
            steps.append(QStringLiteral("device"));
            return deviceFailure;
        };
        // Notes the key and ignores the default; the fixed answer "tok" is what a test later finds
        // in appglobal.token.
        h.readSettingText = [this](const QString &key, const QString &) {
            steps.append(QStringLiteral("setting:") + key);
            return QStringLiteral("tok");
        };
        h.buildMainWindow = [this](bool mayCleanLeftovers) {
            // The flag is folded into the step's name, so one comparison of steps also shows
            // whether the window was allowed to clean up.
            steps.append(mayCleanLeftovers ? QStringLiteral("window") : QStringLiteral("window, no clean-up"));
            return window();
        };
        h.launcher = QDir(launcherFolder).filePath(QStringLiteral("VeskAI"));
        h.failure.writeLog = [this](const QString &text) {
            logs.append(text);
            return logResult;
        };
        h.failure.openUrl = [this] { ++openedUrl; };
        h.failure.copy = [](const QString &, const QString &) {};
        h.failure.killServiceTasks = [] {};
        // Only records the code, where a real exit would not return. The sequence therefore runs
        // on after it, and the tests can check the value the stage returns too.
        h.failure.exitProcess = [this](int code) { exits.append(code); };
        return h;
    }
};

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void packagedWithoutLauncherIdRelaunches_data();
    void packagedWithoutLauncherIdRelaunches();
    void relaunchWithoutLauncherFails_data();
    void relaunchWithoutLauncherFails();
    void developerBuildNeverRelaunches_data();
    void developerBuildNeverRelaunches();
    void packagedWithLauncherIdGoesOn();
    void secondInstanceIsRefused();
    void developerBesidePackagedIsRefused();
    void lockWithoutLockServiceIsToldAndStartGoesOn();
    void mainWindowFailure_data();
    void mainWindowFailure();
    void dataFolderFailureReachesHook();
    void defaultRelaunchStartsTheLauncherProgram();
    void developerAddressCanBeSetForTests();
    void deviceRecordFailureEndsTheStart();
    void damagedSettingsAreToldOnceAndStartGoesOn();
    void windowFailureOpensTheWebSite();
    void fileSizeSignalIsIgnored();

private:
    // Shared by all tests of this object, which is why init() removes the launcher file an earlier
    // test may have left.
    QTemporaryDir m_launcherFolder;
};

// Starts from the packaged mode with no launcher file. Tests that need developer mode set KELB_ENV
// themselves, and those that need a launcher create it.
void TestStartup::init()
{
    resetAppGlobal();
    qunsetenv("KELB_ENV");
    QFile::remove(m_launcherFolder.filePath(QStringLiteral("VeskAI")));
}

// A failed check returns from the test at once, so these variables are cleared here, where they go
// even after a failure.
void TestStartup::cleanup()
{
    qunsetenv("KELB_ENV");
    qunsetenv("VESKAI_DEV_HOST");
}

void TestStartup::packagedWithoutLauncherIdRelaunches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("silenced");
    QTest::newRow("no argument") << QStringList{"VeskApp"} << 0;
    QTest::newRow("not a number") << QStringList{"VeskApp", "abc"} << 0;
    // "0" is a number, so the console is silenced before the id is found to be no launcher; a
    // missing or unreadable argument leaves the console alone.
    QTest::newRow("zero") << QStringList{"VeskApp", "0"} << 1;
}

void TestStartup::packagedWithoutLauncherIdRelaunches()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, silenced);
    QFile launcher(m_launcherFolder.filePath(QStringLiteral("VeskAI")));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();

    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    // Exit code 0: handing over to the launcher counts as a normal end of this process.
    QCOMPARE(startup.beforeApplication(arguments), std::optional<int>(0));

    const QString folder = m_launcherFolder.path();
    QCOMPARE(rec.starts.size(), 1);
    // The launcher gets the id of the process that is about to end, and starts in its own folder
    // rather than in the current one.
    QCOMPARE(rec.starts.first(), (QStringList{launcher.fileName(), folder, QStringLiteral("--relaunch"),
                                              QStringLiteral("--wait-pid=%1").arg(::getpid())}));
    QCOMPARE(rec.silenced, silenced);
    QVERIFY(rec.messages.isEmpty());
    QCOMPARE(rec.console.last(), QStringLiteral("环境异常 没有启动器 error -10003"));
    QCOMPARE(appglobal.launcherPID, 0);
    // Nothing past the relaunch ran.
    QCOMPARE(startup.lockState(), State::Failed);
    QVERIFY(appglobal.APPDATA.isEmpty());
    QVERIFY(rec.steps.isEmpty());
}

void TestStartup::relaunchWithoutLauncherFails_data()
{
    QTest::addColumn<bool>("launcherFile");
    QTest::addColumn<int>("starts");
    // A missing launcher file is noticed before the startDetached hook is called, hence 0 starts;
    // with the file in place the hook is called once and answers false.
    QTest::newRow("no launcher file") << false << 0;
    QTest::newRow("launcher does not start") << true << 1;
}

void TestStartup::relaunchWithoutLauncherFails()
{
    QFETCH(bool, launcherFile);
    QFETCH(int, starts);
    if (launcherFile) {
        QFile launcher(m_launcherFolder.filePath(QStringLiteral("VeskAI")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
    }
    Recorder rec;
    rec.launcherStarts = false;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    const std::optional<int> code = startup.beforeApplication({QStringLiteral("VeskApp")});
    QVERIFY(code.has_value());
    // Unlike a successful relaunch, which ends with 0, a failed one has to be visible in the exit
    // code.
    QVERIFY(*code != 0);
    QCOMPARE(rec.starts.size(), starts);
    QVERIFY(rec.messages.isEmpty());
}

void TestStartup::developerBuildNeverRelaunches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{"VeskApp"};
    QTest::newRow("launcher id") << QStringList{"VeskApp", "123"};
    QTest::newRow("zero") << QStringList{"VeskApp", "0"};
}

void TestStartup::developerBuildNeverRelaunches()
{
    QFETCH(QStringList, arguments);
    qputenv("KELB_ENV", "dev");
    QFile launcher(m_launcherFolder.filePath(QStringLiteral("VeskAI")));
    // The launcher exists here, so an empty list of starts means the start chose not to relaunch
    // and did not merely fail to find it.
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();

    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(startup.beforeApplication(arguments), std::nullopt);
    QVERIFY(rec.starts.isEmpty());
    QCOMPARE(rec.silenced, 0);
    QVERIFY(!appglobal.app_is_exe);
    // The id is ignored in developer mode: even the row with "123" leaves launcherPID at 0.
    QCOMPARE(appglobal.launcherPID, 0);
    QCOMPARE(appglobal.host, QStringLiteral("http://127.0.0.1:51030"));
    QCOMPARE(startup.mutexName(), QStringLiteral("##||VESKAI_MAIN_MUTEX||##"));
    QCOMPARE(startup.lockState(), State::Acquired);
}

void TestStartup::packagedWithLauncherIdGoesOn()
{
    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    // The spaces around the number are deliberate: " 4321 " still has to be read as 4321.
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral(" 4321 ")}), std::nullopt);
    QCOMPARE(appglobal.launcherPID, 4321);
    QCOMPARE(rec.silenced, 1);
    QVERIFY(rec.starts.isEmpty());
    QCOMPARE(appglobal.host, makerServiceHost());
    QCOMPARE(startup.mutexName(), QStringLiteral("##||VESKAI_MAIN_MUTEX||##"));
    // The start replaces the "1.0" and 10 that resetAppGlobal() had set.
    QCOMPARE(appglobal.version, QStringLiteral("1.2.13"));
    QCOMPARE(appglobal.vercode, 1213);
    QCOMPARE(qgetenv("NO_PROXY"), QByteArray("*"));
    QCOMPARE(appglobal.APPDATA, QDir(qEnvironmentVariable("VESKAI_APPDATA")).filePath(QStringLiteral("VeskAI")));
    QVERIFY(QFileInfo(appglobal.APPDATA).isDir());
    QCOMPARE(startup.lockState(), State::Acquired);

    QCOMPARE(startup.buildUserInterface(), std::nullopt);
    // Settings upkeep, device identity, then the stored token, then the window.
    QCOMPARE(rec.steps, (QStringList{"upkeep", "device", "setting:token", "window"}));
    QCOMPARE(appglobal.token, QStringLiteral("tok"));
    QVERIFY(startup.mainWindow());
    QCOMPARE(rec.launcherEnds, 0);
}

void TestStartup::secondInstanceIsRefused()
{
    Recorder first;
    // Has to stay in scope to the end of the test, because this sequence holds the lock the second
    // one runs into. Two sequences in one process stand in for two instances.
    StartupSequence running(first.hooks(m_launcherFolder.path()));
    QCOMPARE(running.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("77")}), std::nullopt);

    Recorder rec;
    StartupSequence second(rec.hooks(m_launcherFolder.path()));
    // The first stage does not end the start even though the lock is taken; it only keeps the
    // state. The refusal comes from buildUserInterface(), with a message, an end to the launcher
    // and exit code 0.
    QCOMPARE(second.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("78")}), std::nullopt);
    QCOMPARE(second.lockState(), State::AlreadyExists);
    QCOMPARE(second.buildUserInterface(), std::optional<int>(0));
    QCOMPARE(rec.launcherEnds, 1);
    QCOMPARE(rec.messages, (QList<QStringList>{{kSecondInstance, QStringLiteral("VeskAI")}}));
    QVERIFY(rec.console.contains(kSecondInstance + QStringLiteral(" error -1000")));
    QVERIFY(!rec.steps.contains(QStringLiteral("window")));
    QVERIFY(!second.mainWindow());
}

void TestStartup::lockWithoutLockServiceIsToldAndStartGoesOn()
{
    NoLockService noLockService;
    // Stands in for the real lock call while in scope, so it is set up before the sequence tries
    // to lock.
    const ScopedSeam<platform::FileLockCall> lockless(noLockService);
    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("77")}), std::nullopt);
    QCOMPARE(startup.lockState(), State::Failed);
    // Without the lock nobody knows whether another instance is working in the data folder, so
    // clearing leftovers could delete its files. The start goes on, but the window is built with
    // the clean-up switched off, as the last step below shows.
    QVERIFY(!startup.mayCleanLeftovers());
    QVERIFY(rec.console.last().startsWith(QStringLiteral("single-instance lock unavailable: cannot lock ")));

    QCOMPARE(startup.buildUserInterface(), std::nullopt);
    QCOMPARE(rec.messages.size(), 1);
    QVERIFY(rec.messages.first().first().startsWith(QStringLiteral("无法确认是否已有另一个 VeskAI 在使用数据文件夹")));
    QCOMPARE(rec.messages.first().last(), QStringLiteral("VeskAI"));
    // A lock that cannot be had is told to the user but is not treated as a failure: no log, no
    // web page, and the launcher is left running.
    QVERIFY(rec.logs.isEmpty());
    QCOMPARE(rec.openedUrl, 0);
    QCOMPARE(rec.launcherEnds, 0);
    QCOMPARE(rec.steps.last(), QStringLiteral("window, no clean-up"));
    QVERIFY(startup.mainWindow());
}

void TestStartup::developerBesidePackagedIsRefused()
{
    Recorder packagedRec;
    StartupSequence packaged(packagedRec.hooks(m_launcherFolder.path()));
    QCOMPARE(packaged.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("77")}), std::nullopt);
    // The first start changed appglobal, which both sequences share, so it is reset before the
    // second. The first sequence itself stays alive and keeps the lock.
    resetAppGlobal();
    qputenv("KELB_ENV", "dev");
    Recorder rec;
    StartupSequence developer(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(developer.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    // One data folder, one instance, whichever mode: each would clear the other's work at start.
    QCOMPARE(developer.lockState(), State::AlreadyExists);
    QCOMPARE(developer.buildUserInterface(), std::optional<int>(0));
    QCOMPARE(rec.messages, (QList<QStringList>{{kSecondInstance, QStringLiteral("VeskAI")}}));
    QVERIFY(!rec.steps.contains(QStringLiteral("window")));
}

void TestStartup::mainWindowFailure_data()
{
    QTest::addColumn<bool>("logWritten");
    QTest::addColumn<QString>("message");
    // "L123" is the ID from the Recorder's default logResult. Without a log the whole second line
    // of the message is left out, not shown with an empty ID.
    QTest::newRow("log written") << true << QStringLiteral("软件运行出错，请下载最新版或联系客服。\nDevice Log ID：L123");
    QTest::newRow("no log") << false << QStringLiteral("软件运行出错，请下载最新版或联系客服。");
}

void TestStartup::mainWindowFailure()
{
    QFETCH(bool, logWritten);
    QFETCH(QString, message);
    qputenv("KELB_ENV", "dev");
    Recorder rec;
    if (!logWritten)
        rec.logResult.reset();
    // The exception has to be caught inside buildUserInterface() and turned into a log, a message
    // and a non-zero code, without reaching the caller.
    rec.window = []() -> std::unique_ptr<QWidget> { throw std::runtime_error("window broke"); };
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    const std::optional<int> code = startup.buildUserInterface();
    QVERIFY(code.has_value() && *code != 0);
    QCOMPARE(rec.logs.size(), 1);
    // These three checks fix the layout of the log text: it opens with the place of the error,
    // then the message, and closes with the exception's text.
    QVERIFY(rec.logs.first().startsWith(QStringLiteral("错误位置: ")));
    QVERIFY(rec.logs.first().contains(QStringLiteral("\n错误信息: window broke \n")));
    QVERIFY(rec.logs.first().endsWith(QStringLiteral(" \nException:window broke")));
    QCOMPARE(rec.messages, (QList<QStringList>{{message, QStringLiteral("VeskAI - 官网：") + makerWebSite()}}));
    QCOMPARE(rec.openedUrl, 1);
    QVERIFY(rec.console.contains(QStringLiteral("全局出错：window broke")));
}

void TestStartup::dataFolderFailureReachesHook()
{
    qputenv("KELB_ENV", "dev");
    QTemporaryDir scratch;
    // A regular file stands where the parent of the data folder should be, so creating a folder
    // below it has to fail, even for a user with full rights.
    const QString blocker = scratch.filePath(QStringLiteral("file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray saved = qgetenv("VESKAI_APPDATA");
    qputenv("VESKAI_APPDATA", blocker.toUtf8());

    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    const std::optional<int> code = startup.beforeApplication({QStringLiteral("VeskApp")});
    // Restored before the checks, since a failed check would return and leave the later tests with
    // the unusable folder.
    qputenv("VESKAI_APPDATA", saved);
    QVERIFY(code.has_value() && *code != 0);
    // The failure goes through the exit hook with kFailureExitCode. Because the recorded hook
    // returns, the stage also has to hand back a non-zero code, and it must not go on to take the
    // lock.
    QCOMPARE(rec.exits, QList<int>{kFailureExitCode});
    QCOMPARE(rec.logs.size(), 1);
    QCOMPARE(rec.messages.size(), 1);
    QVERIFY(rec.messages.first().first().startsWith(QStringLiteral("运行出错，错误日志ID：L123")));
    QCOMPARE(startup.lockState(), State::Failed);
}

void TestStartup::defaultRelaunchStartsTheLauncherProgram()
{
    // The fake launcher records its working folder and arguments.
    const QString launcher = m_launcherFolder.filePath(QStringLiteral("VeskAI"));
    // QFile::copy() does not overwrite an existing file, so this relies on init() having removed
    // the launcher. The copy keeps the permissions, so it can be run.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/vesk_testchild"), launcher));
    const QString out = m_launcherFolder.filePath(QStringLiteral("launcher.out"));
    qputenv("VESK_FAKE_LAUNCHER_OUT", out.toUtf8());

    Recorder rec;
    StartupHooks hooks = rec.hooks(m_launcherFolder.path());
    // With no hook given the sequence has to use its own way of starting a program, which is what
    // this test is about.
    hooks.startDetached = nullptr;
    StartupSequence startup(std::move(hooks));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::optional<int>(0));
    // The launcher runs detached and nothing reports its end, so the test waits up to five seconds
    // for its output file to have content.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out).size() > 0, 5000);
    QFile recorded(out);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'));
    // A process sees its working folder with symbolic links resolved, so the expected path is
    // resolved too.
    QCOMPARE(lines, (QStringList{QDir(m_launcherFolder.path()).canonicalPath(), QStringLiteral("--relaunch"),
                                 QStringLiteral("--wait-pid=%1").arg(::getpid())}));
}

void TestStartup::developerAddressCanBeSetForTests()
{
    qputenv("VESKAI_DEV_HOST", "http://127.0.0.1:4567");
    qputenv("VESKAI_DEV_HUB", "http://127.0.0.1:4568");
    qputenv("KELB_ENV", "dev");
    Recorder developerRec;
    StartupSequence developer(developerRec.hooks(m_launcherFolder.path()));
    QCOMPARE(developer.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    QCOMPARE(appglobal.host, QStringLiteral("http://127.0.0.1:4567"));
    QCOMPARE(appglobal.hubhost, QStringLiteral("http://127.0.0.1:4568"));

    // The packaged build always asks the maker's service.
    resetAppGlobal();
    // The two address variables are still set at this point. Only the mode changes, so the
    // packaged start is shown to ignore them.
    qunsetenv("KELB_ENV");
    Recorder packagedRec;
    StartupSequence packaged(packagedRec.hooks(m_launcherFolder.path()));
    QCOMPARE(packaged.beforeApplication({QStringLiteral("VeskApp"), QStringLiteral("77")}), std::nullopt);
    qunsetenv("VESKAI_DEV_HOST");
    qunsetenv("VESKAI_DEV_HUB");
    QCOMPARE(appglobal.host, makerServiceHost());
    QCOMPARE(appglobal.hubhost, modelHubHost());
}

void TestStartup::deviceRecordFailureEndsTheStart()
{
    qputenv("KELB_ENV", "dev");
    Recorder rec;
    rec.deviceFailure = QStringLiteral("the device record cannot be built: no volume");
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    // Told before anything of the user interface: no token read, no window.
    const std::optional<int> code = startup.buildUserInterface();
    QVERIFY(code.has_value() && *code != 0);
    // The list ends at "device": a failed device record stops the start before the token is read
    // and before a window is built.
    QCOMPARE(rec.steps, (QStringList{"upkeep", "device"}));
    QCOMPARE(rec.exits, QList<int>{kFailureExitCode});
    QCOMPARE(rec.logs.size(), 1);
    QVERIFY2(rec.logs.first().contains(*rec.deviceFailure), qPrintable(rec.logs.first()));
    QCOMPARE(rec.messages.size(), 1);
    QVERIFY(rec.messages.first().first().startsWith(QStringLiteral("运行出错，错误日志ID：L123")));
}

void TestStartup::damagedSettingsAreToldOnceAndStartGoesOn()
{
    qputenv("KELB_ENV", "dev");
    const QString file = RegWindowSettings.storeFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An object that is cut off in the middle, as a write that was interrupted would leave it, so
    // it cannot be parsed.
    damaged.write("{ cut sho");
    damaged.close();

    // The first pass meets the damaged store and tells the user once, naming the file. The second
    // starts on the store the first pass left and has to stay silent.
    for (int start = 0; start < 2; ++start) {
        Recorder rec;
        StartupHooks hooks = rec.hooks(m_launcherFolder.path());
        hooks.settingsUpkeep = programStartupHooks().settingsUpkeep;  // the real upkeep of the store
        StartupSequence startup(std::move(hooks));
        QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
        QVERIFY(rec.messages.isEmpty());  // told once the application object exists
        QCOMPARE(startup.buildUserInterface(), std::nullopt);
        if (start == 0) {
            QCOMPARE(rec.messages.size(), 1);
            QCOMPARE(rec.messages.first().last(), QStringLiteral("VeskAI"));
            QVERIFY2(rec.messages.first().first().contains(file), qPrintable(rec.messages.first().first()));
        } else {
            QVERIFY(rec.messages.isEmpty());
        }
        // The store has to accept a new value after the damage, and this leaves a sound file for
        // the next pass to read.
        QVERIFY(RegWindowSettings.setValue(QStringLiteral("theme"), QStringLiteral("DARK")));
    }
    const QStringList aside = QFileInfo(file).dir().entryList({QFileInfo(file).fileName() + QStringLiteral(".damaged-*")});
    // One copy after two starts: the damaged file was set aside by the first and nothing more by
    // the second. The copy and the settings are then removed, so that later tests start without
    // them.
    QCOMPARE(aside.size(), 1);
    QFile::remove(QFileInfo(file).dir().filePath(aside.first()));
    RegWindowSettings.clearSettings();
}

void TestStartup::windowFailureOpensTheWebSite()
{
    // The address handed to the browser when nothing names another: the maker's web site.
    QStringList opened;
    // Takes the place of the real program start, so no browser opens. It keeps the first argument,
    // which is the address to be shown.
    platform::setDetachedLauncher([&opened](const QString &, const QStringList &args) {
        opened << args.value(0);
        return true;
    });
    qputenv("KELB_ENV", "dev");
    Recorder rec;
    rec.window = []() -> std::unique_ptr<QWidget> { throw std::runtime_error("window broke"); };
    StartupHooks hooks = rec.hooks(m_launcherFolder.path());
    // Only this hook is the program's own; the rest still record, so the failure stays inside the
    // test.
    hooks.failure.openUrl = programStartupHooks().failure.openUrl;
    StartupSequence startup(std::move(hooks));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    QVERIFY(startup.buildUserInterface().has_value());
    QCOMPARE(opened, QStringList{makerWebSite()});
    // Guards the check above: if both addresses were the same, it could not tell the web site from
    // the service address.
    QVERIFY(appglobal.host != makerWebSite());
}

void TestStartup::fileSizeSignalIsIgnored()
{
    // Earlier starts in this process have already changed the handling of this signal. Without
    // going back to the default, the check below would pass even if this start did nothing.
    std::signal(SIGXFSZ, SIG_DFL);
    qputenv("KELB_ENV", "dev");
    Recorder rec;
    StartupSequence startup(rec.hooks(m_launcherFolder.path()));
    QCOMPARE(startup.beforeApplication({QStringLiteral("VeskApp")}), std::nullopt);
    struct sigaction now {};
    // A null new action only reads the current handling. By default SIGXFSZ ends a process that
    // writes past its file size limit; when it is ignored, the write fails with an error the
    // program can report.
    QCOMPARE(::sigaction(SIGXFSZ, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
