#include "config/appglobal.h"
#include "support/screenshot.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "utils/records/inputjson.h"
#include "utils/records/upjson.h"
#include "utils/settings/regsettings.h"
#include "views/home/homehooks.h"
#include "views/home/homewindow.h"
#include "widgets/inputbox.h"
#include "widgets/updatawidget.h"
#include "widgets/upfilebox.h"
#include "widgets/upfileboxcard.h"

#include "kit/theme.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The new-project and text-input dialogs over the real main window, started against the
// web-service stand-in.
class TestOverMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newProjectDialogCoversTheWindow();
    void inputBoxIsHalfTheWindow();

private:
    std::unique_ptr<testsupport::WebServiceFixture> m_service;
    std::unique_ptr<homeWindow> m_window;
};

void TestOverMainWindow::initTestCase()
{
    RegWindowSettings.clearSettings();
    appglobal.APPDATA = QDir(testsupport::testHome()).filePath(QStringLiteral("appdata/VeskAI"));
    QDir().mkpath(appglobal.APPDATA);
    appglobal.app_is_exe = false;
    HomeHooks hooks;
    hooks.nativeMessage = [](const QString &, const QString &) {};
    hooks.quit = [](int) {};
    hooks.startDetached = [](const QString &, const QStringList &, const QString &) { return true; };
    hooks.endLauncher = [] {};
    hooks.trayAvailable = [] { return true; };
    hooks.execDialog = [](QDialog &) {};
    setHomeHooks(hooks);
    kit::setTheme(kit::Theme::Light);
    m_service = std::make_unique<testsupport::WebServiceFixture>();
    m_window = std::make_unique<homeWindow>();
    QSignalSpy shown(m_window.get(), &homeWindow::appShown);
    m_window->init_app_widget();
    QVERIFY(shown.wait(15000));
    QCOMPARE(appglobal.app_self, m_window.get());
}

void TestOverMainWindow::cleanupTestCase()
{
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
    QTRY_COMPARE(box.geometry(), m_window->rect());
    QCOMPARE(box.widget->size(), QSize(520, 360));
    QCOMPARE(box.widget->geometry().center(), box.rect().center());
    // The drop zone's box fits inside the card.
    QWidget *dropBox = box.ui_widget->updateWidget->qiwdget_biankuang;
    QVERIFY(box.widget->rect().contains(QRect(dropBox->mapTo(box.widget, QPoint(0, 0)), dropBox->size())));
    testsupport::saveScreenshot(*m_window, QStringLiteral("upfilebox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("upfilebox-window-dark"));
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
    QCOMPARE(box.widget->size(), half);
    testsupport::saveScreenshot(*m_window, QStringLiteral("inputbox-window-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(*m_window, QStringLiteral("inputbox-window-dark"));
    kit::setTheme(kit::Theme::Light);
    box.reject();
}

QTEST_MAIN(TestOverMainWindow)
#include "tst_overmainwindow.moc"
