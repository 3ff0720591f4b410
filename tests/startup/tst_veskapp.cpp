#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

// The real program, started twice in the developer build.
class TestVeskApp : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceIsRefused();
    void unopenableDatabaseEndsTheStart();
};

namespace {

QProcessEnvironment programEnvironment(const QString &appData)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELB_ENV"), QStringLiteral("dev"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VESKAI_APPDATA"), appData);
    return env;
}

}  // namespace

void TestVeskApp::secondInstanceIsRefused()
{
    const QString appData = testsupport::testHome() + QStringLiteral("/running");
    const QProcessEnvironment env = programEnvironment(appData);
    const QString program = testsupport::binDir() + QStringLiteral("/VeskApp");

    // The developer build asks the web service on its default loopback address for its start-up data.
    QProcess service;
    service.start(testsupport::binDir() + QStringLiteral("/vesk_webservice"), {QStringLiteral("--port"), QStringLiteral("51030")});
    QVERIFY(service.waitForStarted());
    QVERIFY(service.waitForReadyRead(5000));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    QByteArray firstOutput;
    // The window announces itself once shown.
    QTRY_VERIFY_WITH_TIMEOUT((firstOutput += first.readAll()).contains("启动到显示耗时："), 10000);

    // The pages' database was created with its schema on the way.
    QVERIFY(QFileInfo(appData + QStringLiteral("/VeskAI/config/veskai.db")).size() > 0);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    QVERIFY(second.waitForFinished(10000));
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(err.contains(QStringLiteral("VeskAI: 程序已经在运行中，请勿重复操作！")), qPrintable(err));

    QCOMPARE(first.state(), QProcess::Running);
    first.terminate();
    QVERIFY(first.waitForFinished(5000));
    service.kill();
    service.waitForFinished();
}

void TestVeskApp::unopenableDatabaseEndsTheStart()
{
    // A folder where the database file belongs: the database cannot open, so the start fails.
    const QString appData = testsupport::testHome() + QStringLiteral("/baddb");
    QVERIFY(QDir().mkpath(appData + QStringLiteral("/VeskAI/config/veskai.db")));
    QProcess app;
    app.setProcessEnvironment(programEnvironment(appData));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(testsupport::binDir() + QStringLiteral("/VeskApp"), {});
    QVERIFY(app.waitForFinished(15000));
    const QString out = QString::fromUtf8(app.readAll());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() != 0, qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("数据库初始化失败")), qPrintable(out));
    QVERIFY2(!out.contains(QStringLiteral("启动到显示耗时：")), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestVeskApp)
#include "tst_veskapp.moc"
