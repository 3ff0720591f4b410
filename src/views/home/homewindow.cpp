#include "views/home/homewindow.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "kit/fluenticon.h"
#include "kit/theme.h"
#include "navigation/navigationbar.h"
#include "platform/folderclaims.h"
#include "platform/taskbarprogress.h"
#include "titlebar/fluenttitlebar.h"
#include "utils/media/cachetool.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/web/httpajax.h"
#include "utils/media/utils_app.h"
#include "views/about/aboutview.h"
#include "views/dubs/dubsview.h"
#include "views/mores/moresview.h"
#include "views/settings/settingsview.h"
#include "views/settings/view/shuyukuview.h"
#include "views/sounds/soundsview.h"
#include "views/sounds/view/myaddsoundview.h"
#include "views/subtitles/subtitlesview.h"
#include "views/videos/videosview.h"
#include "widgets/loadtextwidget.h"

#include <QDateTime>
#include <QDir>
#include <QStackedWidget>

namespace {

QString secondsSinceStart()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0 - appglobal.start_time);
}

// The folder-size worker ends after its current step, which its own time limit bounds.
constexpr int kFolderSizeExitWaitMs = kEncoderStepTimeoutMs + 2000;

}  // namespace

homeWindow::homeWindow()
{
    hide();
    resize(win_resize.first, win_resize.second);
    const QString tempDir = QDir(appglobal.APPDATA).filePath(QStringLiteral("Temp"));
    dev_log(QStringLiteral("启动耗时：") + secondsSinceStart());
    // Never a relative "Temp": without a data folder there is nothing to clear.
    if (appglobal.app_is_exe && !appglobal.APPDATA.isEmpty())
        utool::delete_dir(tempDir);
    init_service_dir();
    _HttpAjax = new HttpAjax(this);
    bindClick();
    allowClose = false;
    connect(&kit::ThemeState::instance(), &kit::ThemeState::changed, this, [this] { _onThemeChangedFinished(); });
}

homeWindow::~homeWindow()
{
    // A running QThread must not be destroyed: one that outlasts the wait is left to end with the process.
    if (_getFolderSizeThread && !_getFolderSizeThread->stopAndWait(kFolderSizeExitWaitMs)) {
        dev_log(QStringLiteral("folder-size worker still running at exit"));
        _getFolderSizeThread->setParent(nullptr);
    }
    if (appglobal.app_self == this)
        appglobal.app_self = nullptr;
}

void homeWindow::buildFrame()
{
    if (titleBar)
        return;
    setTitleBar(new FluentTitleBar(this));
    setNavigationInterface(new NavigationBar(this));
}

FluentTitleBar *homeWindow::appTitleBar() const
{
    return static_cast<FluentTitleBar *>(titleBar);
}

NavigationBar *homeWindow::navigationBar() const
{
    return static_cast<NavigationBar *>(navigationInterface);
}

void homeWindow::bindClick()
{
    connect(&signalBus, &MainSignalBus::homeBtn, this, &homeWindow::switchToProject);
    connect(&signalBus, &MainSignalBus::appexit, this, &homeWindow::on_appexit);
    connect(&signalBus, &MainSignalBus::modeldowndone, this, &homeWindow::model_down_done);
    connect(&signalBus, &MainSignalBus::mainSignal, this, &homeWindow::on_mainSignal);
    connect(&signalBus, &MainSignalBus::hideEditor, this, &homeWindow::on_hide_editor);
    connect(&signalBus, &MainSignalBus::openVoiceLibrary, this, [this] { switchTo(soundsPage()); });
    connect(&signalBus, &MainSignalBus::taskbarProgress, this, &homeWindow::update_taskbar_progress);
}

void homeWindow::on_interface()
{
    // Pages that nothing needs before the user opens them are built then: their rows are on the rail
    // from the start, and a page built later shows what it would have shown from the start.
    VideoViewface = new VideosView(this);
    // What other sections' editors list before the voice library or the settings are opened.
    MyAddSoundView::publish_voices();
    ShuyukuView::publish_glossaries();
    loading = new LoadtextWidget(this);
    initNavigation();
    taskbar = platform::TaskbarProgress::create();
    if (!taskbar)
        dev_log(QStringLiteral("初始化 Windows Taskbar 失败:") + QStringLiteral("no taskbar object"));
}

