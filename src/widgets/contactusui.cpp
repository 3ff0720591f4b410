/*
 * Carries an update from the button press to the start of the installer. The constructor turns the
 * offer into labels, a save path and two downloaders. on_button_click() either opens a page or
 * enters _fetch_next(), which is called again once the signature has arrived and so moves on to
 * the installer. on_down_exe_done() has the pair checked and starts the checked copy. A failed
 * download, check or start ends in _offer_download_page(), which undoes the busy state of the
 * button press.
 */
#include "widgets/contactusui.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "config/failureguard.h"
#include "utils/install/installerlaunch.h"
#include "utils/install/installersignature.h"
#include "utils/isset.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/downloaderexe.h"
#include "widgets/homelinks.h"

#include "kit/fluenticon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A missing key gives an invalid QVariant and so an empty string: callers cannot tell an absent
// entry from an empty one.
QString text(const QVariantMap &offer, const char *key)
{
    return offer.value(QLatin1String(key)).toString();
}

// Only the last part of the offer's file name, so the file lands in the update folder itself.
QString installerName(const QString &exename)
{
    // Both slash kinds separate, so "a/b\setup.exe" gives "setup.exe". A trailing separator gives
    // an empty name, and "." and ".." are turned into one because they denote folders.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QString name = exename.section(separators, -1);
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

}  // namespace

const QString ContactusUI::kDownloadFailed = QStringLiteral("自动下载更新程序失败，请前往官网更新");
const QString ContactusUI::kUnverified =
    QStringLiteral("更新程序未通过签名校验，无法确认它来自官方，因此没有运行，已将其删除。请前往官网下载更新。");

QString ContactusUI::update_folder()
{
    // "Temp" is the folder the packaged program clears at every start.
    return QDir(appglobal.APPDATA).filePath(QStringLiteral("Temp/update"));
}

ContactusUI::ContactusUI(QWidget *parent, const QVariantMap &updateinfo_) : QWidget(parent), updateinfo(updateinfo_)
{
    setupUi(this);
    title->setText(text(updateinfo, "title"));
    CaptionLabel->setText(text(updateinfo, "desc"));
    const QString button = text(updateinfo, "btnname");
    if (!button.isEmpty())
        PrimaryPushButton->setText(button);
    connect(PrimaryPushButton, &QPushButton::clicked, this, &ContactusUI::on_button_click);
    ProgressBar->hide();
    close_button->setIcon(kit::FluentIcon::CLOSE);
    connect(close_button, &QToolButton::clicked, this, &ContactusUI::button_click_close);
    if (is_set(updateinfo.value(QStringLiteral("isclose"))))
        close_button->hide();

    // Without a usable name or a data folder, save_path stays empty and both downloader pointers
    // stay null; _fetch_next() relies on that pairing.
    const QString name = installerName(text(updateinfo, "exename"));
    if (!name.isEmpty() && !appglobal.APPDATA.isEmpty()) {
        save_path = QDir(update_folder()).filePath(name);
        const QString downurl = text(updateinfo, "downurl");
        // Neither downloader gets a parent, so the destructor has to delete both.
        downloader = new DownloaderExe(downurl, save_path);
        sig_downloader = new DownloaderExe(downurl + QStringLiteral(".sig"), _signature_path());
        connect(downloader, qOverload<const QString &>(&DownloaderExe::finished), this, &ContactusUI::on_down_exe_done);
        connect(downloader, &DownloaderExe::progress, this, &ContactusUI::on_down_exe_progress);
        connect(downloader, &DownloaderExe::down_error, this, &ContactusUI::on_down_exe_down_error);
        connect(sig_downloader, qOverload<const QString &>(&DownloaderExe::finished), this, &ContactusUI::_fetch_next);
        connect(sig_downloader, &DownloaderExe::down_error, this, &ContactusUI::on_down_exe_down_error);
    }
    // Has to stay last: the automatic start uses the downloaders and their connections made above.
    if (is_set(updateinfo.value(QStringLiteral("isauto"))))
        on_button_click();
}

