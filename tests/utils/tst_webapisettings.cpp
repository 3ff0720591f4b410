/*
 * Checks where the local model's server and model paths come from. Each row sets the packaged flag
 * and a stored server path, while both environment variables are set in every row. The test swaps
 * the global flag and the settings reader, compares both paths, then puts the flag back and clears
 * the reader.
 */
#include "config/appglobal.h"
#include "utils/settings/webapisettings.h"

#include <QTest>

// The local model's program and model paths: a stored setting, else (developer build only) the
// run script's environment.
class TestWebApiSettings : public QObject {
    Q_OBJECT
private slots:
    void localModelPaths_data();
    void localModelPaths();
};

void TestWebApiSettings::localModelPaths_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("server");
    QTest::addRow("developer build, nothing stored") << false << QVariant() << "/env/vesk_llamaserver";
    QTest::addRow("developer build, stored path") << false << QVariant("/stored/llama-server") << "/stored/llama-server";
    // The variables are set here too, so an empty path shows that they were passed over.
    QTest::addRow("packaged build ignores the environment") << true << QVariant() << "";
    QTest::addRow("packaged build, stored path") << true << QVariant("/stored/llama-server") << "/stored/llama-server";
}

void TestWebApiSettings::localModelPaths()
{
    QFETCH(bool, packaged);
    QFETCH(QVariant, stored);
    QFETCH(QString, server);
    qputenv("VESKAI_DEV_LLAMA_SERVER", "/env/vesk_llamaserver");
    qputenv("VESKAI_DEV_LLAMA_MODEL", "/env/model.json");
    const bool wasPackaged = appglobal.app_is_exe;
    appglobal.app_is_exe = packaged;
    // Only the server key gets the row's value. The model path therefore always looks unstored and
    // comes from the environment, or is empty in a packaged build.
    webapi_settings::setReader([stored](const QString &key) {
        return key == QLatin1String("llama_server_path") ? stored : QVariant();
    });
    QCOMPARE(webapi_settings::llamaServerPath(), server);
    QCOMPARE(webapi_settings::llamaModelPath(), packaged ? QString() : QStringLiteral("/env/model.json"));
    webapi_settings::setReader({});
    appglobal.app_is_exe = wasPackaged;
}

QTEST_GUILESS_MAIN(TestWebApiSettings)
#include "tst_webapisettings.moc"
