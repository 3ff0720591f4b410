/*
 * Drives global_exception_hook with recorded effects and checks what a failure logs, shows,
 * copies, opens and ends. With appglobal.UiReady false the hook shows a native box and exits; with
 * it true it asks a question and the program goes on. init() installs callbacks that write into
 * m_rec, after which a test adjusts m_rec or UiReady, triggers the failure and reads the record.
 * Other tests throw from an event handler, a queued slot and a worker thread, to check that those
 * exceptions arrive at the same hook. They run under the VeskApplication that main() builds.
 */
#include "config/appglobal.h"
#include "config/gui/failurehook.h"
#include "config/makeraddress.h"
#include "config/gui/veskapplication.h"
#include "platform/shellreveal.h"
#include "support/modalrun.h"
#include "utils/errorlog.h"
#include "views/home/programhooks.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

// Keeps what the hook did in place of real boxes, clipboard, browser and process exit. The two
// inputs, confirmAnswer and log, are read when a callback runs, so a test may change them after
// the hooks are installed.
struct Recorder {
    QStringList logs;
    QList<QThread *> logThreads;
    QList<QStringList> natives;  // {message, title}
    QStringList confirms;
    QList<QStringList> copies;   // {text, bar}
    int openedUrl = 0;
    int killed = 0;
    QList<int> exits;
    QStringList consoleLines;
    bool confirmAnswer = true;
    // What writeLog returns; resetting it plays a log that could not be written.
    std::optional<FailureLog> log = FailureLog{QStringLiteral("20240101-1"), QStringLiteral("ZW5j")};

    // Each recording callback captures this, so the Recorder must stay alive at the same address
    // while the hooks are installed.
    FailureHookDeps deps()
    {
        FailureHookDeps d;
        d.console = [this](const QString &line) { consoleLines.append(line); };
        // The program's own redaction function, so the masked texts the tests expect are really
        // computed.
        d.redact = utool::redact_secrets;
        d.writeLog = [this](const QString &text) {
            logs.append(text);
            // Lets the worker test tell on which thread the failure was handled.
            logThreads.append(QThread::currentThread());
            return log;
        };
        d.confirm = [this](const QString &message, const QString &yes) {
            // Message and button text are joined with a bar so that one string comparison covers
            // both.
            confirms.append(message + QLatin1Char('|') + yes);
            return confirmAnswer;
        };
        d.copy = [this](const QString &text, const QString &bar) { copies.append({text, bar}); };
        d.nativeMessage = [this](const QString &m, const QString &t) { natives.append({m, t}); };
        d.openUrl = [this] { ++openedUrl; };
        d.killServiceTasks = [this] { ++killed; };
        // Only records the code. The hook therefore returns to the test, which can check the steps
        // around the exit.
        d.exitProcess = [this](int code) { exits.append(code); };
        return d;
    }
};

class ThrowingObject : public QObject {
public:
    bool event(QEvent *e) override
    {
        // The exception leaves through the event delivery itself; other event types keep QObject's
        // handling.
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler broke");
        return QObject::event(e);
    }
};

// Expected text for the native box and the question alike. The space before the line break is
// compared too.
QString userMessage(const QString &id)
{
    return QStringLiteral("运行出错，错误日志ID：") + id + QStringLiteral(" \n点击 确定 复制错误ID联系客服解决。或访问官网下载最新版");
}

}  // namespace

class TestFailureHook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void beforeUiNativeBoxAndExit_data();
    void beforeUiNativeBoxAndExit();
    void afterUiDialogAndGoOn_data();
    void afterUiDialogAndGoOn();
    void afterUiDialogRunsModally_data();
    void afterUiDialogRunsModally();
    void eventHandlerFailureReachesHook();
    void queuedSlotFailureReachesHook();
    void workerFailureHandledOnUiThread();
    void bothPathsOpenTheWebSite_data();
    void bothPathsOpenTheWebSite();

private:
    Recorder m_rec;
};

void TestFailureHook::init()
{
    // QtTest calls init() before each data row as well, so no record carries over between rows.
    // Assigning into m_rec keeps its address, which the callbacks hold.
    m_rec = Recorder();
    installFailureHook(m_rec.deps());
    appglobal.UiReady = false;
}

