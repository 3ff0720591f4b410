#include "launcher/transparentwindow.h"

#include "launcher/splashorigin.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

TransparentWindow::TransparentWindow(int hideAfterMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Transparent Window"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Counted from the window's creation, not from its showing.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(hideAfterMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        m_hiddenForGood = true;
        hide();
    });
    m_hideTimer.start();
}

void TransparentWindow::InitLayeredWindow(const QString &launcherFolder)
{
    QImageReader reader(QDir(launcherFolder).filePath(QStringLiteral("bin/assets/splash.png")));
    m_picture = QPixmap::fromImage(reader.read());
    if (m_picture.isNull())
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    setFixedSize(m_picture.size());
    move(area.topLeft() + splashOrigin(area.size(), m_picture.size()));
}

void TransparentWindow::showSplash()
{
    if (hasPicture() && !m_hiddenForGood)
        show();
}

void TransparentWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The image's own alpha alone decides what shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, m_picture);
}

void TransparentWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    m_hideTimer.stop();
    emit closed();
}
