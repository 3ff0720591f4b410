/*
 * Opens four dialogs one after another over a single running main window, compares their geometry
 * with the window's and saves screenshots in the light and dark themes. initTestCase() builds the
 * web service and the window, and the test slots share them along with the global appglobal,
 * voice_data and theme. The dialogs are constructed without a parent argument, so they depend on
 * appglobal.app_self, which the set-up checks. Since the window outlives the slots, a slot has to
 * put the theme back to light and close its dialog before the next one runs.
 */
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "support/screenshot.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "utils/records/inputjson.h"
#include "utils/records/upjson.h"
#include "utils/media/soundplayermanager.h"
#include "utils/settings/regsettings.h"
#include "views/home/homehooks.h"
#include "views/home/homewindow.h"
#include "widgets/inputbox.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"
#include "widgets/ttsconfigbox.h"
#include "widgets/updatawidget.h"
#include "widgets/upfilebox.h"
#include "widgets/upfileboxcard.h"

#include "kit/theme.h"

#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The new-project, text-input, voice-picker and speech-parameter dialogs over the real main
// window, started against the web-service stand-in.
class TestOverMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newProjectDialogCoversTheWindow();
    void inputBoxIsHalfTheWindow();
    void voicePickerCoversTheWindow();
    void speechParametersOverTheWindow();

private:
    // Declared before the window on purpose of order: members are destroyed in reverse, so the
    // service outlives the window even if cleanupTestCase() has not reset them.
    std::unique_ptr<testsupport::WebServiceFixture> m_service;
    std::unique_ptr<homeWindow> m_window;
};

void TestOverMainWindow::initTestCase()
{
    // Cleared before the window is constructed, so that it starts without values kept from an
    // earlier run.
    RegWindowSettings.clearSettings();
    appglobal.APPDATA = QDir(testsupport::testHome()).filePath(QStringLiteral("appdata/VeskAI"));
    QDir().mkpath(appglobal.APPDATA);
    appglobal.app_is_exe = false;
    // The hooks replace actions that would reach the desktop or end the test process.
    // startDetached and trayAvailable answer true, so their callers go on as if it had worked, and
    // execDialog returns at once, so a dialog sent through it cannot block start-up in a modal
    // loop.
    HomeHooks hooks;
    hooks.nativeMessage = [](const QString &, const QString &) {};
    hooks.quit = [](int) {};
    hooks.startDetached = [](const QString &, const QStringList &, const QString &) { return true; };
    hooks.endLauncher = [] {};
    hooks.trayAvailable = [] { return true; };
    hooks.execDialog = [](QDialog &) {};
    // Hooks, theme and service are all in place before the homeWindow constructor runs, because
    // start-up may already use them.
    setHomeHooks(hooks);
    kit::setTheme(kit::Theme::Light);
    m_service = std::make_unique<testsupport::WebServiceFixture>();
    m_window = std::make_unique<homeWindow>();
    // wait() counts just the emissions that arrive while it is waiting. appShown therefore has to
    // come from the event loop after init_app_widget() has returned, and it has 15 seconds to do
    // so.
    QSignalSpy shown(m_window.get(), &homeWindow::appShown);
    m_window->init_app_widget();
    QVERIFY(shown.wait(15000));
    QCOMPARE(appglobal.app_self, m_window.get());
}

void TestOverMainWindow::cleanupTestCase()
{
    // The reverse of the set-up: the window goes while its service and hooks are still there, and
    // the default-constructed hooks come last.
    m_window.reset();
    m_service.reset();
    setHomeHooks({});
}

