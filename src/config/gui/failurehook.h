#pragma once

// Installing the hook makes runGuarded and reportCurrentException reach it.
#include "config/failureguard.h"

#include <QString>

#include <functional>
#include <optional>

// What the error log gives back: its id and the encoded log text.
struct FailureLog {
    QString id;
    QString encoded;
};

// The outside steps of the failure hook; each unset one keeps its default. The program supplies
// the console, the hiding of secrets and the web site, which stand on the utilities; unset, they
// do nothing.
struct FailureHookDeps {
    // The developer's console (the caught failure, the copy notice before the window is up).
    std::function<void(const QString &line)> console;
    // Hides the token and the keys in the failure text before the console or the copy sees it
    // (the log writer hides them itself).
    std::function<QString(const QString &text)> redact;
    std::function<std::optional<FailureLog>(const QString &errorText)> writeLog;
    // In-window confirmation once the user interface is up; true when the user confirms.
    std::function<bool(const QString &message, const QString &yesText)> confirm;
    // Copies the text; a non-empty bar text is shown as a success bar.
    std::function<void(const QString &text, const QString &barText)> copy;
    std::function<void(const QString &message, const QString &title)> nativeMessage;
    std::function<void()> openUrl;
    std::function<void()> killServiceTasks;
    std::function<void(int code)> exitProcess;
};

// Exit code of a program ended by an uncaught failure.
constexpr int kFailureExitCode = 1;

// The steps with every missing one set to its default.
FailureHookDeps withFailureHookDefaults(FailureHookDeps deps);

// Installs the steps used from now on (missing ones take their defaults) and makes the hook
// the process-wide failure handler.
void installFailureHook(FailureHookDeps deps);

// The one handler of every uncaught failure. Called on another thread it hands the failure
// to the user-interface thread by a queued call and returns.
void global_exception_hook(const QString &kind, const QString &message, const QString &trace);
