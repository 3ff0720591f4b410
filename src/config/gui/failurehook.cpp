#include "config/gui/failurehook.h"

#include "config/appglobal.h"
#include "config/gui/appmessage.h"
#include "config/jobrunner.h"
#include "platform/gui/nativemessagebox.h"
#include "platform/processkill.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

FailureHookDeps g_deps;

bool askInWindow(const QString &message, const QString &yesText)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("提示"), message, QMessageBox::NoButton, appglobal.app_self);
    QPushButton *yes = box.addButton(yesText, QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == yes;
}

// The bar text goes to the console, the only place there is before the window is up.
void copyToClipboard(const QString &text, const QString &barText, const std::function<void(const QString &)> &console)
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
    if (!barText.isEmpty())
        console(barText);
}

void endProcess(int code)
{
    global_job_manager.endAll();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace

FailureHookDeps withFailureHookDefaults(FailureHookDeps deps)
{
    if (!deps.console)
        deps.console = [](const QString &) {};
    if (!deps.redact)
        deps.redact = [](const QString &text) { return text; };
    if (!deps.writeLog)
        deps.writeLog = [](const QString &) { return std::optional<FailureLog>(); };
    if (!deps.confirm)
        deps.confirm = askInWindow;
    if (!deps.copy)
        deps.copy = [console = deps.console](const QString &text, const QString &barText) {
            copyToClipboard(text, barText, console);
        };
    if (!deps.nativeMessage)
        deps.nativeMessage = [](const QString &message, const QString &title) { app_showmessage(message, title); };
    if (!deps.openUrl)
        deps.openUrl = [] {};
    if (!deps.killServiceTasks)
        deps.killServiceTasks = [] { platform::killProcessesByName(QStringLiteral("vesk_cli")); };
    if (!deps.exitProcess)
        deps.exitProcess = endProcess;
    return deps;
}

namespace {

const FailureHookDeps &deps()
{
    if (!g_deps.exitProcess)
        g_deps = withFailureHookDefaults({});
    return g_deps;
}

bool onUserInterfaceThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void handle(const QString &kind, const QString &message, const QString &trace)
{
    const FailureHookDeps &d = deps();
    QString errorText = kind + QStringLiteral(": ") + message;
    if (!trace.isEmpty())
        errorText += QStringLiteral("\n") + trace;
    // What leaves the log writer (console, clipboard) must not carry the token or the API key.
    const QString shownText = d.redact(errorText);
    d.console(QStringLiteral("【全局异常捕获】\n ") + shownText);

    const std::optional<FailureLog> log = d.writeLog(errorText);
    // Without a log there is no id to quote; the copy text then carries the failure itself.
    const QString logId = log ? log->id : QStringLiteral("无");
    const QString encoded = log ? log->encoded : shownText;
    const QString userMessage = QStringLiteral("运行出错，错误日志ID：") + logId
        + QStringLiteral(" \n点击 确定 复制错误ID联系客服解决。或访问官网下载最新版");
    const QString copyText = QStringLiteral("本地错误日志ID:") + logId + QStringLiteral("\n错误信息：") + encoded;

    if (appglobal.UiReady) {
        if (d.confirm(userMessage, QStringLiteral("复制错误信息")))
            d.copy(copyText, QStringLiteral("错误已复制，请联系在线客服"));
        d.openUrl();
        return;
    }
    // Before the program's application object exists the clipboard and the browser have nothing to work
    // through: a short-lived one serves them where there is a display; without one the copy text goes to
    // the console. It goes before the exit, so a clipboard manager can take over the copy.
    std::unique_ptr<QApplication> standIn = platform::standInApplication();
    d.nativeMessage(userMessage, QStringLiteral("VeskAI"));
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        d.copy(copyText, QString());
    else
        platform::writeToStandardError(copyText, QStringLiteral("VeskAI"));
    d.openUrl();
    d.killServiceTasks();
    standIn.reset();
    d.exitProcess(kFailureExitCode);
}

}  // namespace

void installFailureHook(FailureHookDeps deps)
{
    g_deps = withFailureHookDefaults(std::move(deps));
    setFailureHandler(global_exception_hook);
}

void global_exception_hook(const QString &kind, const QString &message, const QString &trace)
{
    if (onUserInterfaceThread()) {
        handle(kind, message, trace);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [kind, message, trace] { handle(kind, message, trace); }, Qt::QueuedConnection);
}
