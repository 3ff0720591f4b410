#pragma once

#include "kit/fluentwindow.h"
#include "utils/settings/regsettings.h"

#include <QColor>
#include <QPair>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include <memory>

class AboutView;
class DubsView;
class FluentTitleBar;
class HttpAjax;
class LoadtextWidget;
class MoresView;
class NavigationBar;
class SettingsView;
class SoundsView;
class SubtitlesView;
class SystemThemeListener;
class VideosView;
class getFolderSizeThread;
class GpuQueryThread;
namespace kit {
class Action;
class RoundMenu;
}  // namespace kit
namespace platform {
class TaskbarProgress;
}
namespace utool {
struct GpuRecord;
}

// The program's one main window: title bar, navigation rail and the section pages. It is built
// hidden; init_app_widget asks the web service for the start-up data and, once it is accepted,
// finishes and shows the window. Closing hides it to the tray; the tray ends or restarts the program.
class homeWindow final : public kit::MSFluentWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(homeWindow)
public:
    homeWindow();
    ~homeWindow() override;

    // Frame, pages and navigation. The title bar and the rail are built once the start-up request
    // is out, and at the latest when its answer is applied; until then both are nullptr.
    void buildFrame();
    void bindClick();
    void on_interface();
    void initNavigation();
    void switchToProject();
    // The pages that on_interface leaves to their first showing, built and put on the stack by
    // their first call; moresPage is nullptr in the packaged build, whose rail has no such row.
    SubtitlesView *subtitlesPage();
    DubsView *dubsPage();
    SoundsView *soundsPage();
    SettingsView *settingsPage();
    MoresView *moresPage();
    AboutView *aboutPage();
    FluentTitleBar *appTitleBar() const;
    NavigationBar *navigationBar() const;

    // Geometry and window state.
    void initWindow();
    void on_mainSignal(const QString &name);
    void showAppRaise();

    // Taskbar progress.
    void update_taskbar_progress(int current_value);

    // Start-up data and the start sequence.
    void init_app_widget();
    // A GPU query started before the window was built, for init_app_widget to take its record
    // from; the window owns it from here.
    void takeGpuQuery(GpuQueryThread *query);
    void _on_gpu_queried(const utool::GpuRecord &record);
    void _on_http_ok(const QVariantMap &res);
    void _on_http_err(const QString &msg);
    void show_app();
    void check_alert();
    void check_update_main();
    void onClickRuloUrl();
    void onClickRuloQun();

    // Engine folder and model paths.
    void init_service_dir();
    void set_ffmpeg_dir();
    void model_down_done();

    // Tray, theme, exit and restart.
    void add_tray_icon();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void exit_tray_app();
    void on_appexit();
    void _exit();
    void on_click_restart();
    void start_on_click_restart();
    void on_tray_theme();
    void ontoggleTheme();
    void _onThemeChangedFinished();
    void on_hide_editor();
    // The backdrop effect is a Windows one; the flag is kept so the theme hook can ask for it.
    void setMicaEffectEnabled(bool enabled) { m_micaEnabled = enabled; }
    bool isMicaEffectEnabled() const { return m_micaEnabled; }

    int win_w = 1920;
    int win_h = 1080;
    QPair<int, int> win_resize{settingkeys::default_windowWidth, settingkeys::default_windowHeight};
    HttpAjax *_HttpAjax = nullptr;
    bool allowClose = false;
    std::unique_ptr<platform::TaskbarProgress> taskbar;
    QColor _darkBackgroundColor{32, 32, 32};

    // Built by on_interface: the first page shown. The others stay nullptr until their accessor
    // builds them.
    VideosView *VideoViewface = nullptr;
    SubtitlesView *SubtitlesViewface = nullptr;
    DubsView *DubsViewface = nullptr;
    SoundsView *SoundsViewface = nullptr;
    SettingsView *SettingsViewface = nullptr;
    AboutView *AboutViewface = nullptr;
    MoresView *MoresViewface = nullptr;
    LoadtextWidget *loading = nullptr;

    QSystemTrayIcon *tray_icon = nullptr;
    kit::RoundMenu *tray_menu = nullptr;
    kit::Action *tray_menu_theme = nullptr;

    GpuQueryThread *_gpuQuery = nullptr;
    getFolderSizeThread *_getFolderSizeThread = nullptr;
    SystemThemeListener *themeListener = nullptr;

    // Milliseconds the start-up request may take before it counts as a transport failure.
    int startupTimeoutMs = 30000;

signals:
    // The start-up answer is accepted and the wait before the show has begun; no page is built yet.
    void answerAccepted();
    void appShown();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _applyTheme(bool dark);
    void _refuseStart(const QString &message);
    void _cacheSupportPicture(const QVariantMap &data);
    void _connectTitleBarButtons(const QVariantMap &appInfo);
    void _prepareFirstShow();

    template <class Page>
    Page *_builtPage(Page *&page);

    bool m_micaEnabled = false;
    bool m_hasMoresRow = false;
    bool m_answered = false;
};
