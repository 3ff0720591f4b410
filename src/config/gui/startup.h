#pragma once

#include "config/gui/failurehook.h"
#include "platform/singleinstance.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

class QApplication;
class QWidget;

// The outside steps of the start-up; each unset one keeps its default. The program supplies
// those that stand on the utilities (console, settings store, device record, launcher); unset,
// they do nothing.
struct StartupHooks {
    std::function<void(const QString &line)> console;
    std::function<void(const QString &message, const QString &title)> showMessage;
    std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)> startDetached;
    // Ends the launcher that started this instance (a second instance ends its own).
    std::function<void()> endLauncher;
    std::function<void()> silenceConsole;
    // Upkeep of the settings store before its first use; a text for the user when something was wrong.
    std::function<std::optional<QString>()> settingsUpkeep;
    // Computes the device record and id into appglobal and readies the web-API cipher;
    // the failure text when the device record cannot be built. Runs on a worker thread while the
    // application object is built: it touches nothing else the start uses meanwhile.
    std::function<std::optional<QString>()> prepareDeviceIdentity;
    // A text setting read through the protected store, with its default.
    std::function<QString(const QString &key, const QString &fallback)> readSettingText;
    // Builds the main window, starts it and hands it over; a failure is thrown. `mayCleanLeftovers`:
    // this instance holds the data folder's lock, so what a killed run left is its own to clear.
    // The entry file gives the program's window; unset, the start-up fails as when no window was built.
    std::function<std::unique_ptr<QWidget>(bool mayCleanLeftovers)> buildMainWindow;
    // The launcher's program file, in the install folder above this program's `bin` folder.
    QString launcher;
    // Log writer, web site and the rest of the uncaught-failure handling; its console and
    // native message are the start-up's unless set.
    FailureHookDeps failure;
};

// Exit code of a start-up that could not go on.
constexpr int kStartupFailedExitCode = 1;

// Thrown by buildMainWindow when the start cannot go on for a cause the user can remove (the database
// held by another program): its text (UTF-8) is shown as it is, and no failure is reported.
class StartupRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main program's start-up, in the order it must happen. Each phase returns an exit code
// when the program must end there, nothing when it goes on.
class StartupSequence final {
public:
    explicit StartupSequence(StartupHooks hooks);
    ~StartupSequence();
    StartupSequence(const StartupSequence &) = delete;
    StartupSequence &operator=(const StartupSequence &) = delete;

    // Everything before the application object: state, launcher hand-over, data folder, lock;
    // starts the device identity.
    std::optional<int> beforeApplication(const QStringList &arguments);
    // Names and the application-wide style of the application object.
    void setUpApplication(QApplication &app) const;
    // The device identity's end (its failure ends the start), second-instance test, main window.
    std::optional<int> buildUserInterface();

    QString mutexName() const { return m_mutexName; }
    platform::SingleInstanceLock::State lockState() const;
    // Only the holder of the instance lock knows that no other instance works in the data folder.
    bool mayCleanLeftovers() const;
    QWidget *mainWindow() const { return m_mainWindow.get(); }
    // The main window must go before the application object it belongs to.
    void releaseMainWindow();

private:
    void readLauncherHandOver(const QStringList &arguments);
    int relaunchThroughLauncher();
    std::optional<int> reportWindowFailure(const QString &where);

    StartupHooks m_hooks;
    QString m_mutexName;
    std::unique_ptr<platform::SingleInstanceLock> m_lock;
    std::unique_ptr<QWidget> m_mainWindow;
    std::optional<QString> m_settingsNotice;
    std::future<std::optional<QString>> m_deviceIdentity;
};
