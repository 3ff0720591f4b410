#include "launcher/launcheroptions.h"

#include <QTest>

class TestLauncherOptions : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void leadingInteger_data();
    void leadingInteger();
};

void TestLauncherOptions::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("relaunch");
    QTest::addColumn<int>("waitPid");
    QTest::addColumn<bool>("waits");
    QTest::newRow("none") << QStringList{} << false << 0 << false;
    QTest::newRow("restart") << QStringList{"--relaunch", "--wait-pid=4242"} << true << 4242 << true;
    QTest::newRow("switch in capitals, id first") << QStringList{"--wait-pid=17", "--RELAUNCH"} << true << 17 << true;
    QTest::newRow("option in capitals is not it") << QStringList{"--relaunch", "--Wait-Pid=17"} << true << 0 << false;
    QTest::newRow("id without the switch") << QStringList{"--wait-pid=17"} << false << 17 << false;
    QTest::newRow("switch alone") << QStringList{"--relaunch"} << true << 0 << false;
    QTest::newRow("prefix alone") << QStringList{"--relaunch", "--wait-pid="} << true << 0 << false;
    QTest::newRow("letters") << QStringList{"--relaunch", "--wait-pid=abc"} << true << 0 << false;
    QTest::newRow("zero") << QStringList{"--relaunch", "--wait-pid=0"} << true << 0 << false;
    QTest::newRow("last id counts") << QStringList{"--relaunch", "--wait-pid=17", "--wait-pid=0"} << true << 0 << false;
    QTest::newRow("last id counts, other way") << QStringList{"--wait-pid=0", "--relaunch", "--wait-pid=9"} << true << 9
                                               << true;
    QTest::newRow("switch must be whole") << QStringList{"--relaunched", "--wait-pid=9"} << false << 9 << false;
    QTest::newRow("others ignored") << QStringList{"-platform", "offscreen", "4711"} << false << 0 << false;
}

void TestLauncherOptions::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, relaunch);
    QFETCH(int, waitPid);
    QFETCH(bool, waits);
    const LauncherOptions options = launcheroptions::parse(arguments);
    QCOMPARE(options.relaunch, relaunch);
    QCOMPARE(options.wait_pid, waitPid);
    QCOMPARE(options.waitsForPreviousInstance(), waits);
}

void TestLauncherOptions::leadingInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "1234" << 1234;
    QTest::newRow("white space first") << " \t 56" << 56;
    QTest::newRow("plus") << "+7" << 7;
    QTest::newRow("minus") << "-8" << -8;
    QTest::newRow("stops at a letter") << "12ab3" << 12;
    QTest::newRow("blank inside") << "12 3" << 12;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("beyond the largest") << "99999999999999999999" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("beyond the smallest") << "-99999999999" << int(-2147483647 - 1);
}

void TestLauncherOptions::leadingInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(launcheroptions::leadingInteger(text), value);
}

QTEST_APPLESS_MAIN(TestLauncherOptions)
#include "tst_launcheroptions.moc"
