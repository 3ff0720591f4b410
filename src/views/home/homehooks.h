#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

// The main window's steps that leave the program or wait on the user outside the message
// helpers. Tests replace them to see what would happen without ending the test.
struct HomeHooks {
    // The native box of the start-up failures; returns when it is closed.
    std::function<void(const QString &message, const QString &title)> nativeMessage;
    // Ends the event loop with that code; the start-up script then ends the process.
    std::function<void(int code)> quit;
    std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)> startDetached;
    // Ends the launcher that started this program, once the window is up.
    std::function<void()> endLauncher;
    // Whether the desktop shows tray icons; without one, closing the window must quit.
    std::function<bool()> trayAvailable;
    // Runs an update dialog modally.
    std::function<void(QDialog &dialog)> execDialog;
    // Folder of the launcher; the install folder above this program's own folder when empty.
    QString launcherFolder;
};

HomeHooks &homeHooks();
// Unset members keep their defaults.
void setHomeHooks(HomeHooks hooks);
