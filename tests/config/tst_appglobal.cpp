/*
 * Pins the values an AppGlobal starts with, and the characters of clear_rstrip in the shared
 * appglobal object.
 */
#include "config/appglobal.h"

#include <QTest>

class TestAppGlobal : public QObject {
    Q_OBJECT
private slots:
    void freshDefaults();
    void clearRstripKeepsFullWidthSemicolon();
};

void TestAppGlobal::freshDefaults()
{
    // A separate instance, so values written into the shared appglobal don't reach these checks.
    const AppGlobal fresh;
    QVERIFY(fresh.app_is_exe);
    QCOMPARE(fresh.backend, QStringLiteral("cpu"));
    QCOMPARE(fresh.theme, QStringLiteral("DARK"));
    QCOMPARE(fresh.trans_batch_size, 80);
    QCOMPARE(fresh.servicecode, 1000);
    QCOMPARE(fresh.version, QStringLiteral("1.0"));
    QCOMPARE(fresh.vercode, 10);
    QVERIFY(!fresh.UiReady);
    QCOMPARE(fresh.launcherPID, 0);
    QCOMPARE(fresh.windowWidth, QVariant(QString()));
    QCOMPARE(fresh.windowHeight, QVariant(QString()));
    // With no slash at the end, a path appended to host has to begin with one.
    QVERIFY(!fresh.host.endsWith(QLatin1Char('/')));
    QVERIFY(fresh.host.startsWith(QStringLiteral("http://127.0.0.1:")));
}

void TestAppGlobal::clearRstripKeepsFullWidthSemicolon()
{
    const QString strip = appglobal.clear_rstrip;
    // Sixteen characters with the ASCII semicolon counted twice, so at most fifteen different
    // ones.
    QCOMPARE(strip.size(), 16);
    QVERIFY(strip.contains(QLatin1Char(';')));
    QVERIFY(!strip.contains(QStringLiteral("；")));
    QCOMPARE(strip.count(QLatin1Char(';')), 2);
}

QTEST_GUILESS_MAIN(TestAppGlobal)
#include "tst_appglobal.moc"