ContactusUI::~ContactusUI()
{
    // The downloads end by themselves; a running thread must not be destroyed.
    delete downloader;
    delete sig_downloader;
}

void ContactusUI::on_button_click()
{
    const QString openurl = text(updateinfo, "openurl");
    if (!openurl.isEmpty()) {
        homelinks::openHttpsOrShow(openurl);
        return;
    }
    // From here until a failure the user can neither close the dialog nor press the button again,
    // so one update runs at a time.
    close_button->hide();
    PrimaryPushButton->setEnabled(false);
    PrimaryPushButton->setText(QStringLiteral("正在更新"));
    _fetch_next();
}

void ContactusUI::_fetch_next()
{
    // Also keeps the null downloaders from being used below.
    if (save_path.isEmpty()) {
        on_down_exe_down_error();
        return;
    }
    // The signature comes first. Its finished signal calls this method again, which then finds the
    // file and goes on to the installer.
    if (!QFileInfo(_signature_path()).isFile()) {
        // The finished signal can arrive while the thread is still ending, and start() does
        // nothing on a running thread; a retry therefore waits first.
        sig_downloader->wait();
        sig_downloader->start();
        return;
    }
    // An installer left by an earlier try is not fetched again, but it goes through the same
    // signature check as a new one.
    if (QFileInfo::exists(save_path)) {
        on_down_exe_done(save_path);
        return;
    }
    ProgressBar->setValue(0);
    ProgressBar->show();
    downloader->wait();
    downloader->start();
}

void ContactusUI::on_down_exe_progress(int percent)
{
    ProgressBar->setValue(percent);
}

void ContactusUI::on_down_exe_done(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        on_down_exe_down_error();
        return;
    }
    const installersignature::VerifiedCopy copy = installersignature::verified_copy(
        path, _signature_path(), settingText(settingkeys::update_pubkey).toUtf8(),
        QDir(update_folder()).filePath(QStringLiteral("checked")));
    if (!copy.ok()) {
        dev_log(QStringLiteral("安装程序未通过签名校验：") + copy.error);
        // Not kept: a later try downloads both again.
        QFile::remove(path);
        QFile::remove(_signature_path());
        _offer_download_page(kUnverified);
        return;
    }
    // With the current directory D:/tool/bin, absolutePath() yields D:/tool and the argument
    // becomes /DIR=D:/tool.
    QStringList arguments{QStringLiteral("/SILENT")};
    // A copy that is not installed: the installer goes where this copy lies (the parent of bin).
    if (!appglobal.app_is_install)
        arguments << QStringLiteral("/DIR=") + QFileInfo(QDir::currentPath()).absolutePath();
    // It is copy.path that runs, not the downloaded path, so the file started is the one the check
    // returned. If it does not start, the program goes on running.
    if (!installerLauncher().start(copy.path, arguments)) {
        reportFailure(QStringLiteral("OSError"), QStringLiteral("the installer did not start: ") + copy.path, QString());
        on_down_exe_down_error();
        return;
    }
    installerLauncher().endProgram();
}

void ContactusUI::on_down_exe_down_error()
{
    _offer_download_page(kDownloadFailed);
}

void ContactusUI::_offer_download_page(const QString &message)
{
    pageMessage(message, QStringLiteral("提示"), QStringLiteral("前往官网"));
    homelinks::openHttpsOrShow(settingText(settingkeys::update_download_page));
    // A way out: the dialog can be closed, or the update tried again.
    ProgressBar->hide();
    // Shown even when the offer's isclose entry hid it at the start, so a failed update cannot
    // hold the user in the dialog.
    close_button->show();
    PrimaryPushButton->setEnabled(true);
    const QString button = text(updateinfo, "btnname");
    PrimaryPushButton->setText(button.isEmpty() ? QStringLiteral("现在更新") : button);
}

void ContactusUI::button_click_close()
{
    emit click_close();
    close();
}
