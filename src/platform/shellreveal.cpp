/*
 * Shows a file in the file manager and opens addresses in the browser. Revealing first asks over
 * D-Bus through the dbus-send program and falls back to opening the folder with xdg-open.
 * Addresses go to Qt's desktop services or, without a GUI application object, to xdg-open. Once
 * setDetachedLauncher has been called, both jobs go straight to the installed launcher.
 */
#include "platform/shellreveal.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

DetachedLauncher &launcher()
{
    static DetachedLauncher l = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    return l;
}

bool &replaced()
{
    static bool r = false;
    return r;
}

// FileManager1 selects the file; it answers only when a file manager owns the name on the session bus.
bool showItemsOverDbus(const QString &absolutePath)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    if (dbusSend.isEmpty())
        return false;
    QProcess proc;
    proc.start(dbusSend, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                          QStringLiteral("--reply-timeout=3000"), QStringLiteral("--dest=org.freedesktop.FileManager1"),
                          QStringLiteral("/org/freedesktop/FileManager1"),
                          QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                          QStringLiteral("array:string:") + QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded),
                          QStringLiteral("string:")});
    // The wait is longer than the 3000 ms reply limit given to dbus-send, so a silent file manager
    // normally ends as a failing exit code; the kill is for a helper that hangs itself. The
    // calling thread blocks meanwhile.
    if (!proc.waitForFinished(5000)) {
        proc.kill();
        proc.waitForFinished();
        return false;
    }
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

}  // namespace

void setDetachedLauncher(DetachedLauncher l)
{
    replaced() = true;
    launcher() = std::move(l);
}

bool revealFile(const QString &absolutePath)
{
    if (!replaced() && showItemsOverDbus(absolutePath))
        return true;
    // For /home/a/x.txt this opens /home/a. With the default launcher, true means that xdg-open
    // was started, not that a folder appeared.
    return launcher()(QStringLiteral("xdg-open"), {QFileInfo(absolutePath).absolutePath()});
}

bool openInBrowser(const QString &url)
{
    // The desktop services need the application object; before it exists (a failure at start) the
    // desktop's opener is asked directly.
    if (replaced() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return launcher()(QStringLiteral("xdg-open"), {url});
    return QDesktopServices::openUrl(QUrl(url));
}

}  // namespace platform
