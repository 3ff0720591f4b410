#include "views/home/programhooks.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/gui/appmessage.h"
#include "utils/database/dbdatabase.h"
#include "utils/errorlog.h"
#include "platform/folderclaims.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/launcherprogram.h"
#include "utils/media/ownleftovers.h"
#include "utils/media/utils_app.h"
#include "utils/media/processutil.h"
#include "utils/media/utoolshell.h"
#include "utils/messages/message.h"
#include "utils/settings/aescrypto.h"
#include "utils/settings/devinfo.h"
#include "utils/settings/regsettings.h"
#include "widgets/contactusui.h"

#include <QApplication>
#include <QDir>

#include <stdexcept>

namespace {

// The payload keys are derived from the device record: without one there is nothing to start with.
std::optional<QString> prepareDeviceIdentity()
{
    if (!getDeviceInfo::getdevinfo())
        return QStringLiteral("the device record cannot be built: the size of the system volume is unknown");
    _aesCrypto();
    _aesCryptophp();
    return std::nullopt;
}

std::optional<QString> upkeepOfSettings()
{
    const toolRegSetting::Upkeep upkeep = RegWindowSettings.upkeepAtStart();
    if (!upkeep.error.isEmpty())
        dev_log(QStringLiteral("settings store upkeep: ") + upkeep.error);
    if (upkeep.adopted > 0)
        dev_log(QStringLiteral("settings taken in from the old place: ") + QString::number(upkeep.adopted));
    // Names only: a value may be a secret.
    for (const QString &name : upkeep.unreadableValues)
        dev_log(QStringLiteral("settings value unreadable, left out: ") + name);
    QStringList notices;
    if (!upkeep.lockUnavailable.isEmpty()) {
        dev_log(QStringLiteral("settings store lock unavailable: ") + upkeep.lockUnavailable);
        notices << QStringLiteral("设置文件无法加锁：") + RegWindowSettings.storeFile()
                + QStringLiteral("\n程序将继续运行；请勿同时运行两个 VeskAI，否则其中一个的设置更改可能丢失。");
    }
    if (!upkeep.damagedAside.isEmpty())
        notices << QStringLiteral("设置文件已损坏：") + RegWindowSettings.storeFile() + QStringLiteral("\n已移至：")
                + upkeep.damagedAside + QStringLiteral("\n程序将以默认设置继续运行。");
    if (notices.isEmpty())
        return std::nullopt;
    return notices.join(QStringLiteral("\n\n"));
}

}  // namespace

StartupHooks programStartupHooks()
{
    StartupHooks hooks;
    hooks.console = dev_log;
    hooks.settingsUpkeep = upkeepOfSettings;
    hooks.prepareDeviceIdentity = prepareDeviceIdentity;
    hooks.readSettingText = [](const QString &key, const QString &fallback) {
        return RegWindowSettings.getValueDecode(key, fallback).toString();
    };
    const QString launcherFolder = launcherprogram::install_folder();
    hooks.launcher = QDir(launcherFolder).filePath(launcherprogram::file_name());
    hooks.endLauncher = [launcherFolder] { launcherprogram::end_launcher(appglobal.launcherPID, launcherFolder); };
    hooks.failure.writeLog = [](const QString &text) -> std::optional<FailureLog> {
        const auto log = utool::write_log(text);
        if (!log)
            return std::nullopt;
        return FailureLog{log->first, log->second};
    };
    hooks.failure.killServiceTasks = utool::kill_service_exe;
    hooks.failure.redact = utool::redact_secrets;
    hooks.failure.openUrl = [] { utool::openUrl(); };
    hooks.failure.confirm = [](const QString &message, const QString &yesText) {
        return showMessage(message, QStringLiteral("提示"), yesText);
    };
    hooks.failure.copy = [](const QString &text, const QString &barText) {
        onCopy(text, barText.isEmpty() ? std::nullopt : std::optional<QString>(barText));
    };
    return hooks;
}

void openProgramDatabase()
{
    if (!VeskAIDBDatabase::construct()) {
        if (VeskAIDBDatabase::in_use())
            throw StartupRefused(VeskAIDBDatabase::in_use_message().toStdString());
        throw std::runtime_error("数据库初始化失败：" + VeskAIDBDatabase::default_db_path().toStdString());
    }
    if (const QString aside = VeskAIDBDatabase::damaged_aside(); !aside.isEmpty())
        app_showmessage(QStringLiteral("数据库文件已损坏：") + DbDatabse().db_path + QStringLiteral("\n已移至：") + aside +
                        QStringLiteral("\n程序将以新的数据库继续运行，原有草稿记录未能载入。"));
    // A failed read must not look like an empty list, nor a failed write like a saved change.
    VeskAIDBDatabase::set_failure_notifier([](const QString &text) {
        QMetaObject::invokeMethod(qApp, [text] { ErrorToast(text); }, Qt::QueuedConnection);
    });
}

int cleanProgramLeftovers(bool instanceLockHeld)
{
    return leftovers::clean_own(platform::folderClaims(),
                                {appglobal.outputs, appglobal.draftdir, utils_app.temppath.value_or(QString()),
                                 {appglobal.APPDATA, appglobal.staticdir,
                                  QDir(appglobal.APPDATA).filePath(QStringLiteral("logs")), ContactusUI::update_folder()},
                                 {appglobal.servicedir},
                                 utool::draft_named_by_record},
                                instanceLockHeld);
}
