/*
 * Drives the main window through start-up, page changes, tray, links and closing, with a local web
 * service answering and with its outside actions recorded instead of carried out. A test usually
 * creates the service, then Outside, then the window through startAccepted, and then waits for
 * what the start-up checks do after the show. Outside has to exist before the window and outlive
 * it, because the hooks write into it. Settings, appglobal, voice_data and the signal bus are
 * shared by the whole process, so what one test leaves there can reach the next.
 */
#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "config/gui/failurehook.h"
#include "kit/messagebox.h"
#include "kit/navigationpushbutton.h"
#include "kit/label.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"
#include "kit/theme.h"
#include "navigation/navigationbar.h"
#include "platform/shellreveal.h"
#include "platform/taskbarprogress.h"
#include "support/modalrun.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "titlebar/fluenttitlebar.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/ruloservicebtn.h"
#include "titlebar/rulourlbutton.h"
#include "utils/clock.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/message.h"
#include "utils/settings/gpuquerythread.h"
#include "utils/settings/regsettings.h"
#include "views/about/aboutview.h"
#include "views/home/homehooks.h"
#include "views/home/homewindow.h"
#include "views/home/windowplacement.h"
#include "views/mores/moresview.h"
#include "views/settings/settingsview.h"
#include "views/settings/view/shuyukuview.h"
#include "views/sounds/soundsview.h"
#include "views/sounds/view/myaddsoundview.h"
#include "views/videos/videosview.h"
#include "widgets/contactusui.h"
#include "widgets/loadtextwidget.h"
#include "widgets/modeldownwidget.h"
#include "widgets/updateappwidget.h"
#include "kit/hyperlinklabel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QStackedWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QGuiApplication>
#include <QWindow>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using WebService = testsupport::WebServiceFixture;

// What the window tried to do outside itself.
struct Outside {
    QStringList nativeMessages;
    QList<int> quits;
    QList<QStringList> started;  // program, its arguments, the working folder
    int dialogs = 0;
    QStringList opened;           // addresses handed to the browser
    int launcherEnds = 0;

    // Installs the recording hooks, which capture this, so the object must stay in place while a
    // window can call them. The launcher folder is empty unless a test is about the restart.
    explicit Outside(const QString &launcherFolder = QString())
    {
        HomeHooks hooks;
        hooks.nativeMessage = [this](const QString &message, const QString &) { nativeMessages << message; };
        hooks.quit = [this](int code) { quits << code; };
        hooks.startDetached = [this](const QString &program, const QStringList &arguments, const QString &folder) {
            // Flattened to one list so that a test can compare the whole start at once: program
            // first, then the arguments, the folder last.
            started << (QStringList{program} + arguments + QStringList{folder});
            return true;
        };
        hooks.endLauncher = [this] { ++launcherEnds; };
        // Fixed to true so that results do not depend on the desktop; closeWithoutTrayAsksToQuit
        // replaces it with false.
        hooks.trayAvailable = [] { return true; };
        // Dialogs are counted and not run, since a real modal loop would hold the test until
        // somebody closed it. updateOfferRunsModally clears this hook to get the real run.
        hooks.execDialog = [this](QDialog &) { ++dialogs; };
        hooks.launcherFolder = launcherFolder;
        setHomeHooks(hooks);
        platform::setDetachedLauncher([this](const QString &, const QStringList &args) {
            // value(0) gives an empty string if there are no arguments, so an empty call shows up
            // as an empty entry instead of failing an index check.
            opened << args.value(0);
            return true;
        });
    }
    ~Outside() { setHomeHooks({}); }
};

// Answers every confirmation and keeps what it asked.
class AnsweringSink final : public MessageSink {
public:
    // Active from here until its destructor, which sets the sink to null and not back to an
    // earlier one. Two sinks must therefore not overlap, which is why trayMenuAndRestart puts its
    // first one in a block.
    explicit AnsweringSink(bool answer) : m_answer(answer) { setMessageSink(this); }
    ~AnsweringSink() override { setMessageSink(nullptr); }
    // Answers at once without showing the box: 1 counts as confirmed, 0 as refused. The question's
    // text is kept, so tests also see how often something was asked.
    int exec(kit::MessageBox &box) override
    {
        asked << box.contentLabel->text();
        return m_answer ? 1 : 0;
    }
    QStringList asked;

private:
    bool m_answer;
};

// The shipped start-up data with `edit` applied to its getdata record.
QString editedStartData(const QTemporaryDir &dir, const std::function<void(QJsonObject &)> &edit)
{
    QFile in(QStringLiteral(VESK_TEST_SOURCE_DIR "/../standins/webservice/startdata.json"));
    in.open(QIODevice::ReadOnly);
    QJsonObject all = QJsonDocument::fromJson(in.readAll()).object();
    // toObject returns a copy, so the edit takes effect only through the insert below. The same
    // holds for nested objects, which is why the callers' edits put appInfo or appUpdate back
    // after changing them.
    QJsonObject getdata = all.value(QStringLiteral("getdata")).toObject();
    edit(getdata);
    all.insert(QStringLiteral("getdata"), getdata);
    const QString path = dir.filePath(QStringLiteral("startdata.json"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(all).toJson());
    // The file lies in the caller's temporary folder and goes with it, so that folder is declared
    // before the service that is given this path. Leaving the function closes the file, so it is
    // complete when the caller gets the path.
    return path;
}

// The labels of the rail's rows from top to bottom. Spacers have no widget and other widgets fail
// the cast, so both are passed over.
QStringList railTexts(QLayout *layout)
{
    QStringList texts;
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *row = qobject_cast<kit::NavigationPushButton *>(layout->itemAt(i)->widget()))
            texts << row->text();
    }
    return texts;
}

}  // namespace

class TestHomeWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusedStarts_data();
    void refusedStarts();
    void firstRunOpensCentredAndStoresSize();
    void startKeepsItsOrder();
    void sizeBelowTheMinimumIsNeitherKeptNorRestored();
    void railOfEachBuild_data();
    void railOfEachBuild();
    void pageBuiltWhenFirstShown_data();
    void pageBuiltWhenFirstShown();
    void startPublishesTheListsOfUnbuiltPages();
    void noticeThatEndsTheProgram();
    void laterKeyMissingSkipsOnlyItsStep_data();
    void laterKeyMissingSkipsOnlyItsStep();
    void updateOfferRunsModally();
    void trayMenuAndRestart();
    void onlyHttpsLinksOpen();
    void closeWithoutTrayAsksToQuit();
    void taskbarKeepsLastReport();
    void packagedBuildClearsTemp_data();
    void packagedBuildClearsTemp();

private:
    // Builds the window, starts it against the service and waits until it is shown.
    std::unique_ptr<homeWindow> startAccepted();
};

// Runs before every test function and every data row. It empties the stored settings, so no size,
// theme or token carries over, and resets the flags a start depends on. It leaves voice_data,
// serviceisdown and the database alone; tests that fill those have to undo it themselves.
void TestHomeWindow::init()
{
    RegWindowSettings.clearSettings();
    appglobal.APPDATA = QDir(testsupport::testHome()).filePath(QStringLiteral("appdata/VeskAI"));
    QDir().mkpath(appglobal.APPDATA);
    appglobal.app_is_exe = false;
    appglobal.UiReady = false;
    appglobal.showExiting = false;
    appglobal.app_data.clear();
    kit::setTheme(kit::Theme::Light);
}

// Needs a service and an Outside that already exist. Gives null if the window is not shown within
// 15 seconds, so callers check the pointer first. It returns before the start-up checks that
// follow the show have run, which lets a test still set what those checks will read.
std::unique_ptr<homeWindow> TestHomeWindow::startAccepted()
{
    auto window = std::make_unique<homeWindow>();
    // The spy is attached before the start so that the signal cannot be missed.
    QSignalSpy shown(window.get(), &homeWindow::appShown);
    window->init_app_widget();
    if (!shown.wait(15000))
        return nullptr;
    return window;
}

// A row either names a fault for the service to play or a key to drop from appInfo in otherwise
// good data. An empty message means that the program quits without telling the user anything.
void TestHomeWindow::refusedStarts_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("dropKey");
    QTest::addColumn<QString>("message");
    const QString site = QStringLiteral("https://www.veskai.com");
    QTest::newRow("unreachable") << QStringLiteral("unreachable") << QString()
                                 << QStringLiteral("软件信息获取失败，请重试，官网：") + site;
    QTest::newRow("code 0") << QStringLiteral("code0") << QString()
                            << QStringLiteral("获取软件数据失败，请检查网络是否正常。官网：") + site;
    QTest::newRow("1003 with message") << QStringLiteral("refuse") << QString()
                                       << QStringLiteral("当前版本已停止服务，请前往官网下载新版本");
    QTest::newRow("1003 without message") << QStringLiteral("refuse_nomsg") << QString() << QString();
    QTest::newRow("data not decryptable") << QStringLiteral("badcipher") << QString() << QStringLiteral("success");
    // A needed key missing is refused like a bad answer instead of failing half-way.
    QTest::newRow("appname missing") << QString() << QStringLiteral("appname")
                                     << QStringLiteral("获取软件数据失败，请检查网络是否正常。官网：") + site;
}

void TestHomeWindow::refusedStarts()
{
    QFETCH(QString, fault);
    QFETCH(QString, dropKey);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString data = dropKey.isEmpty() ? QString() : editedStartData(dir, [&](QJsonObject &d) {
        QJsonObject appInfo = d.value(QStringLiteral("appInfo")).toObject();
        appInfo.remove(dropKey);
        d.insert(QStringLiteral("appInfo"), appInfo);
    });
    std::unique_ptr<WebService> service;
    // No service is created for this row; the address points to a local port where nothing is
    // expected to answer.
    if (fault == QLatin1String("unreachable"))
        appglobal.host = QStringLiteral("http://127.0.0.1:9");
    else
        service = std::make_unique<WebService>(fault, data);
    Outside outside;
    homeWindow window;
    window.init_app_widget();
    // The whole list is compared, so this asks for exactly one quit, with code 0.
    QTRY_COMPARE_WITH_TIMEOUT(outside.quits, QList<int>{0}, 15000);
    QCOMPARE(outside.nativeMessages, message.isEmpty() ? QStringList() : QStringList{message});
    // The wait above ends as soon as the quit is recorded. The extra 300 ms give a window or tray
    // icon shown too late the time to appear.
    QTest::qWait(300);
    QVERIFY(!window.isVisible());
    // A refusal may come before the tray icon is made, so a null pointer passes as well.
    QVERIFY(!window.tray_icon || !window.tray_icon->isVisible());
    QVERIFY(!appglobal.UiReady);
    // Ending the launcher belongs to a successful show; firstRunOpensCentredAndStoresSize expects
    // it once.
    QCOMPARE(outside.launcherEnds, 0);
}

