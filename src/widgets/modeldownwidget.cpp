/*
 * Takes one pack of archives through listing, download and unpacking, where a timer, an answer or
 * a thread's signal starts the next step. on_start and the update offer both lead to
 * _on_exehttp_ok, which stores the list and its code. _start_down fetches the archive at
 * downindex; onDownDone notes its path in downlist and starts the next one or hands the list to
 * the unpacking thread. on_movefinished stores the code and ends the dialog. A stop travels
 * through the shared flag downmodelBus.stop, which has to be cleared before a run.
 */
#include "widgets/modeldownwidget.h"

#include "bus/downmodelbus.h"
#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/install/downmovefilethread.h"
#include "utils/install/enginepack.h"
#include "utils/isset.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/web/downloadthread.h"
#include "utils/web/httpajax.h"
#include "widgets/downwidget.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/switchbutton.h"
#include "kit/toolbutton.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kListFailed = QStringLiteral("获取模型信息失败，请检查网络或重试。");
const QString kChecksumMismatch =
    QStringLiteral("下载的文件与模型清单中的校验值不符，已删除该文件，下次下载时将重新获取。");

}  // namespace

// Both modes start their first step from a timer, so it runs once the event loop turns and not
// inside the constructor. The timers are bound to this dialog and do not fire after it is
// destroyed.
modeldownWidget::modeldownWidget(QWidget *parent, const QVariantMap &updatelist_)
    : kit::MessageBoxBase(appglobal.app_self ? appglobal.app_self : parent),
      down(new downWidget(this)),
      threads(new DownloadThread(QStringLiteral("Veskai_sevrice"), this)),
      _DownMoveFileThread(new DownMoveFileThread(this)),
      _HttpAjax(nullptr),
      updatelist(updatelist_),
      m_packKilobytes(records::upservice::disksize(records::upservice::from_startup(appglobal.app_data)))
{
    viewLayout->addWidget(down, 0, Qt::AlignCenter);
    viewLayout->addStretch(1);
    viewLayout->setContentsMargins(9, 9, 9, 9);

    connect(down->PrimaryPushButton_2, &QPushButton::clicked, this, &modeldownWidget::on_start);
    connect(down->PrimaryPushButton, &QPushButton::clicked, this, &modeldownWidget::on_stop);
    down->TransparentToolButton->setIcon(kit::FluentIcon::CLOSE);
    connect(down->TransparentToolButton, &QToolButton::clicked, this, &QWidget::close);

    connect(threads, &DownloadThread::down_done, this, &modeldownWidget::onDownDone);
    connect(threads, &DownloadThread::down_error, this, &modeldownWidget::onDownError);
    connect(threads, &DownloadThread::down_stop, this, &modeldownWidget::onDownStop);
    connect(_DownMoveFileThread, &DownMoveFileThread::movefinished, this, &modeldownWidget::on_movefinished);
    connect(this, &QDialog::finished, this, [this] { m_closed = true; });

    setModal(true);
    buttonGroup->hide();
    _HttpAjax = new HttpAjax(this);
    downservicecode = 1000;
    down->setMinimumWidth(662);
    widget->setMinimumWidth(680);
    widget->setFixedSize(680, 260);

    // Update mode needs an offer whose list is set; an offer without one falls back to install
    // mode. There is nothing to confirm here, so the start button and the switch are hidden.
    if (!updatelist.isEmpty() && is_set(updatelist.value(QLatin1String(records::upservice::keys::list)))) {
        down->SubtitleLabel->setText(QStringLiteral("模型更新"));
        down->CaptionLabel->setText(QStringLiteral("正在更新模型文件，请勿关闭。"));
        down->PrimaryPushButton_2->hide();
        down->PushButton->hide();
        ischunjing = false;
        down->SwitchButton->hide();
        m_autoRun = true;
        QTimer::singleShot(500, this, &modeldownWidget::_start_updatelist);
    } else {
        QTimer::singleShot(0, this, &modeldownWidget::_preview_pack);
    }
}

// Sends the same request as _on_exehttp_ajax but only logs a failure, because the request made
// after the start reports its own. The flags are tested again in the answer, as the user may have
// started or closed the dialog in between.
void modeldownWidget::_preview_pack()
{
    if (m_started || m_closed)
        return;
    _HttpAjax->post(
        QStringLiteral("/api/rudurid/getdownservice"), ojson::Value::object(),
        [this](const QVariantMap &res) {
            if (!m_started && !m_closed)
                _show_pack(res.value(QStringLiteral("data")).toMap());
        },
        [](const QString &msg) { dev_log(QStringLiteral("模型列表预览失败：") + msg); });
}

// Serves the preview and the real run alike and leaves downlist untouched. A pack without a size
// keeps the figure already held in m_packKilobytes.
void modeldownWidget::_show_pack(const QVariantMap &pack)
{
    const QVariantList list = records::packlist::list(pack);
    if (list.isEmpty())
        return;
    down->CaptionLabel_7->setText(QString::number(list.size()));
    if (const std::optional<double> size = records::packlist::disksize(pack)) {
        m_packKilobytes = size;
        down->show_pack_size(size);
    }
}

