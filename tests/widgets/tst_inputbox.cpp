/*
 * Drives the modal text dialog as a caller would: a map of keys configures it, exec runs it, and
 * result_data holds the answer once it is accepted. The dialog takes its parent, its card size and
 * its glossary entries from appglobal, which init fills before each case. Since exec blocks, the
 * user's part is queued beforehand and runs inside the dialog's own event loop. A configuration
 * outlives the dialog that received it, so the order of the cases matters.
 */
#include "config/appglobal.h"
#include "support/screenshot.h"
#include "utils/records/inputjson.h"
#include "widgets/inputbox.h"

#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/separator.h"
#include "kit/theme.h"

#include <QBoxLayout>
#include <QTimer>
#include <QTest>

namespace {

namespace c = records::inputjson::keys;
namespace r = records::inputjson::result_keys;

// The smallest configuration used here: no title line and no lists. The two builders below start
// from it, and their insert calls replace the title it sets.
QVariantMap prompt(const QString &content = QString())
{
    return {{c::title, QStringLiteral("修改提示词")},
            {c::placeholderText, QStringLiteral("请输入翻译时的自定义提示词，不能为空。")},
            {c::content, content}};
}

// Adds both choice lists. The model list starts on its second entry, and the glossary list offers
// three titles although init stores entries for just two of them; the case about a failed lookup
// needs that gap.
QVariantMap proofreading()
{
    QVariantMap config = prompt(QStringLiteral("去掉口语词"));
    config.insert(c::title, QStringLiteral("字幕校对提示词"));
    config.insert(c::comboboxlist, QStringList{QStringLiteral("deepseek-chat"), QStringLiteral("deepseek-reasoner")});
    config.insert(c::selectbox, 1);
    config.insert(c::shuyutitlelist, QStringList{QStringLiteral("无"), QStringLiteral("影视"), QStringLiteral("游戏")});
    config.insert(c::shuyukuselectbox, 0);
    return config;
}

QVariantMap glossaryTitle()
{
    QVariantMap config = prompt();
    config.insert(c::title, QStringLiteral("新增术语库"));
    config.insert(c::showinput, true);
    config.insert(c::inputPlaceholderText, QStringLiteral("术语库标题，用于自己辨识。"));
    return config;
}

// One entry in the form kept in appglobal.shuyukulist. Its keys belong to the entry, not to the
// dialog's configuration, hence the plain literals.
QVariantMap glossary(const QString &title, const QString &content)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("content"), content}};
}

// Runs the dialog modally; `act` works it once the run has begun, as the user would.
int run(InputBox &box, const std::function<void()> &act)
{
    // A zero timer fires when an event loop next runs, which here is the one inside exec. It has
    // to be set before exec, and `act` has to end the dialog, or exec does not return.
    QTimer::singleShot(0, &box, act);
    return box.exec();
}

}  // namespace

class TestInputBox : public QObject {
    Q_OBJECT
private slots:
    // Declared first because Qt Test runs the slots in this order: the built-in texts can be seen
    // just as long as no earlier case has handed over a configuration.
    void builtInsBeforeAnyConfiguration();
    void init();
    void cleanup() { m_window.hide(); }
    void counterCountsCodePoints_data();
    void counterCountsCodePoints();
    void blankTextIsRefused();
    void confirmGivesTheTrimmedText();
    void titleLineRules();
    void wholeByKeyboard();
    void modelAndGlossaryChoices();
    void glossaryLookupFailureStillAccepts();
    void cardIsHalfTheMainWindow_data();
    void cardIsHalfTheMainWindow();
    void configurationOutlivesTheDialog();
    void cancelLeavesNothing();

private:
    // One window for all cases, shown by init and hidden by cleanup. appglobal.app_self points to
    // it, and the dialogs become its children without being given a parent.
    QWidget m_window;
};

void TestInputBox::init()
{
    appglobal.app_self = &m_window;
    appglobal.windowWidth = 1423;
    appglobal.windowHeight = 851;
    appglobal.shuyukulist = {glossary(QStringLiteral("无"), QString()),
                             glossary(QStringLiteral("影视"), QStringLiteral("算力=Computing Power"))};
    m_window.resize(1423, 851);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    kit::setTheme(kit::Theme::Light);
}

