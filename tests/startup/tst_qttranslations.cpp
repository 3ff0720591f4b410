/*
 * Runs the start-up's application set-up once, then checks Qt's own texts in Chinese, first
 * through direct translate() calls and then in widgets Qt builds itself. The set-up happens in
 * initTestCase(), which Qt Test runs before the other tests, so they all depend on it.
 */
#include "config/gui/startup.h"
#include "config/qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Qt's own dialogs speak the program's language once the start-up has set up the application.
class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The file comes from the Debian package the install script names.
        QVERIFY2(QFileInfo::exists(qttranslations::folder() + QStringLiteral("/qtbase_zh_CN.qm")),
                 qPrintable(qttranslations::folder()));
        // With no translator installed translate() returns its source text; this has to be checked
        // before the set-up, or the later results would prove nothing.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        // The sequence is a temporary that is gone after this statement, so the translations have
        // to outlast it.
        StartupSequence(StartupHooks{}).setUpApplication(*qApp);
    }

    void qtTextsAreChinese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("file dialog") << "QFileDialog" << "Look in:" << QStringLiteral("查找范围：");
        QTest::newRow("standard button") << "QPlatformTheme" << "Cancel" << QStringLiteral("取消");
    }
    void qtTextsAreChinese()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, chinese);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()), chinese);
    }

    // The widgets Qt builds itself show the translated texts.
    void builtInDialogsShowThem()
    {
        QFileDialog dialog;
        // A native dialog would not have Qt's child widgets, and the label lookup below would find
        // nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("查找范围："));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
