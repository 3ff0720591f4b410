// The start of the user interface: the start-up data request, its verdict, finishing and showing
// the window, and the checks that follow (notice, update offers).
#include "views/home/homewindow.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/gui/failurehook.h"
#include "config/makeraddress.h"
#include "kit/theme.h"
#include "titlebar/fluenttitlebar.h"
#include "titlebar/maximizebutton.h"
#include "titlebar/ruloqunbutton.h"
#include "titlebar/ruloservicebtn.h"
#include "titlebar/rulothemebutton.h"
#include "titlebar/rulourlbutton.h"
#include "utils/media/cachetool.h"
#include "utils/media/fileutil.h"
#include "utils/settings/gpuquerythread.h"
#include "utils/web/httpajax.h"
#include "utils/isset.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "views/home/homehooks.h"
#include "widgets/homelinks.h"
#include "views/home/llmconfig.h"
#include "views/home/startupanswer.h"
#include "views/home/systemthemelistener.h"
#include "widgets/modeldownwidget.h"
#include "widgets/updateappwidget.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QTimer>

#include <utility>

namespace {

QString secondsSinceStart()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0 - appglobal.start_time);
}

QVariantMap record(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toMap();
}

// A key of the start-up answer that a step after the window is shown needs: its absence is reported as an
// uncaught failure (the window is up, so in its dialog) and the rest of that step is skipped.
bool reportedMissing(const QString &key, const QString &where)
{
    if (key.isEmpty())
        return false;
    global_exception_hook(QStringLiteral("KeyError"), QLatin1Char('\'') + key + QLatin1Char('\''),
                          QStringLiteral("  in homeWindow::") + where);
    return true;
}

}  // namespace

void homeWindow::init_app_widget()
{
    appglobal.app_self = this;
    appglobal.theme = settingText(settingkeys::theme);
    appglobal.deepseekapi = settingText(settingkeys::deepseekapi);
    appglobal.servicecode = settingInt(settingkeys::servicecode);
    appglobal.trans_batch_size = settingInt(settingkeys::trans_batch_size);
    // A size that is no number (written outside the program) reads as the default size.
    win_resize = {int(settingInt(settingkeys::windowWidth)), int(settingInt(settingkeys::windowHeight))};

    m_answered = false;
    // The query's facts travel in the request's envelope: the request is posted here, once its
    // record is in. The query waits on a child process, so it runs on a worker, started by the
    // start before the database and the window (takeGpuQuery) or here.
    if (!_gpuQuery)
        takeGpuQuery(new GpuQueryThread);
    if (!_gpuQuery->isRunning() && !_gpuQuery->isFinished())
        _gpuQuery->start();
    _gpuQuery->wait();
    _on_gpu_queried(_gpuQuery->record());
}

void homeWindow::takeGpuQuery(GpuQueryThread *query)
{
    delete std::exchange(_gpuQuery, query);
    query->setParent(this);
}

void homeWindow::_on_gpu_queried(const utool::GpuRecord &record)
{
    const QByteArray gpu = utool::apply_gpu_record(record);
    if (!gpu.isEmpty())
        appglobal.gpuinfo = QString::fromUtf8(gpu);
    appglobal.gpusize = settingInt(settingkeys::gpusize);

    _HttpAjax->post(
        QStringLiteral("/api/rudurid/getdata"), ojson::Value::object(),
        [this](const QVariantMap &res) { _on_http_ok(res); }, [this](const QString &msg) { _on_http_err(msg); });
    // Also covers a request that could not even be sent: the start never waits unbounded.
    QTimer::singleShot(startupTimeoutMs, this, [this] {
        if (!m_answered)
            _on_http_err(QStringLiteral("timeout"));
    });
    // Needs nothing of the answer: built while the request is out, the answer finds it ready.
    buildFrame();
}

void homeWindow::_refuseStart(const QString &message)
{
    if (!message.isEmpty())
        homeHooks().nativeMessage(message, QStringLiteral("VeskAI"));
    _exit();
}

