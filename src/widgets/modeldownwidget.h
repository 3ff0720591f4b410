#pragma once

#include "kit/messageboxbase.h"

#include <QVariantList>
#include <QVariantMap>

#include <optional>

class DownMoveFileThread;
class DownloadThread;
class HttpAjax;
class downWidget;

// The modal dialog that installs the engine pack or updates it. Install mode: the user confirms
// the install folder, the pack list comes from the web service. Update mode (an upService offer
// with a list): the offer's list is installed into the existing engine folder by itself. Either
// way the archives are downloaded one after another, then extracted or moved into the engine
// folder; on success the pack's code is stored, the version file written and
// signalBus.modeldowndone emitted. Callers run it with exec() and read appglobal.serviceisdown.
class modeldownWidget final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(modeldownWidget)
public:
    // The dialog always covers the main window; `parent` serves only while there is none.
    explicit modeldownWidget(QWidget *parent = nullptr, const QVariantMap &updatelist = {});
    ~modeldownWidget() override;

    downWidget *down;
    DownloadThread *threads;
    DownMoveFileThread *_DownMoveFileThread;
    HttpAjax *_HttpAjax;
    QVariantMap updatelist;
    bool ischunjing = false;
    QVariantList downlist;
    int downservicecode = 1000;
    int downindex = 0;

    void on_start();
    // Asks for the pack list before the start, so the dialog shows its steps and size.
    void _preview_pack();
    void _on_exehttp_ajax();
    void _on_exehttp_ok(const QVariantMap &res);
    void _on_exehttp_err(const QString &msg);
    void _start_updatelist();
    void _start_down();
    void onDownDone(const QString &donepath);
    void onDownError(const QString &msg);
    void onDownStop();
    void on_stop();
    void on_download_complete();
    void on_movefinished(bool state, bool checksum_mismatch);
    void show_start_view();
    void hide_start_view();
    void set_end_tips(const QString &text);

protected:
    // Esc never closes the dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_autoRun = false;  // the update offer's own run, which has no stop button
    bool m_closed = false;   // a late answer of the list request is dropped
    bool m_started = false;  // the preview's answer no longer changes the view
    // The pack's size in kilobytes, as the start-up data or the pack list gives it.
    std::optional<double> m_packKilobytes;
    void _show_pack(const QVariantMap &pack);
    // Megabytes of the pack on disk: the archives fetched in full and what the current one has.
    double _kept_megabytes() const;
};