// Archives before downindex are complete and are measured on disk; a file that has gone adds 0.
// With finished archives of 104857600 and 52428800 bytes and a done_size of 12.5, the result is
// 100 + 50 + 12.5 = 162.5.
double modeldownWidget::_kept_megabytes() const
{
    double bytes = 0;
    for (int i = 0; i < downindex && i < downlist.size(); ++i)
        bytes += double(QFileInfo(records::downitem::done_path(downlist.at(i).toMap()).value_or(QString())).size());
    return bytes / 1048576.0 + down->done_size;
}

modeldownWidget::~modeldownWidget()
{
    // The workers end before the dialog they report to goes.
    if (threads->isRunning())
        downmodelBus.stop = true;
    // Both threads are children of the dialog and are deleted after this body; destroying a
    // QThread that still runs aborts the program.
    threads->stopAndWait();
    _DownMoveFileThread->stopAndWait();
}

// QDialog would answer Esc with reject(), so the key is held back before the base class sees it.
void modeldownWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    kit::MessageBoxBase::keyPressEvent(event);
}

// Checks and stores the folder before anything in the view changes, so a refused path leaves the
// dialog ready for another try. The folder is saved ahead of up_service_path(), which is not
// handed the path itself.
void modeldownWidget::on_start()
{
    const QString root = down->LineEdit->text().trimmed();
    const auto [valid, detail] = utool::validate_path_strict(root);
    if (!valid) {
        InfoToast(QStringLiteral("路径包含特殊字符或不合规的层级:") + detail);
        return;
    }
    RegWindowSettings.setValue(QLatin1String(settingkeys::servicepath), root);
    if (!utool::up_service_path())
        return;
    down->PrimaryPushButton_2->hide();
    down->PushButton->show();
    down->CaptionLabel->setText(QStringLiteral("模型已在高速通道下载，请耐心等待，期间不要退出。"));
    // Read once here and used for each archive of this run; hide_start_view shows the switch again
    // for the next one.
    ischunjing = down->SwitchButton->isChecked();
    down->SwitchButton->hide();
    m_autoRun = false;
    m_started = true;
    // A new download begins: a stop asked for from now on ends it, one from before does not.
    downmodelBus.stop = false;
    QTimer::singleShot(200, this, &modeldownWidget::_on_exehttp_ajax);
}

void modeldownWidget::_on_exehttp_ajax()
{
    _HttpAjax->post(
        QStringLiteral("/api/rudurid/getdownservice"), ojson::Value::object(),
        [this](const QVariantMap &res) { _on_exehttp_ok(res); }, [this](const QString &msg) { _on_exehttp_err(msg); });
}

// Wraps the offer's list under "data", the shape of the web answer, so that both modes share
// _on_exehttp_ok.
void modeldownWidget::_start_updatelist()
{
    downmodelBus.stop = false;
    _on_exehttp_ok({{QStringLiteral("data"), records::upservice::list(updatelist)}});
}

// Accepts an answer only with at least one archive and a code. downservicecode is merely held
// here; it is stored as the installed code after the unpacking has succeeded. Each accepted answer
// replaces downlist and begins again at index 0.
void modeldownWidget::_on_exehttp_ok(const QVariantMap &res)
{
    if (m_closed)
        return;
    const QVariantMap pack = res.value(QStringLiteral("data")).toMap();
    const QVariantList list = records::packlist::list(pack);
    const std::optional<int> code = records::packlist::servicecode(pack);
    if (list.isEmpty() || !code) {
        _on_exehttp_err(QStringLiteral("the pack list has no archives or no servicecode"));
        return;
    }
    downlist = list;
    downservicecode = *code;
    downindex = 0;
    _show_pack(pack);
    _start_down();
}

void modeldownWidget::_on_exehttp_err(const QString &msg)
{
    if (m_closed)
        return;
    dev_log(QStringLiteral("获取模型列表失败：") + msg);
    pageMessage(kListFailed);
}

// Needs a valid downindex, which both callers ensure. The label counts from one: index 0 shows
// "1".
void modeldownWidget::_start_down()
{
    const QVariantMap item = downlist.at(downindex).toMap();
    down->CaptionLabel_5->setText(QString::number(downindex + 1));
    down->ProgressBar->setValue(0);
    show_start_view();
    // The worker's last signal may come before its thread has ended; a running QThread does not start again.
    threads->wait();
    threads->set_downItem(ischunjing, enginepack::download_cache_dir(), item);
    threads->start();
}

