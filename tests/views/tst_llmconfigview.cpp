/*
 * Exercises the settings page that takes a service key, keeps it in protected form and afterwards
 * shows no more than a short hint of it. The tests share one settings store, from which the key is
 * removed before each test. They fill the field and press the buttons, then compare the decoded
 * value, the raw bytes of the store file, the field's placeholder and the latest toast.
 * Confirmations are answered by a fake message sink, except in the deletion test, which also goes
 * through the real modal box.
 */
#include "kit/infobar.h"
#include "kit/lineedit.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"
#include "support/mainwindowstandin.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/settings/regsettings.h"
#include "views/settings/view/llmconfigview.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

const QString kKey = QStringLiteral("deepseekapi");
// The tests cut pieces out of this value by position, so a replacement needs the same prefix, a
// similar length and matching expected hints.
const QString kSecret = QStringLiteral("sk-4f9a0c2e7b1d4e8a9c3b5d7f1a2c4e6b");

// Gives empty bytes when the file cannot be opened. A check that something is absent would then
// pass for nothing, so a test has to make sure that the file has content.
QByteArray storeBytes()
{
    QFile file(RegWindowSettings.storeFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the store file holds the key readable: as text, or as bytes in their Base64 form.
bool storeHoldsInClear(const QString &key)
{
    // The Base64 text is matched whole, padding included, so it is found where the key was encoded
    // on its own.
    const QByteArray bytes = storeBytes();
    return bytes.contains(key.toUtf8()) || bytes.contains(key.toUtf8().toBase64());
}

kit::InfoBar *lastToast(QWidget &window)
{
    const QList<kit::InfoBar *> bars = window.findChildren<kit::InfoBar *>();
    return bars.isEmpty() ? nullptr : bars.last();
}

// Every text a widget of the page shows or holds.
QStringList shownTexts(const QWidget &page)
{
    QStringList texts;
    // The search also finds subclasses and nested children, so the kit's own edits derived from
    // QLineEdit are covered. Placeholders are collected too, because the hint appears there.
    for (const auto *edit : page.findChildren<QLineEdit *>())
        texts << edit->text() << edit->placeholderText();
    for (const auto *label : page.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

}  // namespace

class TestLlmconfigView : public QObject {
    Q_OBJECT
private slots:
    // Pages read the stored state when they are built, so a key left by an earlier test would
    // change the next one.
    void init() { RegWindowSettings.removeValue(kKey); }

    void savedKeyIsStoredProtectedAndNeverShown()
    {
        testsupport::MainWindowStandIn window;
        LlmconfigView page;
        QCOMPARE(page.objectName(), QStringLiteral("Usellmconfig_uirsView"));
        QCOMPARE(page.PasswordLineEdit->text(), QString());
        // White space around a pasted key is normal and must be dropped; the comparison after the
        // click expects the bare key.
        page.PasswordLineEdit->setText(QStringLiteral(" \t") + kSecret + QStringLiteral("\n "));
        page.PrimaryPushButton->click();

        QCOMPARE(RegWindowSettings.getValueDecode(kKey).toString(), kSecret);
        QVERIFY(!storeBytes().isEmpty());
        QVERIFY(!storeHoldsInClear(kSecret));
        // The tail alone is searched for as well, to catch a key of which only a part is written
        // readably.
        QVERIFY(!storeBytes().contains(kSecret.right(16).toUtf8()));
        QCOMPARE(lastToast(window)->content(), QStringLiteral("保存成功"));

        // The field keeps no key; its placeholder tells one is stored.
        QCOMPARE(page.PasswordLineEdit->text(), QString());
        QCOMPARE(page.PasswordLineEdit->placeholderText(), LlmconfigView::stored_key_hint(kSecret));
        // The hint may show the prefix and the last four characters. The twenty characters from
        // position 3 lie between those, so they must not turn up in any text.
        for (const QString &text : shownTexts(page))
            QVERIFY2(!text.contains(kSecret.mid(3, 20)), qPrintable(text));

        // A new page shows the stored state, not the key.
        LlmconfigView again;
        QCOMPARE(again.PasswordLineEdit->text(), QString());
        QVERIFY(again.PasswordLineEdit->placeholderText().contains(QStringLiteral("sk-****4e6b")));
    }

    void keyStoredInPlainFormIsProtectedOnShowing()
    {
        // Writes the bare bytes, without the protection that setValueDecode gives. The next line
        // proves that the search really finds such a key.
        QVERIFY(RegWindowSettings.setValue(kKey, kSecret.toUtf8()));
        QVERIFY(storeHoldsInClear(kSecret));
        LlmconfigView page;
        QCOMPARE(page.PasswordLineEdit->text(), QString());
        QVERIFY(page.PasswordLineEdit->placeholderText().startsWith(QStringLiteral("已保存APIKEY：sk-****")));
        // Nothing was pressed since the key was written, so building the page alone must have
        // replaced the readable form.
        QVERIFY(!storeHoldsInClear(kSecret));
    }

    // A long key shows its last four characters, and its prefix if it has one. The six characters
    // of the short key are too few for that: four of them would be most of the key, so the hint
    // shows none.
    void hintGivesAwayLittle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("hint");
        QTest::newRow("service key") << kSecret << QStringLiteral("已保存APIKEY：sk-****4e6b，输入新的APIKEY可替换");
        QTest::newRow("no prefix") << QStringLiteral("abcdefghijklmnop") << QStringLiteral("已保存APIKEY：****mnop，输入新的APIKEY可替换");
        QTest::newRow("short") << QStringLiteral("sk-123") << QStringLiteral("已保存APIKEY，输入新的APIKEY可替换");
    }
    void hintGivesAwayLittle()
    {
        QFETCH(QString, key);
        QFETCH(QString, hint);
        QCOMPARE(LlmconfigView::stored_key_hint(key), hint);
    }

    // The field is empty as the page opens, a key stored or not: saving it untouched, or with
    // only white space, keeps the key. A key pasted with a line break or an unseen character
    // inside would go out cut short: it is refused, and what was typed stays to be mended.
    void unsavedFieldKeepsTheKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        const QString blank = QStringLiteral("未输入新的APIKEY，已保存的APIKEY保持不变");
        const QString unseen = QStringLiteral("APIKEY中含有换行、空格或不可见字符，请重新复制后再粘贴。");
        QTest::newRow("untouched") << QString() << blank;
        QTest::newRow("white space") << QStringLiteral("  \t ") << blank;
        // From here on the odd character sits in the middle of the key, since trimming would
        // remove white space at the ends.
        QTest::newRow("line break") << QStringLiteral("sk-new-0123\n456789") << unseen;
        QTest::newRow("carriage return") << QStringLiteral("sk-new-0123\r\n456789") << unseen;
        QTest::newRow("tab") << QStringLiteral("sk-new-0123\t456789") << unseen;
        QTest::newRow("blank") << QStringLiteral("sk-new-0123 456789") << unseen;
        // Qt does not count this character, or the control character in the next row, as white
        // space, so a plain test for spaces would let both through.
        QTest::newRow("zero-width space") << QStringLiteral("sk-new-0123") + QChar(0x200B) + QStringLiteral("456789") << unseen;
        QTest::newRow("control character") << QStringLiteral("sk-new-0123") + QChar(0x7F) + QStringLiteral("456789") << unseen;
    }
    void unsavedFieldKeepsTheKey()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        testsupport::MainWindowStandIn window;
        // The key has to be stored before the page is built for the page to start with the hint.
        QVERIFY(RegWindowSettings.setValueDecode(kKey, kSecret));
        LlmconfigView page;
        page.PasswordLineEdit->setText(typed);
        page.PrimaryPushButton->click();
        QCOMPARE(RegWindowSettings.getValueDecode(kKey).toString(), kSecret);
        QCOMPARE(lastToast(window)->content(), toast);
        QCOMPARE(page.PasswordLineEdit->placeholderText(), LlmconfigView::stored_key_hint(kSecret));
        // Nothing is cleared after a refusal, whereas a successful save empties the field.
        QCOMPARE(page.PasswordLineEdit->text(), typed);
    }

    // Removal is its own step, shown only while a key is stored and confirmed first.
    void deleteIsItsOwnConfirmedStep()
    {
        testsupport::MainWindowStandIn window;
        {
            LlmconfigView none;
            QVERIFY(none.DeleteKeyButton->isHidden());
            none.PrimaryPushButton->click();
            // The same empty field gives another message when a key is stored: then the user is
            // told that the key stays as it is.
            QCOMPARE(lastToast(window)->content(), QStringLiteral("请输入APIKEY"));
        }
        QVERIFY(RegWindowSettings.setValueDecode(kKey, kSecret));
        LlmconfigView page;
        QVERIFY(!page.DeleteKeyButton->isHidden());
        {
            // Answers no. The block ends the sink's scope, so the later click reaches the real
            // box.
            seamfakes::AnsweringMessageSink no(0);
            const ScopedMessageSink scope(no);
            page.DeleteKeyButton->click();
            QCOMPARE(no.runs, 1);
            QCOMPARE(no.content, QStringLiteral("确定删除已保存的APIKEY吗？"));
            // The question must be marked as a dangerous one.
            QVERIFY(no.danger);
        }
        QCOMPARE(RegWindowSettings.getValueDecode(kKey).toString(), kSecret);

        // Confirmed through the real modal box.
        bool pressed = false;
        // The click below does not return until the box is closed, so the box has to be answered
        // from a timer running in its event loop. The timer repeats because the box may not exist
        // yet at the first tick.
        QTimer presser;
        presser.setInterval(20);
        connect(&presser, &QTimer::timeout, &page, [&] {
            // The box is an overlay over the main window, not a window of its own.
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *box = qobject_cast<kit::MessageBox *>(widget);
                // The button text picks out the deletion box, and the flag limits the timer to a
                // single press.
                if (box && !pressed && box->yesButton->text() == QStringLiteral("删除")) {
                    pressed = true;
                    box->yesButton->click();
                }
            }
        });
        presser.start();
        page.DeleteKeyButton->click();
        presser.stop();
        // Without this check, a deletion that never asked would pass as well.
        QVERIFY(pressed);
        // An invalid value means that the entry is gone, not that an empty key is stored.
        QVERIFY(!RegWindowSettings.getValueDecode(kKey).isValid());
        QCOMPARE(lastToast(window)->content(), QStringLiteral("APIKEY已删除"));
        QVERIFY(page.DeleteKeyButton->isHidden());
        // With no key left, the placeholder goes back to the sample format.
        QCOMPARE(page.PasswordLineEdit->placeholderText(), QStringLiteral("sk-xxxxxxxxxxxxxxxxxxxxxxxx"));
    }

    void saveThatDoesNotReadBackIsReported()
    {
        testsupport::MainWindowStandIn window;
        LlmconfigView page;
        // A folder where the store file should be: nothing can be written or read there.
        const QString store = RegWindowSettings.storeFile();
        // The file must go first, because a folder cannot be created under the name of an existing
        // file.
        QFile::remove(store);
        QVERIFY(QDir().mkpath(store));
        page.PasswordLineEdit->setText(kSecret);
        page._onPrimaryPushButton();
        // Removed before the checks: a failing check returns from the test at once and would leave
        // the folder to break the tests that follow.
        QDir(store).removeRecursively();
        kit::InfoBar *bar = lastToast(window);
        QVERIFY(bar);
        QCOMPARE(bar->severity(), kit::InfoBarIcon::ERROR);
        QCOMPARE(bar->content(), QStringLiteral("APIKEY保存失败，请重启软件或联系客服。"));
    }

    void consoleOpensOnlyWhenConfirmed()
    {
        testsupport::MainWindowStandIn window;
        LlmconfigView page;
        // The answer is no, so running the test does not open a browser.
        seamfakes::AnsweringMessageSink no(0);
        const ScopedMessageSink scope(no);
        page.PrimaryPushButton2->click();
        QCOMPARE(no.runs, 1);
        QCOMPARE(no.content, QStringLiteral("是否打开 https://platform.deepseek.com/api_keys"));
        QCOMPARE(page.PrimaryPushButton2->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    void screenshots()
    {
        // With a key stored, the pictures show the hint and the delete button.
        QVERIFY(RegWindowSettings.setValueDecode(kKey, kSecret));
        LlmconfigView page;
        page.resize(900, 500);
        testsupport::saveThemedScreenshots(page, QStringLiteral("settings-llmconfig"));
    }
};

QTEST_MAIN(TestLlmconfigView)
#include "tst_llmconfigview.moc"