void TestHomeWindow::firstRunOpensCentredAndStoresSize()
{
    WebService service;
    Outside outside;
    auto window = startAccepted();
    QVERIFY(window);
    // Centred on the 1920 by 1080 screen that main sets up: (1920 - 1422) / 2 = 249 from the left
    // and (1080 - 880) / 2 = 100 from the top.
    QCOMPARE(window->geometry(), QRect(249, 100, 1422, 880));
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("windowWidth")).toInt(), 1422);
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("windowHeight")).toInt(), 880);
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("theme")).toString(), QStringLiteral("LIGHT"));
    QCOMPARE(window->windowTitle(), QStringLiteral("VeskAI 本地开发版"));
    QCOMPARE(appglobal.token, QStringLiteral("local-dev-token-7f3a9c"));
    // The token is stored encoded, so it has to be read back through getValueDecode to match.
    QCOMPARE(RegWindowSettings.getValueDecode(QStringLiteral("token")).toString(), appglobal.token);
    QVERIFY(appglobal.UiReady);
    // The splash goes once the window is up.
    QCOMPARE(outside.launcherEnds, 1);
    QVERIFY(window->appTitleBar()->RuloServiceBtn->isHidden());
    QVERIFY(!window->appTitleBar()->RuloUrlBtn->isHidden());
    QVERIFY(outside.nativeMessages.isEmpty());
}

// The window is readied for its first show in the wait after the answer, yet nothing of it
// appears before show_app; the start-up checks come only after the show.
void TestHomeWindow::startKeepsItsOrder()
{
    WebService service;
    Outside outside;
    const QByteArray savedPath = qgetenv("PATH");
    // Put in front of the search path, so the query finds the test's own GPU tool before any
    // installed one. The expected 8 then does not depend on the machine.
    qputenv("PATH", QByteArray(VESK_TEST_SOURCE_DIR) + "/../standins/gpu:" + savedPath);
    // A failing QVERIFY returns from the function at once; the guard restores PATH on that way out
    // too.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", savedPath); });
    // A value the query will not give, so the 8 further down proves that this run's query
    // delivered it.
    appglobal.gpusize = -1;
    // As the program starts it: the query runs before the window exists.
    auto query = std::make_unique<GpuQueryThread>();
    query->start();
    homeWindow window;
    // The window takes over the running thread; release keeps the pointer here from deleting it as
    // well.
    window.takeGpuQuery(query.release());
    // A snapshot of the start. The defaults are the opposite of what is expected just after the
    // answer, so a snapshot that was not taken cannot pass there by chance.
    struct State {
        bool seen = false;
        bool prepared = false;
        bool visible = true;
        bool trayVisible = true;
        bool uiReady = true;
        bool checksRan = true;
        int launcherEnds = -1;
    };
    const auto now = [&] {
        // Created tells whether the native window exists already. The native window's own
        // visibility is asked as well, since it could be on screen while the widget still counts
        // as hidden. The folder size thread serves as the sign that the start-up checks have
        // begun.
        return State{true,
                     window.testAttribute(Qt::WA_WState_Created),
                     window.isVisible() || (window.windowHandle() && window.windowHandle()->isVisible()),
                     window.tray_icon && window.tray_icon->isVisible(),
                     appglobal.UiReady,
                     window._getFolderSizeThread != nullptr,
                     outside.launcherEnds};
    };
    // The first page joins the stack while the answer is applied: the state is taken just after
    // that, still inside the wait before the show.
    State afterAnswer;
    State atShow;
    // The zero timer moves the snapshot behind the handler that is applying the answer, so it sees
    // the finished result. The connection works once, so later page changes cannot overwrite the
    // snapshot.
    connect(window.stackedWidget, &QStackedWidget::currentChanged, &window,
            [&] { QTimer::singleShot(0, &window, [&] { afterAnswer = now(); }); }, Qt::SingleShotConnection);
    connect(&window, &homeWindow::appShown, &window, [&] { atShow = now(); });
    // Told once the answer is accepted, before the first page is built.
    bool acceptedBeforePages = false;
    // The first page's pointer is still null at this moment if the signal comes before the page is
    // built.
    connect(&window, &homeWindow::answerAccepted, &window, [&] { acceptedBeforePages = !window.VideoViewface; });
    QSignalSpy shown(&window, &homeWindow::appShown);
    window.init_app_widget();
    // The request is out when init_app_widget returns, before any event is handled, with the GPU
    // facts in its envelope; the title bar is built while it is.
    QCOMPARE(appglobal.gpusize, 8);
    QVERIFY(window.appTitleBar());
    QDeadlineTimer deadline(10000);
    // Sleeps instead of running the event loop, so the window cannot handle the answer while the
    // test waits for the request. That keeps the check below, that no page was added yet,
    // meaningful.
    while (service.fields(0).isEmpty() && !deadline.hasExpired())
        QThread::msleep(5);
    const auto fields = service.fields(0);
    QVERIFY(fields.contains({QStringLiteral("gpusize"), QStringLiteral("8")}));
    QVERIFY(!afterAnswer.seen);
    QVERIFY(shown.wait(15000));

    QVERIFY(acceptedBeforePages);
    QVERIFY(afterAnswer.seen);
    QVERIFY(afterAnswer.prepared);
    QVERIFY(!afterAnswer.visible);
    QVERIFY(!afterAnswer.trayVisible);
    QVERIFY(!afterAnswer.uiReady);
    QCOMPARE(afterAnswer.launcherEnds, 0);

    QVERIFY(atShow.visible);
    QVERIFY(atShow.trayVisible);
    QVERIFY(atShow.uiReady);
    QCOMPARE(atShow.launcherEnds, 1);
    // False at the show and true soon after: together with the wait below this proves that the
    // checks start after the show, not that they are left out.
    QVERIFY(!atShow.checksRan);
    QTRY_VERIFY_WITH_TIMEOUT(window._getFolderSizeThread, 5000);
    QVERIFY(window.themeListener);
}

