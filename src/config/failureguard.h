#pragma once

#include <QString>

#include <functional>

// Where every uncaught failure goes. The failure hook installs itself here, so code without
// widgets reports failures without depending on the handler's dialogs.
using FailureHandler = void (*)(const QString &kind, const QString &message, const QString &trace);

// Installs the handler used from now on; nullptr removes it.
void setFailureHandler(FailureHandler handler);

// Reports a failure that was not thrown (a refused write, a missing answer key) the same way.
void reportFailure(const QString &kind, const QString &message, const QString &trace);

// For catch blocks: reports the exception being handled, naming where it was caught.
// Without an installed handler the failure is fatal.
void reportCurrentException(const QString &where);

// Runs body; a failure that escapes it goes to the handler instead of further up.
// Worker run() bodies use this so nothing escapes the thread.
void runGuarded(const QString &where, const std::function<void()> &body);