void TestInputBox::builtInsBeforeAnyConfiguration()
{
    InputBox box;
    QCOMPARE(box.titleLabel->text(), QStringLiteral("提示"));
    QCOMPARE(box.PlainTextEdit->placeholderText(), QStringLiteral("请输入内容"));
    QCOMPARE(box.PlainTextEdit->toPlainText(), QString());
    QCOMPARE(box.CaptionLabel->text(), QStringLiteral("内容长度：0"));
    // Without a configuration that asks for them, the optional inputs are not created at all, so
    // code that reads these pointers has to check them first. The layout for the lists exists but
    // is empty.
    QVERIFY(!box._ComboBox && !box._ComboBox_2 && !box._LineEdit);
    QCOMPARE(box._QHBoxLayout->count(), 0);
}

void TestInputBox::counterCountsCodePoints_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("counter");
    QTest::newRow("nothing") << "" << "" << "内容长度：0";
    QTest::newRow("initial text counts at once") << "abc" << "" << "内容长度：3";
    QTest::newRow("untrimmed") << "" << " a " << "内容长度：3";
    // The emoji takes two UTF-16 units, so this string has a size() of 4. Counted by code points
    // it is emoji, character and line break: 3.
    QTest::newRow("beyond the basic plane counts once") << "" << QString::fromUcs4(U"😀中\n") << "内容长度：3";
}

void TestInputBox::counterCountsCodePoints()
{
    QFETCH(QString, content);
    QFETCH(QString, typed);
    QFETCH(QString, counter);
    InputBox box(prompt(content));
    // An empty `typed` means the text is left alone, so the counter must already be right from the
    // constructor, without a change signal from typing.
    if (!typed.isEmpty())
        box.PlainTextEdit->setPlainText(typed);
    QCOMPARE(box.CaptionLabel->text(), counter);
    QCOMPARE(box.PlainTextEdit->toPlainText(), typed.isEmpty() ? content : typed);
}