void homeWindow::initNavigation()
{
    using kit::FluentIcon;
    using Position = kit::NavigationItemPosition;
    // A row whose page is built on its first click: the route key is the object name the page gives itself.
    const auto addLaterPage = [this](const QString &routeKey, FluentIcon icon, const QString &text, Position position,
                                     QWidget *(*page)(homeWindow &)) {
        navigationInterface->addItem(
            routeKey, icon, text, [this, page] { switchTo(page(*this)); }, true, icon, position);
    };
    addSubInterface(VideoViewface, FluentIcon::MOVIE, QStringLiteral("视频翻译"), Position::TOP, FluentIcon::MOVIE);
    addLaterPage(QStringLiteral("SubtitlesView"), FluentIcon::LANGUAGE, QStringLiteral("字幕"), Position::TOP,
                 [](homeWindow &w) -> QWidget * { return w.subtitlesPage(); });
    addLaterPage(QStringLiteral("DubsView"), FluentIcon::MICROPHONE, QStringLiteral("配音"), Position::TOP,
                 [](homeWindow &w) -> QWidget * { return w.dubsPage(); });
    addLaterPage(QStringLiteral("SoundsView"), FluentIcon::VOLUME, QStringLiteral("音色库"), Position::TOP,
                 [](homeWindow &w) -> QWidget * { return w.soundsPage(); });
    m_hasMoresRow = !appglobal.app_is_exe;
    if (m_hasMoresRow)
        addLaterPage(QStringLiteral("MoresView"), FluentIcon::MORE, QStringLiteral("更多"), Position::TOP,
                     [](homeWindow &w) -> QWidget * { return w.moresPage(); });
    addLaterPage(QStringLiteral("SettingsView"), FluentIcon::SETTING, QStringLiteral("设置"), Position::BOTTOM,
                 [](homeWindow &w) -> QWidget * { return w.settingsPage(); });
    addLaterPage(QStringLiteral("AboutView"), FluentIcon::INFO, QStringLiteral("关于"), Position::BOTTOM,
                 [](homeWindow &w) -> QWidget * { return w.aboutPage(); });
    navigationInterface->setCurrentItem(VideoViewface->objectName());
}

template <class Page>
Page *homeWindow::_builtPage(Page *&page)
{
    if (!page) {
        page = new Page(this);
        stackedWidget->addWidget(page);
    }
    return page;
}

SubtitlesView *homeWindow::subtitlesPage() { return _builtPage(SubtitlesViewface); }

DubsView *homeWindow::dubsPage() { return _builtPage(DubsViewface); }

SoundsView *homeWindow::soundsPage() { return _builtPage(SoundsViewface); }

SettingsView *homeWindow::settingsPage() { return _builtPage(SettingsViewface); }

MoresView *homeWindow::moresPage() { return m_hasMoresRow ? _builtPage(MoresViewface) : nullptr; }

AboutView *homeWindow::aboutPage() { return _builtPage(AboutViewface); }

void homeWindow::switchToProject()
{
    if (VideoViewface)
        switchTo(VideoViewface);
}

void homeWindow::update_taskbar_progress(int current_value)
{
    if (!taskbar) {
        dev_log(QStringLiteral("任务栏进度没有初始化成功"));
        return;
    }
    // The value goes on unchanged: the emitters keep it within 0 .. 100.
    bool ok = taskbar->setProgressValue(this, quint64(qMax(current_value, 0)), 100);
    if (ok && current_value == 100)
        ok = taskbar->setProgressState(this, platform::TaskbarProgress::State::NoProgress);
    if (!ok)
        dev_log(QStringLiteral("更新任务栏进度失败：") + QString::number(current_value));
}

void homeWindow::init_service_dir()
{
    utool::up_service_path();
    if (appglobal.serviceisdown)
        set_ffmpeg_dir();
}

void homeWindow::set_ffmpeg_dir()
{
    if (!fill_engine_paths(utils_app, appglobal.servicedir, appglobal.backend))
        dev_log(QStringLiteral("引擎临时目录无法创建：") + appglobal.servicedir);
    else  // held for our life, so that another instance never clears our jobs' folders in it
        platform::folderClaims().claim(utils_app.temppath.value_or(QString()));
}

void homeWindow::model_down_done()
{
    appglobal.serviceisdown = true;
    set_ffmpeg_dir();
}