// With a log, the copied text carries the id and the second field of the FailureLog. Without one,
// the id reads 无 and the failure itself is copied after redaction: "login tok-123 key sk-abc"
// becomes "login *** key ***".
void TestFailureHook::beforeUiNativeBoxAndExit_data()
{
    QTest::addColumn<bool>("logWritten");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("copied");
    QTest::newRow("log written") << true << "bad value" << "20240101-1"
                                 << QStringLiteral("本地错误日志ID:20240101-1\n错误信息：ZW5j");
    QTest::newRow("no log") << false << "bad value" << QStringLiteral("无")
                            << QStringLiteral("本地错误日志ID:无\n错误信息：ValueError: bad value");
    QTest::newRow("no log, secrets in the failure")
        << false << "login tok-123 key sk-abc" << QStringLiteral("无")
        << QStringLiteral("本地错误日志ID:无\n错误信息：ValueError: login *** key ***");
}

void TestFailureHook::beforeUiNativeBoxAndExit()
{
    QFETCH(bool, logWritten);
    QFETCH(QString, message);
    QFETCH(QString, id);
    QFETCH(QString, copied);
    if (!logWritten)
        m_rec.log.reset();
    appglobal.token = QStringLiteral("tok-123");
    appglobal.deepseekapi = QStringLiteral("sk-abc");
    global_exception_hook(QStringLiteral("ValueError"), message, QString());
    // Cleared before the first comparison, because a failing QCOMPARE returns at once and would
    // leave both values set for later tests.
    appglobal.token.clear();
    appglobal.deepseekapi.clear();
    // writeLog gets the message as it was passed in; the masked form is expected on the console
    // and in the copied text. Empty details add no line break.
    QCOMPARE(m_rec.logs, QStringList{QStringLiteral("ValueError: ") + message});
    // The console sees the failure, never the secrets in it.
    QCOMPARE(m_rec.consoleLines.size(), 1);
    QVERIFY(m_rec.consoleLines.first().startsWith(QStringLiteral("【全局异常捕获】\n ValueError: ")));
    QVERIFY(!m_rec.consoleLines.first().contains(QStringLiteral("tok-123")));
    QVERIFY(!m_rec.consoleLines.first().contains(QStringLiteral("sk-abc")));
    QCOMPARE(m_rec.natives, (QList<QStringList>{{userMessage(id), QStringLiteral("VeskAI")}}));
    // The second element is the notice shown after copying, empty here as there is no window to
    // show it in.
    QCOMPARE(m_rec.copies, (QList<QStringList>{{copied, QString()}}));
    QVERIFY(m_rec.confirms.isEmpty());
    QCOMPARE(m_rec.openedUrl, 1);
    QCOMPARE(m_rec.killed, 1);
    QCOMPARE(m_rec.exits, QList<int>{kFailureExitCode});
}

void TestFailureHook::afterUiDialogAndGoOn_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("copy confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestFailureHook::afterUiDialogAndGoOn()
{
    QFETCH(bool, confirmed);
    appglobal.UiReady = true;
    m_rec.confirmAnswer = confirmed;
    // Two failures in a row: the second must be handled in full, so nothing from the first may
    // block it. Details go on a new line below "KeyError: 'x'", and the empty ones of the second
    // add nothing.
    global_exception_hook(QStringLiteral("KeyError"), QStringLiteral("'x'"), QStringLiteral("  in on_click"));
    global_exception_hook(QStringLiteral("KeyError"), QStringLiteral("'y'"), QString());

    QCOMPARE(m_rec.logs, (QStringList{QStringLiteral("KeyError: 'x'\n  in on_click"), QStringLiteral("KeyError: 'y'")}));
    QCOMPARE(m_rec.confirms.size(), 2);
    QCOMPARE(m_rec.confirms.first(), userMessage(QStringLiteral("20240101-1")) + QStringLiteral("|复制错误信息"));
    const QStringList copy = {QStringLiteral("本地错误日志ID:20240101-1\n错误信息：ZW5j"),
                              QStringLiteral("错误已复制，请联系在线客服")};
    QCOMPARE(m_rec.copies, confirmed ? (QList<QStringList>{copy, copy}) : QList<QStringList>{});
    // The site opens once per failure, whether the question was confirmed or cancelled.
    QCOMPARE(m_rec.openedUrl, 2);
    QVERIFY(m_rec.natives.isEmpty());
    QVERIFY(m_rec.exits.isEmpty());
    QCOMPARE(m_rec.killed, 0);
}

void TestFailureHook::afterUiDialogRunsModally_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("copied");
    QTest::newRow("copy") << QStringLiteral("复制错误信息") << true;
    QTest::newRow("cancel") << QStringLiteral("取消") << false;
}

