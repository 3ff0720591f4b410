#include "launcher/launchercontrol.h"

#include "launcher/transparentwindow.h"
#include "platform/processhandle.h"
#include "platform/startupenv.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

namespace {

const QString kMainProgram = QStringLiteral("VeskApp");
// The previous instance has just released the single-instance lock: let the system settle.
constexpr int kPauseAfterWaitMs = 200;

LauncherHooks withDefaults(LauncherHooks hooks)
{
    if (!hooks.showError) {
        hooks.showError = [](const QString &text) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
            box.exec();
        };
    }
    return hooks;
}

}  // namespace

LauncherControl::LauncherControl(const LauncherOptions &options, const QString &launcherFolder, LauncherHooks hooks)
    : m_options(options), m_launcherFolder(launcherFolder), m_hooks(withDefaults(std::move(hooks)))
{
}

LauncherControl::~LauncherControl() = default;

void LauncherControl::start()
{
    if (m_stage != Stage::Idle)
        return;
    g_hMain = std::make_unique<TransparentWindow>();
    // Any close request ends the launcher; a main program already started keeps running.
    connect(g_hMain.get(), &TransparentWindow::closed, this, [this] { _finish(0); });
    g_hMain->InitLayeredWindow(m_launcherFolder);
    g_hMain->showSplash();
    if (m_options.waitsForPreviousInstance())
        WaitOldProcessIfNeeded(static_cast<quint32>(m_options.wait_pid));
    else
        _startMainProgram();
}

void LauncherControl::WaitOldProcessIfNeeded(quint32 pid)
{
    m_stage = Stage::Waiting;
    m_oldInstance = std::make_unique<platform::ProcessHandle>(pid);
    if (!m_oldInstance->isValid()) {
        // Ended already, or no process of that id: no wait, but the pause all the same.
        _pauseThenStart();
        return;
    }
    m_oldInstanceEnded = std::make_unique<QSocketNotifier>(m_oldInstance->descriptor(), QSocketNotifier::Read);
    connect(m_oldInstanceEnded.get(), &QSocketNotifier::activated, this, [this] {
        m_oldInstanceEnded->setEnabled(false);
        _pauseThenStart();
    });
    // A previous instance that hangs on its way out must not keep the application from starting;
    // if it still holds the single-instance lock, the new instance says so itself.
    QTimer::singleShot(m_hooks.oldInstanceWaitLimitMs, this, &LauncherControl::_pauseThenStart);
}

void LauncherControl::_pauseThenStart()
{
    if (m_stage != Stage::Waiting)
        return;
    m_stage = Stage::Pausing;
    QTimer::singleShot(kPauseAfterWaitMs, this, &LauncherControl::_startMainProgram);
}

void LauncherControl::_startMainProgram()
{
    if (m_stage == Stage::Done)
        return;
    const QString bin = QDir(m_launcherFolder).filePath(QStringLiteral("bin"));
    if (const int error = platform::setCurrentFolder(bin)) {
        _fail(QStringLiteral("无法切换目录到:\n%1\n错误代码: %2").arg(QDir::toNativeSeparators(bin)).arg(error));
        return;
    }
    const QString program = QDir(bin).filePath(kMainProgram);
    // Any entry of that name passes here; one that cannot run fails at the start below.
    if (!QFileInfo::exists(program)) {
        platform::setCurrentFolder(m_launcherFolder);
        _fail(QStringLiteral("在运行目录中找不到VeskApp.exe，请检查是否被杀毒误报拦截。"));
        return;
    }
    auto *child = new QProcess;
    child->setProgram(program);
    child->setArguments({QString::number(platform::currentProcessId())});
    child->setWorkingDirectory(bin);
    // Shared streams, not pipes: the main program must not lose its output when the launcher ends.
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(child, &QProcess::finished, this, &LauncherControl::WatchChildProc);
    child->start();
    const bool started = child->waitForStarted();
    platform::setCurrentFolder(m_launcherFolder);
    if (!started) {
        delete child;
        _fail(QStringLiteral("启动 VeskApp.exe 失败。"));
        return;
    }
    g_hChild = child;
    m_stage = Stage::Running;
}

void LauncherControl::WatchChildProc()
{
    if (g_hChild) {
        g_hChild->deleteLater();
        g_hChild = nullptr;
    }
    if (g_hMain)
        g_hMain->close();
    _finish(0);
}

void LauncherControl::_fail(const QString &text)
{
    m_stage = Stage::Done;
    g_hMain->hide();
    m_hooks.showError(text);
    emit finished(kStartFailedExitCode);
}

void LauncherControl::_finish(int exitCode)
{
    if (m_stage == Stage::Done)
        return;
    m_stage = Stage::Done;
    emit finished(exitCode);
}