// 400 x 300, where the rail and the title bar overlap: a window system without a manager can
// force it, but it is not kept, and a stored one opens at the size where every page is whole.
void TestHomeWindow::sizeBelowTheMinimumIsNeitherKeptNorRestored()
{
    WebService service;
    Outside outside;
    RegWindowSettings.setValue(QStringLiteral("theme"), QStringLiteral("LIGHT"));
    RegWindowSettings.setValue(QStringLiteral("windowWidth"), 400);
    RegWindowSettings.setValue(QStringLiteral("windowHeight"), 300);
    auto window = startAccepted();
    QVERIFY(window);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Worked out with the program's own function from the real screen area, so the test holds no
    // second copy of the minimum.
    const QSize minimum = windowMinimum(kWholePages, available);
    QCOMPARE(window->minimumSize(), minimum);
    QCOMPARE(window->size(), minimum);
    // Sent straight to the window because resize would be held to the minimum size and the small
    // size would not arrive.
    QResizeEvent forced(QSize(400, 300), window->size());
    QCoreApplication::sendEvent(window.get(), &forced);
    // The stored 400 by 300 has been replaced by the size the window opened with, and the forced
    // event did not bring it back.
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("windowWidth")).toInt(), minimum.width());
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("windowHeight")).toInt(), minimum.height());
}

void TestHomeWindow::railOfEachBuild_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<QStringList>("top");
    QTest::addColumn<int>("vendors");
    QTest::newRow("developer") << false
                               << QStringList{QStringLiteral("视频翻译"), QStringLiteral("字幕"), QStringLiteral("配音"),
                                              QStringLiteral("音色库"), QStringLiteral("更多")}
                               << 2;
    // The packaged build has no row for the extra tools and one entry fewer in the model list.
    QTest::newRow("packaged") << true
                              << QStringList{QStringLiteral("视频翻译"), QStringLiteral("字幕"), QStringLiteral("配音"),
                                             QStringLiteral("音色库")}
                              << 1;
}

void TestHomeWindow::railOfEachBuild()
{
    QFETCH(bool, packaged);
    QFETCH(QStringList, top);
    QFETCH(int, vendors);
    WebService service;
    Outside outside;
    appglobal.app_is_exe = packaged;
    auto window = startAccepted();
    // Reset before the first check, so a failure below cannot leave the packaged flag set.
    appglobal.app_is_exe = false;
    QVERIFY(window);
    NavigationBar *rail = window->navigationBar();
    QCOMPARE(railTexts(rail->topLayout), top);
    QCOMPARE(railTexts(rail->bottomLayout), (QStringList{QStringLiteral("设置"), QStringLiteral("关于")}));
    // The extra tools page waits for its row; the packaged build has neither.
    QVERIFY(window->findChildren<MoresView *>().isEmpty());
    // In the developer build this call builds the page, so the check for no such page had to come
    // before it. In the packaged build it returns null and builds nothing.
    QCOMPARE(window->moresPage() == nullptr, packaged);
    QCOMPARE(window->findChildren<MoresView *>().isEmpty(), packaged);
    QCOMPARE(rail->currentItem()->text(), QStringLiteral("视频翻译"));
    QCOMPARE(window->stackedWidget->currentWidget(), window->VideoViewface);
    QCOMPARE(appglobal.llmconfig.value(QStringLiteral("models")).toList().size(), vendors);

    // Leaves the first page so that the home signal has something to change; otherwise the next
    // two checks would hold without it.
    window->switchTo(window->settingsPage());
    emit signalBus.homeBtn();
    QCOMPARE(window->stackedWidget->currentWidget(), window->VideoViewface);
    QCOMPARE(rail->currentItem()->text(), QStringLiteral("视频翻译"));
    // A voice pick without voices sends the user to the voice library.
    emit signalBus.openVoiceLibrary();
    QCOMPARE(window->stackedWidget->currentWidget(), window->SoundsViewface);
    QCOMPARE(rail->currentItem()->text(), QStringLiteral("音色库"));
}

