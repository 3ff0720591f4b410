#include "views/home/windowplacement.h"

#include <QTest>

// Where the main window opens, and how small it may be, for a stored size on a given screen.
class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void keptSizes();
};

void TestWindowPlacement::keptSizes()
{
    const QSize screen(1366, 768);
    const QSize minimum = windowMinimum(kWholePages, QRect(QPoint(), screen));
    QCOMPARE(minimum, QSize(1240, 640));  // smaller than the screen: the window can be made smaller
    QVERIFY(keptSize({1300, 700}, minimum, screen));
    QVERIFY(keptSize(minimum, minimum, screen));
    QVERIFY(!keptSize({400, 300}, minimum, screen));
    QVERIFY(!keptSize({1300, 600}, minimum, screen));
    QVERIFY(!keptSize({1366, 700}, minimum, screen));  // as wide as the screen: maximised
    QVERIFY(!keptSize({1300, 800}, minimum, screen));
}

void TestWindowPlacement::placement_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("first run, 1920x1080") << QSize(1422, 880) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080)
                                          << QRect(249, 100, 1422, 880);
    QTest::newRow("stored 1600x900 centred") << QSize(1600, 900) << QSize(1920, 1080) << QRect(0, 0, 1920, 1040)
                                             << QRect(160, 90, 1600, 900);
    QTest::newRow("below the minimum") << QSize(800, 600) << QSize(1920, 1080) << QRect(0, 0, 1920, 1080)
                                       << QRect(340, 220, 1240, 640);
    // A size forced below the minimum comes back at the minimum, which leaves a 1366x768 screen
    // room to move the window.
    QTest::newRow("400x300 on 1366x768") << QSize(400, 300) << QSize(1366, 768) << QRect(0, 0, 1366, 768)
                                         << QRect(63, 64, 1240, 640);
    // Larger than a small screen: the window fits its available area, the pages scroll.
    QTest::newRow("1366x768 screen with a panel") << QSize(1422, 880) << QSize(1366, 768) << QRect(0, 0, 1366, 728)
                                                  << QRect(0, 0, 1366, 728);
    QTest::newRow("1280x720 screen") << QSize(1422, 850) << QSize(1280, 720) << QRect(0, 0, 1280, 720)
                                     << QRect(0, 0, 1280, 720);
    QTest::newRow("panel at the left of a small screen") << QSize(1422, 850) << QSize(1366, 768)
                                                         << QRect(60, 0, 1306, 768) << QRect(60, 0, 1306, 768);
    QTest::newRow("unknown area") << QSize(1422, 850) << QSize(1366, 768) << QRect() << QRect(-28, -41, 1422, 850);
    // A size stored on a larger monitor shrinks to the area, and a top panel is not covered.
    QTest::newRow("stored on a larger monitor") << QSize(2400, 1300) << QSize(1920, 1080) << QRect(0, 32, 1920, 1048)
                                                << QRect(0, 32, 1920, 1048);
    QTest::newRow("panel at the top") << QSize(1422, 1000) << QSize(1920, 1080) << QRect(0, 40, 1920, 1040)
                                      << QRect(249, 40, 1422, 1000);
}

void TestWindowPlacement::placement()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, screen);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QSize minimum = windowMinimum(kWholePages, available);
    QVERIFY(available.isEmpty() || QRect(QPoint(), available.size()).contains(QRect(QPoint(), minimum)));
    QCOMPARE(placeWindow(stored, minimum, screen, available), expected);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