// Blanks, a line break, a tab and the full-width space U+3000 together still count as no input.
// The refusal keeps the dialog open, shows the message and puts the focus back on the text.
void TestInputBox::blankTextIsRefused()
{
    InputBox box(prompt());
    bool openAfterRefusal = false;
    bool focused = false;
    const int result = run(box, [&] {
        box.PlainTextEdit->setPlainText(QString::fromUtf8(" \n\t\u3000 "));
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
        // Noted during the run, because after exec the dialog is closed and both its visibility
        // and its focus are gone.
        openAfterRefusal = box.isVisible();
        focused = box.window()->focusWidget() == box.PlainTextEdit;
        // Typing does not take the message away.
        box.PlainTextEdit->setPlainText(QStringLiteral("x"));
        QTest::mouseClick(box.cancelButton, Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QVERIFY(openAfterRefusal);
    QVERIFY(focused);
    // isHidden is used since the dialog is closed by now; isVisible would be false for the label
    // whether or not the message was taken away.
    QVERIFY(!box.error_CaptionLabel->isHidden());
    QCOMPARE(box.error_CaptionLabel->text(), QStringLiteral("输入的内容不能为空"));
}

void TestInputBox::confirmGivesTheTrimmedText()
{
    InputBox box(prompt());
    const int result = run(box, [&box] {
        box.PlainTextEdit->setPlainText(QStringLiteral("\n  请翻译得口语化一些 \n"));
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    // Comparing the whole map also shows that the title, index and glossary keys are left out when
    // their inputs were not configured.
    QCOMPARE(box.result_data, (QVariantMap{{r::text, QStringLiteral("请翻译得口语化一些")}}));
}

// The title line and the text follow different rules: the text is trimmed and refused when blank,
// while the title is refused when empty but otherwise kept as typed, so three blanks come back as
// three blanks.
void TestInputBox::titleLineRules()
{
    InputBox box(glossaryTitle());
    QCOMPARE(box.viewLayout->indexOf(box._LineEdit), 1);  // directly under the title
    QCOMPARE(box._LineEdit->placeholderText(), QStringLiteral("术语库标题，用于自己辨识。"));
    bool refused = false;
    bool focused = false;
    const int result = run(box, [&] {
        // The text is filled in first, so the refusal that follows can come from the empty title
        // alone. The focus then goes to the title line instead of the text.
        box.PlainTextEdit->setPlainText(QStringLiteral("神经网络=Neural Network"));
        QTest::mouseClick(box.yesButton, Qt::LeftButton);  // no title yet
        refused = box.isVisible() && box.error_CaptionLabel->text() == QStringLiteral("输入的内容不能为空");
        focused = box.window()->focusWidget() == box._LineEdit;
        // A title of blanks is taken as typed.
        box._LineEdit->setText(QStringLiteral("   "));
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    });
    QVERIFY(refused);
    QVERIFY(focused);
    QCOMPARE(result, 1);
    QCOMPARE(box.result_data.value(r::inputtitle).toString(), QStringLiteral("   "));
    QCOMPARE(box.result_data.value(r::text).toString(), QStringLiteral("神经网络=Neural Network"));
    QVERIFY(!box.result_data.contains(r::currentindex));
}

void TestInputBox::wholeByKeyboard()
{
    // Typed, then Tab on to "确定" and Space: a tab is never typed into the text.
    InputBox box(glossaryTitle());
    QString typed;
    bool left = false;
    bool reached = false;
    const int result = run(box, [&] {
        box._LineEdit->setText(QStringLiteral("t"));
        box.PlainTextEdit->setFocus();
        QTest::keyClicks(box.PlainTextEdit, QStringLiteral("a=b"));
        QTest::keyClick(box.PlainTextEdit, Qt::Key_Tab);
        typed = box.PlainTextEdit->toPlainText();
        left = !box.PlainTextEdit->hasFocus();
        QWidget &window = *box.window();
        // The focus widget is read anew after each Tab. The limit of 60 ends the loop if the focus
        // circles without reaching the button.
        for (int presses = 0; presses < 60 && window.focusWidget() && window.focusWidget() != box.yesButton; ++presses)
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        reached = window.focusWidget() == box.yesButton;
        QTest::keyClick(box.yesButton, Qt::Key_Space);
        // If Space did not press the button, the dialog would still be open and exec would wait
        // for good. Rejecting it turns that into a failed comparison.
        if (box.isVisible())
            box.reject();
    });
    QCOMPARE(typed, QStringLiteral("a=b"));
    QVERIFY(left);
    QVERIFY(reached);
    QCOMPARE(result, 1);
    QCOMPARE(box.result_data.value(r::text).toString(), QStringLiteral("a=b"));
}

// Builds both lists from the configuration, checks their places and preselection, then changes
// both choices before confirming, so the result cannot simply repeat the configured indexes 1 and
// 0.
void TestInputBox::modelAndGlossaryChoices()
{
    InputBox box(proofreading());
    // Left to right: the model label, its list, a stretch, the glossary label, its list.
    QCOMPARE(box._QHBoxLayout->count(), 5);
    QCOMPARE(box._QHBoxLayout->itemAt(0)->widget(), box._BodyLabel);
    QCOMPARE(box._QHBoxLayout->itemAt(2)->spacerItem() != nullptr, true);
    QCOMPARE(box._QHBoxLayout->itemAt(4)->widget(), box._ComboBox_2);
    QCOMPARE(box._BodyLabel->text(), QStringLiteral("选择模型:"));
    QCOMPARE(box._BodyLabel_2->text(), QStringLiteral("术语库:"));
    QCOMPARE(box._ComboBox->currentText(), QStringLiteral("deepseek-reasoner"));
    QCOMPARE(box._ComboBox_2->currentIndex(), 0);

    box.show();
    // The picture is taken of m_window, the dialog's parent, and not of the dialog.
    testsupport::saveScreenshot(m_window, QStringLiteral("inputbox-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(m_window, QStringLiteral("inputbox-dark"));
    kit::setTheme(kit::Theme::Light);
    // Hidden again because exec in run() shows the dialog itself.
    box.hide();

    const int result = run(box, [&box] {
        box._ComboBox->setCurrentIndex(0);
        box._ComboBox_2->setCurrentIndex(1);
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
    });
    QCOMPARE(result, 1);
    // Index 0 goes with its text deepseek-chat. The glossary moves to its second title, and what
    // is returned is that entry's content from appglobal.shuyukulist, not the title.
    QCOMPARE(box.result_data, (QVariantMap{{r::text, QStringLiteral("去掉口语词")},
                                           {r::currentindex, 0},
                                           {r::currenttext, QStringLiteral("deepseek-chat")},
                                           {r::shuyucontent, QStringLiteral("算力=Computing Power")}}));
}

// Choices that do not resolve must not block the user: the dialog still accepts and gives the
// text, with the glossary key left out.
void TestInputBox::glossaryLookupFailureStillAccepts()
{
    QVariantMap config = proofreading();
    config.insert(c::shuyukuselectbox, 2);  // a title without an entry behind it
    config.insert(c::selectbox, 9);         // outside its list: the first entry stays
    InputBox box(config);
    QCOMPARE(box._ComboBox->currentIndex(), 0);
    const int result = run(box, [&box] { QTest::mouseClick(box.yesButton, Qt::LeftButton); });
    QCOMPARE(result, 1);
    // A missing key says that no entry was found. An entry with nothing in it, as in the second
    // half, gives the key with an empty string, so a caller can tell the two apart.
    QVERIFY(!box.result_data.contains(r::shuyucontent));
    QCOMPARE(box.result_data.value(r::text).toString(), QStringLiteral("去掉口语词"));

    // The entry "无" gives its empty content.
    config.insert(c::shuyukuselectbox, 0);
    InputBox none(config);
    QCOMPARE(run(none, [&none] { QTest::mouseClick(none.yesButton, Qt::LeftButton); }), 1);
    QCOMPARE(none.result_data.value(r::shuyucontent), QVariant(QString()));
}

// Halves are rounded to the nearest even number. 1423 / 2 is 711.5 and gives 712, where rounding
// up would agree; 1425 / 2 is 712.5 and gives 712, where rounding up would give 713. The second
// row is the one that tells the two rules apart.
void TestInputBox::cardIsHalfTheMainWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("card");
    QTest::newRow("1423 x 851") << 1423 << 851 << QSize(712, 426);
    QTest::newRow("halves go to even") << 1425 << 853 << QSize(712, 426);
    QTest::newRow("1427") << 1427 << 850 << QSize(714, 425);
}

void TestInputBox::cardIsHalfTheMainWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, card);
    // Just the numbers change while m_window keeps its size, so the card must be measured by these
    // and not by the widget. They have to be set before the dialog is constructed.
    appglobal.windowWidth = width;
    appglobal.windowHeight = height;
    InputBox box(prompt());
    // An equal minimum and maximum fix the card, so long texts cannot stretch it.
    QCOMPARE(box.widget->minimumSize(), card);
    QCOMPARE(box.widget->maximumSize(), card);
    QCOMPARE(box.objectName(), QStringLiteral("input_box"));
    QCOMPARE(box.parentWidget(), &m_window);
    QCOMPARE(box.maskColor(), QColor(0, 0, 0, 155));
    QCOMPARE(box.yesButton->text(), QStringLiteral("确定"));
    QCOMPARE(box.cancelButton->text(), QStringLiteral("取消"));
    QCOMPARE(box.yesButton->height(), 38);
    QCOMPARE(box.HorizontalSeparator->maximumWidth(), 1);
    QCOMPARE(box.viewLayout->spacing(), 9);
}

// The inner block destroys the configured dialog before the next one is built, so what the second
// shows cannot come from a living dialog. This is also why the case for the built-in texts comes
// first.
void TestInputBox::configurationOutlivesTheDialog()
{
    { InputBox configured(proofreading()); }
    // Without a configuration a dialog shows the last one, choice rows included.
    InputBox again;
    QCOMPARE(again.titleLabel->text(), QStringLiteral("字幕校对提示词"));
    QVERIFY(again._ComboBox);
    QVERIFY(again._ComboBox_2);
    QCOMPARE(again.PlainTextEdit->placeholderText(), QStringLiteral("请输入翻译时的自定义提示词，不能为空。"));
}

void TestInputBox::cancelLeavesNothing()
{
    // The dialog starts with text in it, so an empty result shows that cancelling does not hand
    // back even the untouched initial text.
    InputBox box(prompt(QStringLiteral("原来的提示词")));
    const int result = run(box, [&box] { QTest::mouseClick(box.cancelButton, Qt::LeftButton); });
    QCOMPARE(result, 0);
    QVERIFY(box.result_data.isEmpty());
}

QTEST_MAIN(TestInputBox)
#include "tst_inputbox.moc"
