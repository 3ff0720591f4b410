#include "config/gui/startup.h"

#include "bus/downmodelbus.h"
#include "bus/dubsbus.h"
#include "bus/signalbus.h"
#include "bus/soundsbus.h"
#include "bus/subtitlesbus.h"
#include "bus/videosbus.h"
#include "config/appglobal.h"
#include "config/gui/appicon.h"
#include "config/devbuild.h"
#include "config/gui/appmessage.h"
#include "config/jobrunner.h"
#include "config/language.h"
#include "config/makeraddress.h"
#include "config/qttranslations.h"
#include "config/voicesdata.h"
#include "platform/datahome.h"
#include "platform/detachedstart.h"
#include "platform/startupenv.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QWidget>

#include <stdexcept>
#include <utility>

namespace {

const QString kProgramName = QStringLiteral("VeskAI");
// One name in both modes: a developer and a packaged instance on one data folder would clear each
// other's work at start.
const QString kInstanceMutex = QStringLiteral("##||VESKAI_MAIN_MUTEX||##");
const QString kSecondInstance = QStringLiteral("程序已经在运行中，请勿重复操作！");
// The lock could not be taken for another cause than a running instance (a file system without a
// lock service): the start goes on, but leaves every leftover alone, as it may be another instance's.
const QString kInstanceLockUnavailable =
    QStringLiteral("无法确认是否已有另一个 VeskAI 在使用数据文件夹（文件锁不可用）。\n"
                   "本次运行不清理上次运行留下的文件；请勿同时运行两个 VeskAI。");
// Lets a test (or a second developer service) point the developer build at another address.
constexpr char kDeveloperHostVariable[] = "VESKAI_DEV_HOST";
constexpr char kDeveloperHubVariable[] = "VESKAI_DEV_HUB";

StartupHooks withDefaults(StartupHooks hooks)
{
    if (!hooks.console)
        hooks.console = [](const QString &) {};
    if (!hooks.showMessage)
        hooks.showMessage = [](const QString &message, const QString &title) { app_showmessage(message, title); };
    if (!hooks.startDetached)
        hooks.startDetached = platform::startDetachedQuietly;
    if (!hooks.silenceConsole)
        hooks.silenceConsole = platform::silenceConsole;
    if (!hooks.settingsUpkeep)
        hooks.settingsUpkeep = [] { return std::optional<QString>(); };
    if (!hooks.prepareDeviceIdentity)
        hooks.prepareDeviceIdentity = [] { return std::optional<QString>(); };
    if (!hooks.readSettingText)
        hooks.readSettingText = [](const QString &, const QString &fallback) { return fallback; };
    if (!hooks.buildMainWindow)
        hooks.buildMainWindow = [](bool) { return std::unique_ptr<QWidget>(); };
    if (!hooks.endLauncher)
        hooks.endLauncher = [] {};
    if (!hooks.failure.console)
        hooks.failure.console = hooks.console;
    if (!hooks.failure.nativeMessage)
        hooks.failure.nativeMessage = hooks.showMessage;
    hooks.failure = withFailureHookDefaults(std::move(hooks.failure));
    return hooks;
}

QString quotedList(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted.append(QLatin1Char('\'') + argument + QLatin1Char('\''));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Every process-wide object the pages use exists on this thread before any window or worker.
void createProcessWideObjects()
{
    (void)signalBus;
    (void)subtitlesBus;
    (void)dubsBus;
    (void)videosBus;
    (void)soundsBus;
    (void)downmodelBus;
    (void)language_data;
    (void)voice_data;
    (void)global_job_manager;
}

}  // namespace

StartupSequence::StartupSequence(StartupHooks hooks)
    : m_hooks(withDefaults(std::move(hooks)))
{
}

StartupSequence::~StartupSequence() = default;

platform::SingleInstanceLock::State StartupSequence::lockState() const
{
    return m_lock ? m_lock->state() : platform::SingleInstanceLock::State::Failed;
}

bool StartupSequence::mayCleanLeftovers() const
{
    return lockState() == platform::SingleInstanceLock::State::Acquired;
}

std::optional<int> StartupSequence::beforeApplication(const QStringList &arguments)
{
    qputenv("NO_PROXY", "*");
    platform::ignoreFileSizeSignal();
    if (is_dev_build())
        appglobal.app_is_exe = false;
    if (!appglobal.app_is_exe && qEnvironmentVariableIsSet(kDeveloperHostVariable))
        appglobal.host = qEnvironmentVariable(kDeveloperHostVariable);
    if (!appglobal.app_is_exe && qEnvironmentVariableIsSet(kDeveloperHubVariable))
        appglobal.hubhost = qEnvironmentVariable(kDeveloperHubVariable);
    installFailureHook(m_hooks.failure);
    m_mutexName = kInstanceMutex;

    if (appglobal.app_is_exe)
        readLauncherHandOver(arguments);
    if (appglobal.app_is_exe && appglobal.launcherPID == 0)
        return relaunchThroughLauncher();

    appglobal.version = QStringLiteral(VESKAI_VERSION);
    appglobal.vercode = QString(appglobal.version).remove(QLatin1Char('.')).toInt();
    appglobal.start_time = QDateTime::currentMSecsSinceEpoch() / 1000.0;

    const QString home = platform::appDataHome();
    appglobal.APPDATA = home.isEmpty() ? QString() : QDir(home).filePath(kProgramName);
    if (appglobal.APPDATA.isEmpty() || !QDir().mkpath(appglobal.APPDATA)) {
        global_exception_hook(QStringLiteral("OSError"),
                              QStringLiteral("cannot create the data folder \"%1\"").arg(appglobal.APPDATA), QString());
        return kFailureExitCode;
    }

    m_lock = std::make_unique<platform::SingleInstanceLock>(m_mutexName, appglobal.APPDATA);
    if (m_lock->state() == platform::SingleInstanceLock::State::Failed)
        m_hooks.console(QStringLiteral("single-instance lock unavailable: ") + m_lock->failure());

    // Told once the application object exists, so the box needs no stand-in of its own.
    m_settingsNotice = m_hooks.settingsUpkeep();
    // It reads the system and derives the payload keys, milliseconds that the application
    // object's construction covers; nothing reads its results before buildUserInterface.
    m_deviceIdentity = std::async(std::launch::async, m_hooks.prepareDeviceIdentity);
    return std::nullopt;
}

void StartupSequence::readLauncherHandOver(const QStringList &arguments)
{
    appglobal.host = makerServiceHost();
    appglobal.hubhost = modelHubHost();
    QString failure;
    if (arguments.size() < 2) {
        failure = QStringLiteral("argument 1 is missing");
    } else {
        bool ok = false;
        const qint64 pid = arguments.at(1).trimmed().toLongLong(&ok, 10);
        if (ok)
            appglobal.launcherPID = pid;
        else
            failure = QStringLiteral("argument 1 is not a number: '%1'").arg(arguments.at(1));
    }
    if (!failure.isEmpty()) {
        m_hooks.console(QStringLiteral("获取argc出错：") + failure + QStringLiteral(" \n sys.argv:") + quotedList(arguments));
        appglobal.launcherPID = 0;
        return;
    }
    m_hooks.silenceConsole();
}

int StartupSequence::relaunchThroughLauncher()
{
    m_hooks.console(QStringLiteral("appglobal.launcherPID ") + QString::number(appglobal.launcherPID));
    const QString &launcher = m_hooks.launcher;
    bool started = false;
    if (QFileInfo(launcher).isFile()) {
        const QString folder = QFileInfo(launcher).absolutePath();
        const QStringList arguments = {QStringLiteral("--relaunch"),
                                       QStringLiteral("--wait-pid=") + QString::number(platform::currentProcessId())};
        started = m_hooks.startDetached(launcher, arguments, folder);
        if (!started)
            m_hooks.console(QStringLiteral("自启动启动器失败 ") + launcher);
    }
    m_hooks.console(QStringLiteral("环境异常 没有启动器 error -10003"));
    // Handing over to the launcher is a normal end; finding none is not.
    return started ? 0 : kStartupFailedExitCode;
}

void StartupSequence::setUpApplication(QApplication &app) const
{
    app.setApplicationName(kProgramName);
    app.setApplicationDisplayName(kProgramName);
    app.setStyleSheet(QStringLiteral("QFrame{border:none;outline:none;}"));
    app.setWindowIcon(applicationIcon());
    if (!qttranslations::install(app))
        m_hooks.console(QStringLiteral("Qt 的中文翻译无法载入：") + qttranslations::file());
}

std::optional<int> StartupSequence::buildUserInterface()
{
    if (m_deviceIdentity.valid()) {
        if (const std::optional<QString> failure = m_deviceIdentity.get()) {
            global_exception_hook(QStringLiteral("OSError"), *failure, QString());
            return kFailureExitCode;
        }
    }
    if (lockState() == platform::SingleInstanceLock::State::AlreadyExists) {
        m_hooks.endLauncher();
        m_hooks.console(kSecondInstance + QStringLiteral(" error -1000"));
        m_hooks.showMessage(kSecondInstance, kProgramName);
        return 0;
    }
    if (lockState() == platform::SingleInstanceLock::State::Failed)
        m_hooks.showMessage(kInstanceLockUnavailable, kProgramName);
    if (m_settingsNotice)
        m_hooks.showMessage(*std::exchange(m_settingsNotice, std::nullopt), kProgramName);
    m_hooks.console(appglobal.deviceId);
    createProcessWideObjects();
    try {
        appglobal.token = m_hooks.readSettingText(QStringLiteral("token"), QString());
        m_mainWindow = m_hooks.buildMainWindow(mayCleanLeftovers());
        if (!m_mainWindow)
            throw std::runtime_error("the main window was not built");
    } catch (const StartupRefused &refused) {
        m_hooks.console(QStringLiteral("启动中止：") + QString::fromUtf8(refused.what()));
        m_hooks.showMessage(QString::fromUtf8(refused.what()), kProgramName);
        return kStartupFailedExitCode;
    } catch (...) {
        return reportWindowFailure(QStringLiteral("StartupSequence::buildUserInterface"));
    }
    return std::nullopt;
}

void StartupSequence::releaseMainWindow()
{
    m_mainWindow.reset();
}

std::optional<int> StartupSequence::reportWindowFailure(const QString &where)
{
    QString text;
    try {
        throw;
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown failure");
    }
    const QString errorText = QStringLiteral("错误位置: ") + QStringLiteral(__FILE__) + QLatin1Char(':')
        + QString::number(__LINE__) + QStringLiteral(" 在函数 ") + where + QStringLiteral("()\n错误信息: ") + text
        + QStringLiteral(" \n  main window start-up") + QStringLiteral(" \nException:") + text;
    m_hooks.console(QStringLiteral("全局出错：") + text);
    const std::optional<FailureLog> log = m_hooks.failure.writeLog(errorText);
    QString message = QStringLiteral("软件运行出错，请下载最新版或联系客服。");
    if (log)
        message += QStringLiteral("\nDevice Log ID：") + log->id;
    m_hooks.showMessage(message, QStringLiteral("VeskAI - 官网：") + makerWebSite());
    m_hooks.failure.openUrl();
    return kStartupFailedExitCode;
}