// The route key serves twice: the rail finds its button by it, and the page in the stack carries
// it as object name. If the two differ, the test cannot find one of them.
void TestHomeWindow::pageBuiltWhenFirstShown_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("routeKey");
    QTest::newRow("subtitles") << QStringLiteral("字幕") << QStringLiteral("SubtitlesView");
    QTest::newRow("dubbing") << QStringLiteral("配音") << QStringLiteral("DubsView");
    QTest::newRow("voices") << QStringLiteral("音色库") << QStringLiteral("SoundsView");
    QTest::newRow("settings") << QStringLiteral("设置") << QStringLiteral("SettingsView");
    QTest::newRow("more") << QStringLiteral("更多") << QStringLiteral("MoresView");
    QTest::newRow("about") << QStringLiteral("关于") << QStringLiteral("AboutView");
}

// A page left to its first showing: its row's click builds it once, shows it and keeps its row selected.
void TestHomeWindow::pageBuiltWhenFirstShown()
{
    QFETCH(QString, row);
    QFETCH(QString, routeKey);
    WebService service;
    Outside outside;
    auto window = startAccepted();
    QVERIFY(window);
    // Looks for children at any depth but keeps those directly in the stack, so a widget of the
    // same name inside a page is not counted as a page.
    const auto named = [&window](const QString &name) {
        QList<QWidget *> found;
        for (QWidget *page : window->findChildren<QWidget *>(name))
            if (page->parentWidget() == window->stackedWidget)
                found << page;
        return found;
    };
    // Before the click the rail has the button but the stack has no page for it; this is what
    // shows that the click builds it.
    QVERIFY(named(routeKey).isEmpty());
    NavigationBar *rail = window->navigationBar();
    kit::NavigationPushButton *button = rail->widget(routeKey);
    QVERIFY(button);
    QCOMPARE(button->text(), row);

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(named(routeKey).size(), 1);
    QWidget *page = named(routeKey).first();
    QCOMPARE(window->stackedWidget->currentWidget(), page);
    QCOMPARE(rail->currentItem(), button);

    // Away and back: the same page, not a second one.
    QTest::mouseClick(rail->widget(QStringLiteral("VideosView")), Qt::LeftButton);
    QCOMPARE(window->stackedWidget->currentWidget(), window->VideoViewface);
    QTest::mouseClick(button, Qt::LeftButton);
    // Compares the pointers, so both a second page and a rebuilt one would fail.
    QCOMPARE(named(routeKey), QList<QWidget *>{page});
    QCOMPARE(window->stackedWidget->currentWidget(), page);
    emit signalBus.homeBtn();
    QCOMPARE(window->stackedWidget->currentWidget(), window->VideoViewface);
}

// The voice pickers and the glossary choices of the editors read lists that the voice library and
// the settings publish; the start publishes them while neither page is built.
void TestHomeWindow::startPublishesTheListsOfUnbuiltPages()
{
    // The rows are written before the start, so that the start has something to publish.
    const qint64 voice = DbDatabse().add_sounds(QStringLiteral("我的音色"), QStringLiteral("参考文本"),
                                                 QDir(appglobal.APPDATA).filePath(QStringLiteral("voice.wav")), 0, 0);
    const qint64 glossary = DbDatabse().add_glossary(QStringLiteral("术语"), QStringLiteral("算力=Computing Power"), 0,
                                                     qint64(unix_time()));
    QVERIFY(voice > 0 && glossary > 0);
    // Emptied after the rows are stored, so the entries found later must come from the start
    // itself.
    voice_data.myvoicesList.clear();
    appglobal.shuyukulist.clear();
    WebService service;
    Outside outside;
    auto window = startAccepted();
    QVERIFY(window);
    QVERIFY(window->findChildren<SoundsView *>().isEmpty());
    QVERIFY(window->findChildren<SettingsView *>().isEmpty());
    QCOMPARE(voice_data.myvoicesList.size(), 1);
    QCOMPARE(voice_data.myvoicesList.first().value(QStringLiteral("title")).toString(), QStringLiteral("我的音色"));
    // One stored glossary gives two entries because the choice for none comes first. The settings
    // page lists the stored ones, so its list further down has 1.
    QCOMPARE(appglobal.shuyukulist.size(), 2);
    QCOMPARE(appglobal.shuyukulist.first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("无"));
    QCOMPARE(appglobal.shuyukulist.last().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("术语"));
    // The pages, once built, list the same rows.
    QCOMPARE(window->soundsPage()->my_sound->datalist, voice_data.myvoicesList);
    QCOMPARE(window->settingsPage()->shuyuku_view->datalist.size(), 1);
    // The window goes first, so no page is still showing the rows while they are deleted.
    window.reset();
    // The database outlives this test; rows left behind would change the counts of 1 and 2 in a
    // later run.
    QVERIFY(DbDatabse().delete_sounds(voice));
    QVERIFY(DbDatabse().delete_glossary(glossary));
    voice_data.myvoicesList.clear();
}

