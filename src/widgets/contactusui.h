#pragma once

#include "ui_appupdate_ui.h"

#include <QVariantMap>
#include <QWidget>

class DownloaderExe;

// The update dialog's content: the offer's texts on the designed form and the update itself.
// The action button opens the offer's page, or downloads the installer with its detached
// signature into the update folder, checks the signature on a read-only copy, starts that copy
// silently and ends the program. After a failure the user can close the dialog or try again.
// The dialog reaches into the form (the action button), so the form is a public base.
class ContactusUI final : public QWidget, public Ui_ContactusUIForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContactusUI)
public:
    explicit ContactusUI(QWidget *parent = nullptr, const QVariantMap &updateinfo = {});
    ~ContactusUI() override;

    QVariantMap updateinfo;
    // Where the installer and its signature (save_path + ".sig") are saved; empty when the
    // offer names no usable file name.
    QString save_path;
    DownloaderExe *downloader = nullptr;
    DownloaderExe *sig_downloader = nullptr;

    // The update folder in the data folder.
    static QString update_folder();

    // What the user is told when the installer could not be fetched, or was fetched but its
    // signature does not verify.
    static const QString kDownloadFailed;
    static const QString kUnverified;

    // Hooks are plain methods, connected in the constructor.
    void on_button_click();
    void on_down_exe_progress(int percent);
    void on_down_exe_done(const QString &path);
    void on_down_exe_down_error();
    // Connected to the close button's click: asks the dialog to close, then closes the content.
    void button_click_close();

signals:
    void click_close();

private:
    // Fetches what is not in the update folder yet, then goes on to the done step.
    void _fetch_next();
    // Tells `message`, opens the download page and lets the user close the dialog or try again.
    void _offer_download_page(const QString &message);
    QString _signature_path() const { return save_path + QStringLiteral(".sig"); }
};
