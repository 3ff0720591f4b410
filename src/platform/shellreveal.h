#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts a desktop helper without waiting for it (file manager, browser hand-off).
// Tests replace it to see what would be started.
using DetachedLauncher = std::function<bool(const QString &program, const QStringList &args)>;
void setDetachedLauncher(DetachedLauncher launcher);

// Shows the folder holding `absolutePath` in the desktop's file manager with the file selected when the
// manager supports it (FileManager1 over D-Bus), else opens the folder.
bool revealFile(const QString &absolutePath);

// Hands an address to the default browser; false when no opener took it. What the browser does
// with it afterwards is not observed.
bool openInBrowser(const QString &url);

}  // namespace platform