// Both the notice and the update offer are switched on. The notice ends the program whether or not
// it is confirmed, and since it comes first the offer must not appear.
void TestHomeWindow::noticeThatEndsTheProgram()
{
    QTemporaryDir dir;
    const QString data = editedStartData(dir, [](QJsonObject &d) {
        QJsonObject notice = d.value(QStringLiteral("homeMessage")).toObject();
        notice.insert(QStringLiteral("show"), 1);
        notice.insert(QStringLiteral("isexit"), 1);
        // An https address, which the window would open on a confirmation. The empty list below
        // therefore comes from the refusal and not from the kind of link.
        notice.insert(QStringLiteral("openurl"), QStringLiteral("https://veskai.example.com/notice"));
        d.insert(QStringLiteral("homeMessage"), notice);
        QJsonObject update = d.value(QStringLiteral("appUpdate")).toObject();
        update.insert(QStringLiteral("show"), 1);
        d.insert(QStringLiteral("appUpdate"), update);
    });
    WebService service(QString(), data);
    Outside outside;
    AnsweringSink sink(false);
    auto window = startAccepted();
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(outside.quits, QList<int>{0}, 5000);
    QCOMPARE(sink.asked, QStringList{QStringLiteral("这是本地替身服务返回的公告。")});
    // Not confirmed: no address opened; ended: no update offer.
    QVERIFY(outside.opened.isEmpty());
    QCOMPARE(outside.dialogs, 0);
}

// A dropped name with a dot removes an inner key, one without removes the whole object. The dialog
// count shows how far the checks got: without upService the update offer has already run and gives
// 1, without homeMessage or appUpdate no dialog is reached and it is 0.
void TestHomeWindow::laterKeyMissingSkipsOnlyItsStep_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("engineInstalled");
    QTest::addColumn<int>("dialogs");
    // The notice's step ends before the update offer; the update offer's before the engine's.
    QTest::newRow("homeMessage") << QStringLiteral("homeMessage") << false << 0;
    QTest::newRow("homeMessage.show") << QStringLiteral("homeMessage.show") << false << 0;
    QTest::newRow("appUpdate") << QStringLiteral("appUpdate") << true << 0;
    QTest::newRow("upService") << QStringLiteral("upService") << true << 1;
}

void TestHomeWindow::laterKeyMissingSkipsOnlyItsStep()
{
    QFETCH(QString, dropped);
    QFETCH(bool, engineInstalled);
    QFETCH(int, dialogs);
    QTemporaryDir dir;
    const QString data = editedStartData(dir, [&](QJsonObject &d) {
        QJsonObject update = d.value(QStringLiteral("appUpdate")).toObject();
        // Both offers are switched on for every row, so a count of 0 means that a step was cut off
        // and not that there was nothing to offer.
        update.insert(QStringLiteral("show"), 1);
        d.insert(QStringLiteral("appUpdate"), update);
        QJsonObject pack = d.value(QStringLiteral("upService")).toObject();
        pack.insert(QStringLiteral("show"), 1);
        d.insert(QStringLiteral("upService"), pack);
        const QStringList path = dropped.split(QLatin1Char('.'));
        if (path.size() == 1) {
            d.remove(dropped);
        } else {
            QJsonObject inner = d.value(path.first()).toObject();
            inner.remove(path.last());
            d.insert(path.first(), inner);
        }
    });
    // Filled by the failure hook through a reference, so the hook is taken out again before this
    // list goes out of scope.
    QStringList reported;
    FailureHookDeps deps;
    deps.writeLog = [&reported](const QString &text) {
        reported << text;
        return std::optional<FailureLog>();
    };
    deps.confirm = [](const QString &, const QString &) { return false; };
    deps.openUrl = [] {};
    // A missing key must be reported and no more; reaching this would mean that the failure ended
    // the program.
    deps.exitProcess = [](int) { QFAIL("the program must go on"); };
    installFailureHook(deps);
    WebService service(QString(), data);
    Outside outside;
    auto window = startAccepted();
    QVERIFY2(window, "the window must show without the key");
    // startAccepted has returned but the checks wait for the event loop, so they read this value
    // when the next line starts to run it.
    appglobal.serviceisdown = engineInstalled;  // before the checks that follow the showing
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, 5000);
    installFailureHook({});
    appglobal.serviceisdown = false;
    // Only the first line is compared; what follows it is the rest of the report. Without a line
    // break indexOf gives -1, and left then returns the whole text.
    QCOMPARE(reported.first().left(reported.first().indexOf(QLatin1Char('\n'))),
             QStringLiteral("KeyError: '") + dropped + QLatin1Char('\''));
    QCOMPARE(outside.dialogs, dialogs);
    QVERIFY(outside.quits.isEmpty());
    QVERIFY(window->isVisible());
}

