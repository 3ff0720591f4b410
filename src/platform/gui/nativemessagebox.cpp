#include "platform/gui/nativemessagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>

namespace platform {

namespace {

bool displayAvailable()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    if (QCoreApplication::instance())
        return false;  // a non-GUI application object rules out widgets
    const QByteArray forced = qgetenv("QT_QPA_PLATFORM");
    if (forced.startsWith("offscreen") || forced.startsWith("minimal"))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void execBox(const QString &message, const QString &title)
{
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace

void writeToStandardError(const QString &message, const QString &title)
{
    const QByteArray text = (title + QStringLiteral(": ") + message).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

std::unique_ptr<QApplication> standInApplication()
{
    if (QCoreApplication::instance() || !displayAvailable())
        return nullptr;
    static int argc = 1;
    static char name[] = "VeskApp";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

void showNativeMessage(const QString &message, const QString &title)
{
    // Widgets live on the main thread only; anything else gets the text on standard error.
    const bool onMainThread = !QCoreApplication::instance()
        || QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!onMainThread || !displayAvailable()) {
        writeToStandardError(message, title);
        return;
    }
    // Before the program's own application object: a short-lived one just for the box.
    const std::unique_ptr<QApplication> standIn = standInApplication();
    execBox(message, title);
}

}  // namespace platform