void homeWindow::_on_http_err(const QString &msg)
{
    if (m_answered)
        return;
    m_answered = true;
    dev_log(QStringLiteral("home请求失败了") + msg);
    _refuseStart(QStringLiteral("软件信息获取失败，请重试，官网：") + makerWebSite());
}

void homeWindow::_on_http_ok(const QVariantMap &res)
{
    if (m_answered)
        return;
    m_answered = true;
    const startup_answer::Outcome outcome = startup_answer::judge(res);
    switch (outcome.verdict) {
    case startup_answer::Verdict::Refused:
        _refuseStart(outcome.message);
        return;
    case startup_answer::Verdict::MissingKey:
        dev_log(QStringLiteral("启动数据缺少字段：") + outcome.missingKey);
        [[fallthrough]];
    case startup_answer::Verdict::NoSuccessCode:
        _refuseStart(QStringLiteral("获取软件数据失败，请检查网络是否正常。官网：") + makerWebSite());
        return;
    case startup_answer::Verdict::Accepted:
        break;
    }
    buildFrame();
    // The window is shown 200 ms after the accepted answer: the pages are built within the wait
    // rather than before it, and it fires only once they are, on this thread.
    QTimer::singleShot(200, this, &homeWindow::show_app);
    emit answerAccepted();
    const QVariantMap data = res.value(QStringLiteral("data")).toMap();
    const QVariantMap appInfo = record(data, "appInfo");

    const QVariantMap userInfo = record(data, "userInfo");
    if (!userInfo.isEmpty()) {
        appglobal.userinfo = userInfo;
        appglobal.token = userInfo.value(QStringLiteral("token")).toString();
        QString error;
        if (!RegWindowSettings.setValueDecode(QLatin1String(settingkeys::token), appglobal.token, &error))
            dev_log(QStringLiteral("获取token失败：") + error);
    }

    if (!RegWindowSettings.getValue(QLatin1String(settingkeys::theme)).isValid()) {
        RegWindowSettings.setValue(QLatin1String(settingkeys::windowWidth), win_resize.first);
        RegWindowSettings.setValue(QLatin1String(settingkeys::windowHeight), win_resize.second);
    }

    _cacheSupportPicture(data);
    _connectTitleBarButtons(appInfo);
    appglobal.app_data = data;
    appglobal.hideprivacy = is_set(appInfo.value(QStringLiteral("hideprivacy")));
    appglobal.llmconfig = builtin_llmconfig(!appglobal.app_is_exe);
    _darkBackgroundColor = QColor(23, 23, 24);
    setWindowTitle(appInfo.value(QStringLiteral("appname")).toString());
    add_tray_icon();
    initWindow();
    appglobal.app_self = this;
    on_interface();
    kit::setThemeColor(QColor(appglobal.color));
    _applyTheme(appglobal.theme == QLatin1String("DARK"));
    if (appglobal.hideprivacy)
        appTitleBar()->RuloUrlBtn->hide();
    _prepareFirstShow();
}