// The question box of the shown window through its real modal run, no confirmation seam.
void TestFailureHook::afterUiDialogRunsModally()
{
    QFETCH(QString, pressed);
    QFETCH(bool, copied);
    FailureHookDeps deps = m_rec.deps();
    // Without a confirm callback the hook runs its own QMessageBox. The hooks have to be installed
    // again, since init() has already handed over the recorded set.
    deps.confirm = nullptr;
    installFailureHook(deps);
    appglobal.UiReady = true;
    QString asked;
    // Has to exist before the hook is called: the modal box blocks that call until a button is
    // pressed, so the click must come from within it. The button is found by its visible text.
    testsupport::WhenModal<QMessageBox> answer([&asked, pressed](QMessageBox &box) {
        asked = box.text();
        for (QAbstractButton *button : box.buttons()) {
            if (button->text() == pressed)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    global_exception_hook(QStringLiteral("KeyError"), QStringLiteral("'x'"), QString());

    QVERIFY(answer.worked);
    QVERIFY(!answer.forced);
    QCOMPARE(asked, userMessage(QStringLiteral("20240101-1")));
    QCOMPARE(m_rec.copies.size(), copied ? 1 : 0);
    QCOMPARE(m_rec.openedUrl, 1);
    QVERIFY(m_rec.exits.isEmpty());
}

void TestFailureHook::eventHandlerFailureReachesHook()
{
    appglobal.UiReady = true;
    ThrowingObject target;
    QEvent event(QEvent::User);
    // The exception is caught on the way out of the handler, and the event then counts as not
    // handled.
    QCOMPARE(QCoreApplication::sendEvent(&target, &event), false);
    QCOMPARE(m_rec.logs.size(), 1);
    QVERIFY2(m_rec.logs.first().startsWith(QStringLiteral("std::runtime_error: handler broke")), qPrintable(m_rec.logs.first()));
    // ThrowingObject has no Q_OBJECT macro, so its meta object gives the class name QObject.
    QVERIFY(m_rec.logs.first().contains(QStringLiteral("QObject (User)")));
}

void TestFailureHook::queuedSlotFailureReachesHook()
{
    appglobal.UiReady = true;
    bool after = false;
    QTimer::singleShot(0, this, [] { throw std::logic_error("slot broke"); });
    QTimer::singleShot(5, this, [&after] { after = true; });
    QTRY_VERIFY(after);  // the event loop went on after the failure
    QCOMPARE(m_rec.logs.size(), 1);
    QVERIFY(m_rec.logs.first().startsWith(QStringLiteral("std::logic_error: slot broke")));
}

void TestFailureHook::workerFailureHandledOnUiThread()
{
    appglobal.UiReady = true;
    std::unique_ptr<QThread> worker(QThread::create([] {
        // Without a catch inside the thread function, an exception leaving it would end the
        // process. The name passed here must turn up in the log.
        runGuarded(QStringLiteral("TestWorker::run"), [] { throw std::runtime_error("worker broke"); });
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    // wait() blocks this thread without running its event loop, so work queued to it gets done
    // only while QTRY_COMPARE processes events.
    QTRY_COMPARE(m_rec.logs.size(), 1);
    QCOMPARE(m_rec.logThreads.first(), QThread::currentThread());
    QVERIFY(m_rec.logs.first().contains(QStringLiteral("worker broke")));
    QVERIFY(m_rec.logs.first().contains(QStringLiteral("TestWorker::run")));
}

void TestFailureHook::bothPathsOpenTheWebSite_data()
{
    QTest::addColumn<bool>("uiReady");
    QTest::newRow("before the window") << false;
    QTest::newRow("window shown") << true;
}

void TestFailureHook::bothPathsOpenTheWebSite()
{
    QFETCH(bool, uiReady);
    QStringList opened;
    // Takes the place of starting a browser: the first argument is noted and success reported.
    platform::setDetachedLauncher([&opened](const QString &, const QStringList &args) {
        opened << args.value(0);
        return true;
    });
    FailureHookDeps deps = m_rec.deps();
    // The program's own openUrl replaces the counter, while the remaining callbacks still record.
    deps.openUrl = programStartupHooks().failure.openUrl;
    installFailureHook(deps);
    appglobal.UiReady = uiReady;
    global_exception_hook(QStringLiteral("ValueError"), QStringLiteral("bad"), QString());
    QCOMPARE(opened, QStringList{makerWebSite()});
    // Makes sure the address opened above could not have been the local service's host.
    QVERIFY(appglobal.host != makerWebSite());
}

int main(int argc, char *argv[])
{
    VeskApplication app(argc, argv);
    TestFailureHook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_failurehook.moc"
