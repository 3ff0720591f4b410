/*
 * Checks the message helpers without a user: dialogs go to a MessageSink instead of waiting for a
 * click, while bars and tips are looked up as children of a real window. init runs before each
 * test and data row; it creates the window, publishes it as appglobal.app_self and installs a
 * fresh RecordingSink, and cleanup undoes this. A test calls a helper such as showMessage or Toast
 * and then reads either the values the sink copied or the widgets found in the window.
 */
#include "utils/messages/message.h"

#include "config/appglobal.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"
#include "kit/teachingtip.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QTest>

namespace {

// Answers every dialog with a fixed result and keeps what it was shown.
class RecordingSink final : public MessageSink {
public:
    int exec(kit::MessageBox &box) override
    {
        ++count;
        title = box.titleLabel->text();
        content = box.contentLabel->text();
        yesText = box.yesButton->text();
        cancelText = box.cancelButton->text();
        // isVisible would also depend on the parents being shown, and this sink does not show the
        // box; isHidden asks about the button itself.
        cancelVisible = !box.cancelButton->isHidden();
        yesSheet = box.yesButton->styleSheet();
        yesMinHeight = box.yesButton->minimumHeight();
        cancelMinHeight = box.cancelButton->minimumHeight();
        groupMinWidth = box.buttonGroup->minimumWidth();
        contentMaxWidth = box.contentLabel->maximumWidth();
        parent = box.parentWidget();
        return answer;
    }
    // 1 means confirmed and 0 cancelled or closed. Tests set it before they call the helper.
    int answer = 1;
    int count = 0;
    QString title, content, yesText, cancelText, yesSheet;
    bool cancelVisible = true;
    int yesMinHeight = 0, cancelMinHeight = 0, groupMinWidth = 0, contentMaxWidth = 0;
    QWidget *parent = nullptr;
};

// Closes the dialog's window while the dialog runs, as a window torn down under an open dialog.
class WindowClosingSink final : public MessageSink {
public:
    int exec(kit::MessageBox &box) override
    {
        // window() is either the box itself or an ancestor, so the box is destroyed in both cases
        // and must not be touched after this line.
        delete box.window();
        // Reports a confirmation on purpose: the caller has to notice that the dialog is gone and
        // not rely on this value.
        return 1;
    }
};

// Searches all levels, so bars on a page inside the window are found as well.
QList<kit::InfoBar *> bars(QWidget *w) { return w->findChildren<kit::InfoBar *>(); }

}  // namespace

