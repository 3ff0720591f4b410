#pragma once

#include <QString>

#include <memory>

class QApplication;

namespace platform {

// Information box with one OK button that stays above other windows; returns when it is closed.
// Usable before the application object exists. Without a display the text goes to standard error.
void showNativeMessage(const QString &message, const QString &title);

// "title: message" on standard error, where nothing can be shown.
void writeToStandardError(const QString &message, const QString &title);

// A short-lived application object for what must reach the user before the program's own exists
// (a box, the clipboard, the browser); nothing when one exists already or no display is there.
std::unique_ptr<QApplication> standInApplication();

}  // namespace platform
