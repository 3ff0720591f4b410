#pragma once

#include "launcher/launcheroptions.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QProcess;
class QSocketNotifier;
class TransparentWindow;

namespace platform {
class ProcessHandle;
}

// The outside steps of the launcher that a test replaces.
struct LauncherHooks {
    // The failure box; returns once it is closed. The default is a modal error box, "Error".
    std::function<void(const QString &text)> showError;
    // How long a previous instance may take to end before the main program starts anyway.
    int oldInstanceWaitLimitMs = 30000;
};

// The launcher's run: splash up, the previous instance waited for on a relaunch, the main program
// started from the bin folder with this process's id, and the end once the main program ends.
// Everything runs on the event loop, so the splash stays responsive throughout.
class LauncherControl final : public QObject {
    Q_OBJECT
public:
    // The exit code when the main program could not be started; 0 when it was.
    static constexpr int kStartFailedExitCode = 1;

    LauncherControl(const LauncherOptions &options, const QString &launcherFolder, LauncherHooks hooks = {});
    ~LauncherControl() override;
    Q_DISABLE_COPY_MOVE(LauncherControl)

    void start();
    TransparentWindow *splash() const { return g_hMain.get(); }

signals:
    // The launcher is done and exits with this code.
    void finished(int exitCode);

private:
    enum class Stage { Idle, Waiting, Pausing, Running, Done };

    void WaitOldProcessIfNeeded(quint32 pid);
    void _pauseThenStart();
    void _startMainProgram();
    void WatchChildProc();
    void _fail(const QString &text);
    void _finish(int exitCode);

    LauncherOptions m_options;
    QString m_launcherFolder;
    LauncherHooks m_hooks;
    Stage m_stage = Stage::Idle;
    std::unique_ptr<TransparentWindow> g_hMain;
    // The previous instance, held from the start of the wait; its notifier goes first.
    std::unique_ptr<platform::ProcessHandle> m_oldInstance;
    std::unique_ptr<QSocketNotifier> m_oldInstanceEnded;
    // Never deleted while it runs: deleting a running QProcess kills it, and the main program
    // outlives a launcher that is closed early.
    QProcess *g_hChild = nullptr;
};