// The start-up's update offer through its real modal run: closed, the program goes on as it was.
void TestHomeWindow::updateOfferRunsModally()
{
    QTemporaryDir dir;
    const QString data = editedStartData(dir, [](QJsonObject &d) {
        QJsonObject update = d.value(QStringLiteral("appUpdate")).toObject();
        update.insert(QStringLiteral("show"), 1);
        update.remove(QStringLiteral("isclose"));
        update.remove(QStringLiteral("isauto"));
        update.insert(QStringLiteral("title"), QStringLiteral("发现新版本 9.9.9"));
        d.insert(QStringLiteral("appUpdate"), update);
    });
    WebService service(QString(), data);
    Outside outside;
    // Starts from the hooks that Outside installed, so quits and started programs are still
    // recorded while the dialogs run for real.
    HomeHooks real = homeHooks();
    real.execDialog = nullptr;  // the dialogs run for real
    setHomeHooks(real);
    QString offered;
    // Prepared before the start because the dialog's own loop holds this thread once it opens; the
    // handler reads the title and clicks close from inside that loop.
    testsupport::WhenModal<UpdateAppWidget> later([&offered](UpdateAppWidget &dialog) {
        offered = dialog.ui_widget->title->text();
        QTest::mouseClick(dialog.ui_widget->close_button, Qt::LeftButton);
    });
    // Turns down an engine offer if one should come, so that the test cannot hang on it. The last
    // check of this test expects that it had nothing to do.
    testsupport::WhenModal<modeldownWidget> engine([](modeldownWidget &dialog) { dialog.reject(); });
    auto window = startAccepted();
    QVERIFY(window);
    appglobal.serviceisdown = false;  // no engine installed: no engine offer follows
    // Worked means that the handler ran, and the cleared dialog pointer that the dialog is gone.
    // Waiting for both keeps the later checks from running while it is still closing.
    QTRY_VERIFY_WITH_TIMEOUT(later.worked && !later.dialog, 5000);
    QVERIFY(!later.forced);
    QCOMPARE(offered, QStringLiteral("发现新版本 9.9.9"));
    QVERIFY(window->findChildren<UpdateAppWidget *>().isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(outside.quits.isEmpty());
    QVERIFY(outside.started.isEmpty());
    QVERIFY(outside.opened.isEmpty());
    // Stays 0 although a dialog was shown, because the counting hook was replaced above.
    QCOMPARE(outside.dialogs, 0);
    QVERIFY(!engine.worked);
}

void TestHomeWindow::trayMenuAndRestart()
{
    QTemporaryDir launcherDir;
    // An empty file is enough: the start is recorded by the hook and the file is not run.
    QFile launcher(launcherDir.filePath(QStringLiteral("VeskAI")));
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    WebService service;
    Outside outside(launcherDir.path());
    auto window = startAccepted();
    QVERIFY(window);
    QStringList texts;
    for (QAction *action : window->tray_menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("显示主界面"), QStringLiteral("深色主题"), QStringLiteral("反馈/客服"),
                                 QStringLiteral("重启客户端"), QStringLiteral("退出")}));
    QCOMPARE(window->tray_menu->itemHeight(), 45);
    // The window, the tray and its first entry share one decoded icon instead of a copy each.
    const qint64 icon = window->windowIcon().cacheKey();
    // Copies of one icon share a cache key while an icon loaded again gets a new one, so equal
    // keys prove that it is shared.
    QCOMPARE(window->tray_icon->icon().cacheKey(), icon);
    QCOMPARE(window->tray_menu->actions().at(0)->icon().cacheKey(), icon);

    // Theme from the tray: the entry then offers the other theme, and the setting follows.
    window->tray_menu_theme->trigger();
    QCOMPARE(appglobal.theme, QStringLiteral("DARK"));
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("theme")).toString(), QStringLiteral("DARK"));
    QCOMPARE(window->tray_menu_theme->text(), QStringLiteral("浅色主题"));
    window->tray_menu_theme->trigger();
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("theme")).toString(), QStringLiteral("LIGHT"));

    // Set so that the last check can tell whether the restart left this entry in place.
    RegWindowSettings.setValue(QStringLiteral("asrstarttime"), QStringLiteral("1700000000.5"));
    {
        AnsweringSink no(false);
        // Entry 3 counted from zero is the restart, the fourth of the texts checked above. A
        // change in the menu's order has to be followed here.
        window->tray_menu->actions().at(3)->trigger();
        QCOMPARE(no.asked, QStringList{QStringLiteral("确定要重启客户端吗？")});
        QVERIFY(outside.started.isEmpty());
        QVERIFY(outside.quits.isEmpty());
    }
    AnsweringSink yes(true);
    window->tray_menu->actions().at(3)->trigger();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The arguments carry this process's own id, and the working folder, recorded last, is the
    // launcher's.
    QCOMPARE(outside.started, (QList<QStringList>{{launcher.fileName(), QStringLiteral("--relaunch"),
                                                   QStringLiteral("--wait-pid=") + pid, launcherDir.path()}}));
    QCOMPARE(outside.quits, QList<int>{0});
    // A restart is not an orderly exit.
    QVERIFY(!appglobal.showExiting);
    QVERIFY(RegWindowSettings.getValue(QStringLiteral("asrstarttime")).isValid());
}

