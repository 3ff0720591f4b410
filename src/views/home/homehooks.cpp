/*
 * Keeps one process-wide set of replaceable steps, in which each unset member is filled with its
 * real implementation, so callers can invoke a hook without testing it first.
 */
#include "views/home/homehooks.h"

#include "config/appglobal.h"
#include "config/gui/appmessage.h"
#include "platform/detachedstart.h"
#include "utils/media/launcherprogram.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSystemTrayIcon>

namespace {

HomeHooks withDefaults(HomeHooks hooks)
{
    if (!hooks.nativeMessage)
        hooks.nativeMessage = [](const QString &message, const QString &title) { app_showmessage(message, title); };
    if (!hooks.quit)
        hooks.quit = [](int code) { QCoreApplication::exit(code); };
    if (!hooks.startDetached)
        hooks.startDetached = platform::startDetachedQuietly;
    // Must precede endLauncher, whose default captures a copy of this folder; the launcher's PID
    // is instead read when the hook runs.
    if (hooks.launcherFolder.isEmpty())
        hooks.launcherFolder = launcherprogram::install_folder();
    if (!hooks.endLauncher)
        hooks.endLauncher = [folder = hooks.launcherFolder] { launcherprogram::end_launcher(appglobal.launcherPID, folder); };
    if (!hooks.trayAvailable)
        hooks.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!hooks.execDialog)
        hooks.execDialog = [](QDialog &dialog) { dialog.exec(); };
    return hooks;
}

}  // namespace

HomeHooks &homeHooks()
{
    static HomeHooks hooks = withDefaults({});
    return hooks;
}

void setHomeHooks(HomeHooks hooks)
{
    // Replaces the whole set rather than merging: a member left unset returns to its default, even
    // if an earlier call had replaced it.
    homeHooks() = withDefaults(std::move(hooks));
}