class TestMessage : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        appglobal.app_self = m_window.get();
        appglobal.showExiting = false;
        // Assigning a new sink resets the answer to 1 and the count to 0, so nothing recorded
        // carries over from the test before.
        m_sink = RecordingSink();
        setMessageSink(&m_sink);
    }
    void cleanup()
    {
        // The global pointers are cleared before the window is destroyed, so they do not point at
        // a deleted widget. Qt Test calls cleanup after a failed test too. The window takes its
        // remaining bars with it.
        setMessageSink(nullptr);
        appglobal.app_self = nullptr;
        m_window.reset();
    }

    void confirmationDefaultsAndAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::newRow("confirm") << 1 << true;
        QTest::newRow("cancel or closed") << 0 << false;
    }
    void confirmationDefaultsAndAnswer()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        m_sink.answer = answer;
        QCOMPARE(showMessage(QStringLiteral("确认删除吗？")), result);
        // No parent was passed, so app_self has to be used.
        QCOMPARE(m_sink.parent, m_window.get());
        QCOMPARE(m_sink.title, QStringLiteral("提示"));
        QCOMPARE(m_sink.content, QStringLiteral("确认删除吗？"));
        QCOMPARE(m_sink.yesText, QStringLiteral("确定"));
        QCOMPARE(m_sink.cancelText, QStringLiteral("取消"));
        QVERIFY(m_sink.cancelVisible);
        QCOMPARE(m_sink.yesMinHeight, 34);
        QCOMPARE(m_sink.cancelMinHeight, 34);
        QCOMPARE(m_sink.groupMinWidth, 380);
        QCOMPARE(m_sink.contentMaxWidth, 460);
        // The default confirm button keeps the style of a primary button; the danger style is
        // tested below.
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral("kit--PrimaryPushButton")));
    }

    void dangerStyleOnlyWhenDeleting()
    {
        // The last two arguments are the Esc option and the delete flag; the latter selects the
        // danger style.
        showMessage(QStringLiteral("清空？"), QStringLiteral("提示"), QStringLiteral("确定"), QStringLiteral("取消"), nullptr,
                    false, true);
        // Equality shows that the button's whole style sheet is replaced. The checks below pin the
        // colours, which this line alone would not, as both sides come from the same function.
        QCOMPARE(m_sink.yesSheet, dangerButtonStyle());
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral("background-color: #dc3545")));
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral(":hover { background-color: #bb2d3b")));
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral(":pressed { background-color: #b02a37")));
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral("color: white")));
        QVERIFY(m_sink.yesSheet.contains(QStringLiteral("font-weight: bold")));
    }

    void escCloseMakesNoDifference()
    {
        showMessage(QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("y"), QStringLiteral("n"), nullptr, true);
        // A copy is needed, because the next call overwrites m_sink.
        const RecordingSink withEsc = m_sink;
        showMessage(QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("y"), QStringLiteral("n"), nullptr, false);
        QCOMPARE(withEsc.yesSheet, m_sink.yesSheet);
        QCOMPARE(withEsc.cancelVisible, m_sink.cancelVisible);
    }

    void pageMessageShowsOneButton()
    {
        pageMessage(QStringLiteral("已完成"), QStringLiteral("提示"), QStringLiteral("知道了"), QStringLiteral("关闭"));
        QCOMPARE(m_sink.count, 1);
        QCOMPARE(m_sink.yesText, QStringLiteral("知道了"));
        QCOMPARE(m_sink.cancelText, QStringLiteral("关闭"));
        // The cancel button still gets its text and is merely hidden.
        QVERIFY(!m_sink.cancelVisible);
        // Wider than the 460 of showMessage.
        QCOMPARE(m_sink.contentMaxWidth, 660);
    }

    void windowGoneWhileOpenIsNotConfirmed()
    {
        // Not held by m_window, since the sink destroys the dialog's window during the call.
        auto *window = new QWidget;
        window->show();
        WindowClosingSink closing;
        setMessageSink(&closing);
        QVERIFY(!showMessage(QStringLiteral("删除吗？"), QStringLiteral("提示"), QStringLiteral("确定"),
                             QStringLiteral("取消"), window));
        // closing is a local object, so the global pointer must leave it before the function ends.
        // If the check above fails and returns early, cleanup resets the pointer.
        setMessageSink(&m_sink);
    }

    void exitingTurnsDialogsIntoBar()
    {
        appglobal.showExiting = true;
        // With a confirming answer in place, the false below proves that the sink was not asked.
        m_sink.answer = 1;
        QVERIFY(!showMessage(QStringLiteral("退出中")));
        pageMessage(QStringLiteral("通知"));
        QCOMPARE(m_sink.count, 0);
        const auto shown = bars(m_window.get());
        // One bar comes from showMessage and one from pageMessage.
        QCOMPARE(shown.size(), 2);
        for (kit::InfoBar *bar : shown) {
            QCOMPARE(bar->severity(), kit::InfoBarIcon::SUCCESS);
            QCOMPARE(bar->duration(), 3000);
            QVERIFY(bar->isClosable());
            QVERIFY(bar->title().isEmpty());
        }
    }

    void barsTakeSeverityAndArguments()
    {
        auto *page = new QWidget(m_window.get());
        page->resize(400, 300);
        Toast(QStringLiteral("成功"), QStringLiteral("标题"), page, false, 1000);
        InfoToast(QStringLiteral("注意"));
        ErrorToast(QStringLiteral("失败"), QString(), false);
        const auto onPage = bars(page);
        QCOMPARE(onPage.size(), 1);
        QCOMPARE(onPage[0]->severity(), kit::InfoBarIcon::SUCCESS);
        QCOMPARE(onPage[0]->title(), QStringLiteral("标题"));
        QVERIFY(!onPage[0]->isClosable());
        QCOMPARE(onPage[0]->position(), kit::InfoBarPosition::TOP);
        kit::InfoBar *warning = nullptr, *error = nullptr;
        // Direct children only, which leaves out the bar on page. The two bars are told apart by
        // severity, so their order does not matter.
        for (kit::InfoBar *bar : m_window->findChildren<kit::InfoBar *>(Qt::FindDirectChildrenOnly)) {
            if (bar->severity() == kit::InfoBarIcon::WARNING)
                warning = bar;
            if (bar->severity() == kit::InfoBarIcon::ERROR)
                error = bar;
        }
        QVERIFY(warning && error);
        QVERIFY(warning->isClosable());
        // The third argument of ErrorToast is the closable flag.
        QVERIFY(!error->isClosable());
        QCOMPARE(error->content(), QStringLiteral("失败"));
    }

    void shortToastClosesItself()
    {
        Toast(QStringLiteral("已复制"), QString(), nullptr, true, 800);
        // QPointer turns null when the bar is deleted, which is how the test sees it close.
        // value(0) gives null for an empty list, where an index would be out of range.
        QPointer<kit::InfoBar> bar = bars(m_window.get()).value(0);
        QVERIFY(bar);
        // At 500 of 800 ms the bar must still exist; the timed check below then allows up to 1500
        // ms more for closing and deletion.
        QTest::qWait(500);
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(!bar, 1500);
    }

    void copyWithAndWithoutBar_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hasMessage");
        QTest::addColumn<QString>("message");
        // A missing message and an empty one are separate rows but have the same outcome: the text
        // is copied and no bar appears. The values differ because the clipboard keeps its text
        // between rows.
        QTest::newRow("no message") << "log-1" << false << QString();
        QTest::newRow("empty message") << "log-2" << true << QString();
        QTest::newRow("message") << "log-3" << true << QStringLiteral("复制成功");
    }
    void copyWithAndWithoutBar()
    {
        QFETCH(QString, value);
        QFETCH(bool, hasMessage);
        QFETCH(QString, message);
        onCopy(value, hasMessage ? std::optional<QString>(message) : std::nullopt);
        QCOMPARE(QGuiApplication::clipboard()->text(), value);
        const auto shown = bars(m_window.get());
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(shown[0]->content(), message);
    }

    void tooltipPointsAtTarget()
    {
        auto *target = new QWidget(m_window.get());
        target->setGeometry(100, 100, 40, 20);
        // Passes the side as text; the last check expects it to become the matching tail position.
        Tooltip(target, QStringLiteral("提示文字"), m_window.get(), QStringLiteral("bottom"));
        auto *tip = m_window->findChild<kit::TeachingTip *>();
        QVERIFY(tip);
        QCOMPARE(tip->target(), target);
        QCOMPARE(tip->content(), QStringLiteral("提示文字"));
        QVERIFY(tip->title().isEmpty());
        QVERIFY(!tip->isClosable());
        QCOMPARE(tip->duration(), 3000);
        QCOMPARE(tip->tailPosition(), kit::TeachingTipTailPosition::BOTTOM);
    }

private:
    std::unique_ptr<QWidget> m_window;
    RecordingSink m_sink;
};

// Creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestMessage)
#include "tst_message.moc"
