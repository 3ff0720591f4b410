#include "launcher/splashorigin.h"
#include "launcher/transparentwindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An install folder with a splash image of that size: opaque but for its transparent top left corner.
void writeSplash(const QTemporaryDir &install, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(20, 110, 190));
    image.setPixelColor(0, 0, Qt::transparent);
    QDir().mkpath(install.filePath(QStringLiteral("bin/assets")));
    QVERIFY(image.save(install.filePath(QStringLiteral("bin/assets/splash.png"))));
}

}  // namespace

class TestTransparentWindow : public QObject {
    Q_OBJECT
private slots:
    void centring_data();
    void centring();
    void showsTheImageCentredAtItsOwnSize();
    void noImageShowsNothing();
    void hidesItselfAndLivesOn();
    void closeRequestEndsTheLauncher();
};

void TestTransparentWindow::centring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("usual") << QSize(1920, 1080) << QSize(640, 360) << QPoint(640, 360);
    QTest::newRow("as large as the screen") << QSize(1920, 1080) << QSize(1920, 1080) << QPoint(0, 0);
    QTest::newRow("one pixel wider") << QSize(1920, 1080) << QSize(1921, 360) << QPoint(0, 360);
    QTest::newRow("two pixels wider") << QSize(1920, 1080) << QSize(1922, 360) << QPoint(-1, 360);
    QTest::newRow("three pixels taller") << QSize(1920, 1080) << QSize(640, 1083) << QPoint(640, -1);
    QTest::newRow("odd width left over") << QSize(1920, 1080) << QSize(641, 360) << QPoint(639, 360);
    QTest::newRow("odd height left over") << QSize(1920, 1080) << QSize(640, 361) << QPoint(640, 359);
    QTest::newRow("empty image") << QSize(1366, 768) << QSize(0, 0) << QPoint(683, 384);
}

void TestTransparentWindow::centring()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, image);
    QFETCH(QPoint, origin);
    QCOMPARE(splashOrigin(screen, image), origin);
}

void TestTransparentWindow::showsTheImageCentredAtItsOwnSize()
{
    QTemporaryDir install;
    const QSize size(301, 201);
    writeSplash(install, size);
    TransparentWindow window;
    window.InitLayeredWindow(install.path());
    QVERIFY(window.hasPicture());

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(window.geometry(), QRect(screen.topLeft() + splashOrigin(screen.size(), size), size));
    const Qt::WindowFlags flags = window.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);  // no taskbar entry
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));

    window.showSplash();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Per-pixel alpha: the transparent corner stays transparent, the rest is the image.
    const QImage shown = window.grab().toImage();
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(shown.pixelColor(150, 100), QColor(20, 110, 190));
}

void TestTransparentWindow::noImageShowsNothing()
{
    QTemporaryDir install;
    TransparentWindow window;
    window.InitLayeredWindow(install.path());
    QVERIFY(!window.hasPicture());
    window.showSplash();
    QVERIFY(!window.isVisible());
}

void TestTransparentWindow::hidesItselfAndLivesOn()
{
    QTemporaryDir install;
    writeSplash(install, QSize(40, 30));
    TransparentWindow window(100);
    QSignalSpy closed(&window, &TransparentWindow::closed);
    window.InitLayeredWindow(install.path());
    window.showSplash();
    QVERIFY(window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    QCOMPARE(closed.count(), 0);
    // Hidden for good: it is not shown again.
    window.showSplash();
    QVERIFY(!window.isVisible());

    // The time counts from the window's creation, not from its showing.
    TransparentWindow late(50);
    late.InitLayeredWindow(install.path());
    QTest::qWait(150);
    late.showSplash();
    QVERIFY(!late.isVisible());
}

void TestTransparentWindow::closeRequestEndsTheLauncher()
{
    QTemporaryDir install;
    writeSplash(install, QSize(40, 30));
    TransparentWindow window;
    QSignalSpy closed(&window, &TransparentWindow::closed);
    window.InitLayeredWindow(install.path());
    window.showSplash();
    QVERIFY(window.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(TestTransparentWindow)
#include "tst_transparentwindow.moc"