void homeWindow::_prepareFirstShow()
{
    // What the first show would do at once is done in the wait before it, on the hidden window:
    // style, layout at its size, the native window (not mapped), and, by a paint that nobody
    // sees, the text layouts, glyphs and icons that the first frame draws. show_app then maps.
    ensurePolished();
    if (QLayout *outer = layout())
        outer->activate();
    create();
    const qreal ratio = devicePixelRatio();
    QImage offscreen(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    offscreen.setDevicePixelRatio(ratio);
    render(&offscreen);
}

void homeWindow::_cacheSupportPicture(const QVariantMap &data)
{
    std::optional<QString> kefuurl;
    const QString qrurl = record(data, "aboutInfo").value(QStringLiteral("qrurl")).toString();
    if (!qrurl.isEmpty()) {
        const QString file = QDir(appglobal.staticdir).filePath(utool::get_md5(qrurl) + QStringLiteral(".png"));
        kefuurl = file;
        if (!QFileInfo::exists(file)) {
            const std::optional<QByteArray> content = HttpAjax::downpiccontent(qrurl);
            if (content && !content->isEmpty())
                utool::save_file_atomically(file, *content);
        }
    }
    appglobal.kefuurl = kefuurl;
}

void homeWindow::_connectTitleBarButtons(const QVariantMap &appInfo)
{
    FluentTitleBar *bar = appTitleBar();
    connect(bar->RuloUrlBtn, &QAbstractButton::clicked, this, &homeWindow::onClickRuloUrl);
    bar->RuloUrlBtn->setToolTip(QStringLiteral("点击访问官网"));
    connect(bar->RuloQunBtn, &QAbstractButton::clicked, this, &homeWindow::onClickRuloQun);
    bar->RuloQunBtn->setToolTip(QStringLiteral("点击加入官方QQ交流群"));
    connect(bar->RuloThemeBtn, &QAbstractButton::clicked, this, &homeWindow::ontoggleTheme);
    bar->RuloThemeBtn->setToolTip(QStringLiteral("切换主题"));
    bar->RuloServiceBtn->hide();
    if (!is_set(appInfo.value(QStringLiteral("showqun"))))
        bar->RuloQunBtn->hide();
    if (!is_set(appInfo.value(QStringLiteral("showurl"))))
        bar->RuloUrlBtn->hide();
}

void homeWindow::show_app()
{
    dev_log(QStringLiteral("关闭启动器"));
    homeHooks().endLauncher();
    if (settingInt(settingkeys::isfull) == 1) {
        appTitleBar()->maxBtn->_isMax = true;
        emit appTitleBar()->maxBtn->clicked();
    }
    show();
    if (tray_icon && homeHooks().trayAvailable())
        tray_icon->show();
    appglobal.UiReady = true;
    dev_log(QStringLiteral("启动到显示耗时：") + secondsSinceStart());
    QTimer::singleShot(300, this, &homeWindow::check_alert);
    emit appShown();
}

void homeWindow::check_alert()
{
    _getFolderSizeThread = new getFolderSizeThread(this);
    _getFolderSizeThread->start();
    themeListener = new SystemThemeListener(this);
    themeListener->start();
    dev_log(appglobal.outputs);
    dev_log(appglobal.draftdir);

    if (reportedMissing(startup_answer::missingNoticeKey(appglobal.app_data), QStringLiteral("check_alert")))
        return;
    const QVariantMap notice = record(appglobal.app_data, "homeMessage");
    if (is_set(notice.value(QStringLiteral("show")))) {
        const bool confirmed = showMessage(notice.value(QStringLiteral("content")).toString(),
                                           notice.value(QStringLiteral("title")).toString(), QStringLiteral("确定"),
                                           QStringLiteral("取消"), this);
        const QString openurl = notice.value(QStringLiteral("openurl")).toString();
        if (confirmed && !openurl.isEmpty())
            homelinks::openHttps(openurl);
        if (is_set(notice.value(QStringLiteral("isexit")))) {
            if (tray_icon)
                tray_icon->hide();
            homeHooks().quit(0);
            return;
        }
    }
    check_update_main();
}

void homeWindow::check_update_main()
{
    if (reportedMissing(startup_answer::missingUpdateKey(appglobal.app_data), QStringLiteral("check_update_main")))
        return;
    const QVariantMap update = record(appglobal.app_data, "appUpdate");
    if (!update.isEmpty() && is_set(update.value(QStringLiteral("show")))) {
        UpdateAppWidget dialog(this, update);
        homeHooks().execDialog(dialog);
    }
    if (!appglobal.serviceisdown)
        return;
    if (reportedMissing(startup_answer::missingEngineOfferKey(appglobal.app_data), QStringLiteral("check_update_main")))
        return;
    const QVariantMap pack = record(appglobal.app_data, "upService");
    if (is_set(pack.value(QStringLiteral("show"))) && is_set(pack.value(QStringLiteral("list")))) {
        modeldownWidget dialog(this, pack);
        homeHooks().execDialog(dialog);
    }
}

void homeWindow::onClickRuloUrl()
{
    homelinks::openHttps(record(appglobal.app_data, "appInfo").value(QStringLiteral("topjumpUrl")).toString());
}

void homeWindow::onClickRuloQun()
{
    homelinks::openHttps(homelinks::supportGroupUrl(appglobal.app_data));
}