// One title bar button gets a file address, the other an https one. The first is clicked alone and
// must open nothing; after that the second button and the link on the about page open the same
// address, hence the two equal entries.
void TestHomeWindow::onlyHttpsLinksOpen()
{
    QTemporaryDir dir;
    const QString data = editedStartData(dir, [](QJsonObject &d) {
        QJsonObject appInfo = d.value(QStringLiteral("appInfo")).toObject();
        appInfo.insert(QStringLiteral("topjumpUrl"), QStringLiteral("file:///etc/passwd"));
        appInfo.insert(QStringLiteral("qunjumpUrl"), QStringLiteral("https://veskai.example.com/qun"));
        d.insert(QStringLiteral("appInfo"), appInfo);
    });
    WebService service(QString(), data);
    Outside outside;
    auto window = startAccepted();
    QVERIFY(window);
    emit window->appTitleBar()->RuloUrlBtn->clicked();
    QVERIFY(outside.opened.isEmpty());
    emit window->appTitleBar()->RuloQunBtn->clicked();
    // aboutPage builds the page if needed, so the link can be clicked without going there through
    // the rail.
    window->aboutPage()->findChild<QPushButton *>(QStringLiteral("linkButton"))->click();
    QCOMPARE(outside.opened, (QStringList{QStringLiteral("https://veskai.example.com/qun"),
                                          QStringLiteral("https://veskai.example.com/qun")}));
}

void TestHomeWindow::closeWithoutTrayAsksToQuit()
{
    WebService service;
    Outside outside;
    // Copies the recording hooks and changes the tray's answer alone, so quits are still recorded.
    HomeHooks hooks = homeHooks();
    hooks.trayAvailable = [] { return false; };
    setHomeHooks(hooks);
    auto window = startAccepted();
    QVERIFY(window);
    // In place before close is called, because closing is what brings up the question.
    AnsweringSink yes(true);
    window->close();
    QTRY_COMPARE(yes.asked, QStringList{QStringLiteral("确定要退出吗？")});
    // The close is held back: the window stays up with its loading display while the program winds
    // down, and the quit follows within 3 seconds.
    QVERIFY(window->isVisible());
    QVERIFY(appglobal.showExiting);
    QVERIFY(window->loading->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(outside.quits, QList<int>{0}, 3000);
}

// The window is built but not started, so its taskbar object is still null. A report at that point
// must be dropped without a crash; the object is then supplied by hand.
void TestHomeWindow::taskbarKeepsLastReport()
{
    Outside outside;
    homeWindow window;
    emit signalBus.taskbarProgress(40);  // before the start-up data: dropped
    QVERIFY(!window.taskbar);
    window.taskbar = platform::TaskbarProgress::create();
    // Sent from another thread, as a working task would do. Waiting for the thread handles no
    // events here, so a queued report is delivered while QTRY_COMPARE runs the loop.
    QThread *worker = QThread::create([] { emit signalBus.taskbarProgress(50); });
    worker->start();
    worker->wait();
    delete worker;
    QTRY_COMPARE(window.taskbar->completed(), quint64(50));
    QCOMPARE(window.taskbar->state(), platform::TaskbarProgress::State::Normal);
    // A full 100 clears the display instead of leaving a complete bar behind.
    emit signalBus.taskbarProgress(100);
    QCOMPARE(window.taskbar->state(), platform::TaskbarProgress::State::NoProgress);
}

void TestHomeWindow::packagedBuildClearsTemp_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::newRow("packaged") << true;
    QTest::newRow("developer") << false;
}

void TestHomeWindow::packagedBuildClearsTemp()
{
    QFETCH(bool, packaged);
    // A folder inside Temp, so that Temp is not empty and clearing it has to go deeper than one
    // level.
    QVERIFY(QDir(appglobal.APPDATA).mkpath(QStringLiteral("Temp/job")));
    appglobal.app_is_exe = packaged;
    // Building the window is enough to clear the folder; it is not started here, so no service is
    // needed.
    homeWindow window;
    appglobal.app_is_exe = false;
    QCOMPARE(QDir(appglobal.APPDATA).exists(QStringLiteral("Temp")), !packaged);
}

// The offscreen platform's one screen, 1920 by 1080 as on the user's desktop.
int main(int argc, char **argv)
{
    // Written out by hand instead of using QTEST_MAIN, because the screen file has to exist before
    // the application object is made. The first-run test's position of 249, 100 rests on this
    // screen size.
    const QString config = QDir(testsupport::testHome()).filePath(QStringLiteral("screen.json"));
    QDir().mkpath(testsupport::testHome());
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens":[{"name":"main","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]})");
    file.close();
    // Qt picks its platform while QApplication is constructed, so setting this any later would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestHomeWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_homewindow.moc"