void modeldownWidget::onDownDone(const QString &donepath)
{
    // The file is looked for again on disk; without it downindex stays put and the run ends as an
    // error.
    if (donepath.isEmpty() || !QFileInfo(donepath).isFile()) {
        onDownError(QStringLiteral("下载失败，已下载的文件不存在，请检查是否被删除。"));
        return;
    }
    // toMap() returns a copy, so the changed item has to be written back into the list. With three
    // archives downindex reaches 3 after the last one, equals the size, and unpacking begins.
    QVariantMap item = downlist.at(downindex).toMap();
    item.insert(QLatin1String(records::downitem::keys::done_path), donepath);
    downlist[downindex] = item;
    ++downindex;
    if (downindex < downlist.size())
        _start_down();
    else
        on_download_complete();
}

void modeldownWidget::onDownError(const QString &msg)
{
    hide_start_view();
    pageMessage(msg);
}

// downindex still points at the interrupted archive, so the amount shown covers the finished ones
// before it plus the part already fetched.
void modeldownWidget::onDownStop()
{
    hide_start_view();
    down->show_stopped(_kept_megabytes(), m_packKilobytes);
    Toast(QStringLiteral("下载已停止"));
}

// Only raises the flag; the view returns to its start state when the thread reports back through
// onDownStop. Until then the disabled button takes no second click.
void modeldownWidget::on_stop()
{
    downmodelBus.stop = true;
    down->PrimaryPushButton->setEnabled(false);
}

void modeldownWidget::on_download_complete()
{
    threads->quit();
    threads->wait();
    down->PushButton->hide();
    // Nothing can be stopped while the pack is unpacked.
    down->PrimaryPushButton->hide();
    down->widget_3->hide();
    down->HyperlinkLabel->hide();
    down->ProgressBar->setValue(0);
    down->HyperlinkLabel_2->setText(QStringLiteral("0%"));
    down->CaptionLabel_9->setText(QStringLiteral(">> 解压中"));
    set_end_tips(QStringLiteral("正在解压模型，请勿关闭···"));
    down->CaptionLabel_10->show();
    // The step counter starts over for the unpacking, at 1 of the number of archives.
    down->CaptionLabel_5->setText(QStringLiteral("1"));
    down->CaptionLabel_7->setText(QString::number(downlist.size()));
    // Handed over before start(), by which time each item carries its done_path.
    _DownMoveFileThread->downlist = downlist;
    _DownMoveFileThread->start();
}

void modeldownWidget::on_movefinished(bool state, bool checksum_mismatch)
{
    hide();
    if (state) {
        emit signalBus.modeldowndone();
        RegWindowSettings.setValue(QLatin1String(settingkeys::servicecode), downservicecode);
        appglobal.servicecode = downservicecode;
        QString error;
        // A version file that cannot be written changes only the message: the code is already in
        // the settings and in appglobal, and the dialog still ends as accepted.
        if (utool::save_file_atomically(appglobal.servicversion, QByteArray::number(downservicecode), &error)) {
            pageMessage(QStringLiteral("模型下载已完成"));
        } else {
            dev_log(QStringLiteral("版本文件写入失败：") + error);
            pageMessage(QStringLiteral("模型已安装，但版本文件无法写入，请检查安装目录是否可写"));
        }
    } else if (checksum_mismatch) {
        pageMessage(kChecksumMismatch);
    } else {
        pageMessage(QStringLiteral("解压失败，请检查文件是否完整或被拦截"));
    }
    // Hidden already, so close() would not end the modal run.
    done(state ? QDialog::Accepted : QDialog::Rejected);
}

// Runs before each archive, not just the first, so it also clears the speed and the figures left
// by the previous one. The close button stays disabled while the download lasts.
void modeldownWidget::show_start_view()
{
    down->widget_9->setEnabled(false);
    down->SwitchButton->setEnabled(false);
    down->TransparentToolButton->setEnabled(false);
    down->PrimaryPushButton_2->hide();
    // Not while the stop waits for its confirmation.
    if (!m_autoRun && down->PrimaryPushButton->isHidden())
        down->PushButton->show();
    down->CaptionLabel_10->hide();
    down->HyperlinkLabel->setText(QStringLiteral("0KB/S"));
    down->ProgressBar->setValue(0);
    down->CaptionLabel_2->setText(QStringLiteral("--"));
    down->CaptionLabel_4->setText(QStringLiteral("--"));
    down->reset_speed();
}

// Also reached when an update run fails or stops. It then shows the start button that the
// constructor had hidden, and a click on it goes through on_start as an ordinary install.
void modeldownWidget::hide_start_view()
{
    down->widget_9->setEnabled(true);
    down->SwitchButton->setEnabled(true);
    down->SwitchButton->show();
    down->TransparentToolButton->setEnabled(true);
    down->PrimaryPushButton_2->show();
    down->PushButton->hide();
    // Left enabled and hidden for the next run, since show_start_view brings PushButton back only
    // while this button is hidden.
    down->PrimaryPushButton->setEnabled(true);
    down->PrimaryPushButton->hide();
    down->CaptionLabel_10->hide();
}

void modeldownWidget::set_end_tips(const QString &text)
{
    down->CaptionLabel_10->setText(text);
    down->CaptionLabel_10->show();
}