void TestOverMainWindow::newProjectDialogCoversTheWindow()
{
    namespace u = records::upjson::keys;
    UpfileBox box({{u::filetype, QStringLiteral("videos")},
                   {u::title, QStringLiteral("视频翻译")},
                   {u::desc, QStringLiteral("点击添加/拖拽视频文件到此处")},
                   {u::formats, QStringList{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv")}},
                   {u::splitaudio, true}});
    box.show();
    // rect() starts at (0, 0), so the box must sit at the origin as well as match the size. The
    // comparison is polled because the geometry may settle only after show() has returned.
    QTRY_COMPARE(box.geometry(), m_window->rect());
    QCOMPARE(box.widget->size(), QSize(520, 360));
    QCOMPARE(box.widget->geometry().center(), box.rect().center());
    // The drop zone's box fits inside the card.
    QWidget *dropBox = box.ui_widget->updateWidget->qiwdget_biankuang;
    // The drop box is nested more deeply than the card, so its own position is relative to another
    // parent. mapTo() turns its corner into card coordinates first; touching the card's edge still
    // counts as inside.
    QVERIFY(box.widget->rect().contains(QRect(dropBox->mapTo(box.widget, QPoint(0, 0)), dropBox->size())));
    testsupport::saveScreenshot(*m_window, QStringLiteral("upfilebox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("upfilebox-window-dark"));
    // Switched on after the plain dark picture, so the loading state is saved in the dark theme
    // alone.
    box.ui_widget->updateWidget->showLoading();
    testsupport::saveScreenshot(*m_window, QStringLiteral("upfilebox-window-loading-dark"));
    kit::setTheme(kit::Theme::Light);
    box.reject();
}

void TestOverMainWindow::inputBoxIsHalfTheWindow()
{
    namespace c = records::inputjson::keys;
    InputBox box({{c::title, QStringLiteral("新增术语库")},
                  {c::placeholderText, QStringLiteral("请输入术语库内容，如：\n神经网络=Neural Network\n算力=Computing Power\n"
                                                      "Transformer=Transformer（不翻译，保留英文）")},
                  {c::content, QString()},
                  {c::showinput, true},
                  {c::inputPlaceholderText, QStringLiteral("术语库标题，用于自己辨识。")}});
    box.show();
    QTRY_COMPARE(box.geometry(), m_window->rect());
    // Half of the size the window last announced.
    const QSize half(static_cast<int>(std::nearbyint(appglobal.windowWidth.toInt() * 0.5)),
                     static_cast<int>(std::nearbyint(appglobal.windowHeight.toInt() * 0.5)));
    // The expected size repeats the rounding: nearbyint() takes halves to the even neighbour in
    // the default mode, so a width of 1001 gives 500 and one of 1003 gives 502. Plain integer
    // division would give 501 for the second.
    QCOMPARE(box.widget->size(), half);
    testsupport::saveScreenshot(*m_window, QStringLiteral("inputbox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("inputbox-window-dark"));
    kit::setTheme(kit::Theme::Light);
    box.reject();
}

void TestOverMainWindow::voicePickerCoversTheWindow()
{
    // The picker takes its voices from this global list, so it is filled before the box exists and
    // cleared at the end of the slot.
    voice_data.myvoicesList = {
        {{"title", QStringLiteral("温柔女声")}, {"wavpath16k", QStringLiteral("/voices/a.wav")}},
        {{"title", QStringLiteral("沉稳男声")}, {"wavpath16k", QStringLiteral("/voices/b.wav")}},
        {{"title", QStringLiteral("童声")}, {"wavpath16k", QStringLiteral("/voices/c.wav")}},
        {{"title", QStringLiteral("新闻播报")}, {"wavpath16k", QStringLiteral("/voices/d.wav")}},
        {{"title", QStringLiteral("客服小美")}, {"wavpath16k", QStringLiteral("/voices/e.wav")}}};
    SoundBox box;
    box.show();
    QTRY_COMPARE(box.geometry(), m_window->rect());
    QCOMPARE(box.widget->size(), QSize(780, 450));
    // Taken before the wait for the scroll area below, to catch the placeholder that stands there
    // until the list is built.
    testsupport::saveScreenshot(*m_window, QStringLiteral("soundbox-loading-light"));
    auto *list = box.SoundBoxView->findChild<QScrollArea *>(QStringLiteral("SmoothScrollArea"));
    // The area exists from the start but stays hidden until the voices are listed, so its
    // visibility tells that the buttons are ready.
    QTRY_VERIFY(list->isVisible());
    // The second voice as if its sample played: its button shows the pause icon.
    emit player_manager().playing_state_changed(QStringLiteral("/voices/b.wav"), true);
    testsupport::saveScreenshot(*m_window, QStringLiteral("soundbox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("soundbox-window-dark"));
    kit::setTheme(kit::Theme::Light);
    // The global-voice row, which the program's pickers keep hidden.
    box.SoundBoxView->set_sound_mode(true);
    testsupport::saveScreenshot(*m_window, QStringLiteral("soundbox-globalrow-light"));
    // Ends the pretended playback of b.wav; no real player is running that would send this.
    emit player_manager().playing_state_changed(QStringLiteral("/voices/b.wav"), false);
    box.hide();
    voice_data.myvoicesList.clear();
}

void TestOverMainWindow::speechParametersOverTheWindow()
{
    TTSconfigBox box;
    box.show();
    QTRY_COMPARE(box.geometry(), m_window->rect());
    // Width and height use different shares here: a window of 1422 by 880 gives a card of 711 by
    // 528.
    const QSize share(static_cast<int>(std::nearbyint(appglobal.windowWidth.toInt() * 0.5)),
                      static_cast<int>(std::nearbyint(appglobal.windowHeight.toInt() * 0.6)));
    QCOMPARE(box.widget->size(), share);
    // The rows scroll only up and down.
    auto *rows = box.findChild<QScrollArea *>();
    // A visible vertical bar means the rows are taller than the card, which the scrolling further
    // down relies on.
    QTRY_VERIFY(rows->verticalScrollBar()->isVisible());
    QTRY_VERIFY(!rows->horizontalScrollBar()->isVisible());
    testsupport::saveScreenshot(*m_window, QStringLiteral("ttsconfigbox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("ttsconfigbox-window-dark"));
    // Goes to the lowest position so that the last rows come into the picture.
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    testsupport::saveScreenshot(*m_window, QStringLiteral("ttsconfigbox-window-request-dark"));
    kit::setTheme(kit::Theme::Light);
    box.reject();
}

// Supplies main() and runs the private slots in the order of their declaration. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestOverMainWindow)
#include "tst_overmainwindow.moc"
