/*
 * Checks that the home window becomes visible only once events run after init_app_widget(), and
 * that constructing it removes the Temp folder under appglobal.APPDATA in a packaged run but
 * leaves it in a developer one.
 */
#include "config/appglobal.h"
#include "views/home/homewindow.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestHomeWindow : public QObject {
    Q_OBJECT
private slots:
    void hiddenUntilStarted();
    void packagedBuildClearsTemp_data();
    void packagedBuildClearsTemp();
};

void TestHomeWindow::hiddenUntilStarted()
{
    appglobal.app_is_exe = false;
    appglobal.UiReady = false;
    homeWindow window;
    QVERIFY(!window.isVisible());
    QCOMPARE(window.size(), QSize(1422, 880));
    window.init_app_widget();
    QCOMPARE(appglobal.app_self, &window);
    QVERIFY(!window.isVisible());
    // The window is still hidden when init_app_widget() returns, so this waits with a running
    // event loop until it is shown.
    QTRY_VERIFY(window.isVisible());
    QVERIFY(appglobal.UiReady);
}

void TestHomeWindow::packagedBuildClearsTemp_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::newRow("packaged") << true;
    QTest::newRow("developer") << false;
}

void TestHomeWindow::packagedBuildClearsTemp()
{
    QFETCH(bool, packaged);
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("Temp/job")));
    appglobal.APPDATA = data.path();
    appglobal.app_is_exe = packaged;
    homeWindow window;
    QCOMPARE(QDir(data.filePath(QStringLiteral("Temp"))).exists(), !packaged);
    // Puts the flag back to true, since appglobal outlives this row.
    appglobal.app_is_exe = true;
}

QTEST_MAIN(TestHomeWindow)
#include "tst_homewindow.moc"
