/*
 * Runs the export form around one worker created in the constructor. on_PrimaryPushButton()
 * creates the folder, picks a free path, copies the chosen settings into the worker and starts it;
 * progress, end and stop come back as worker signals. Two fields hold the state: m_exporting is
 * true from the start until the end or stop is reported, and outpath is set once a file was
 * written. While outpath is set, the reveal button replaces the export button and
 * remember_choices() saves nothing; editing the folder or title clears it and allows another
 * export.
 */
#include "component/videoview/savevideowidget.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "platform/folderclaims.h"
#include "platform/shellreveal.h"
#include "server/export/exportlength.h"
#include "server/export/videoexportworker.h"
#include "utils/media/videocoverthread.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/records/draftitem.h"
#include "utils/records/info.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/fluenticon.h"

#include <QDir>
#include <QFileInfo>

namespace savevideo {

namespace {

// The detected encoder comes first because fill() selects entry 0. When nothing else was detected,
// libx264 is listed once instead of twice.
QStringList encoder_choices()
{
    const std::optional<VideoEncoder> detected = appglobal.video_encoder();
    if (!detected || detected->name == QLatin1String("libx264"))
        return {QStringLiteral("libx264")};
    return {detected->name, QStringLiteral("libx264")};
}

void fill(kit::ComboBox *box, const QStringList &texts)
{
    box->clear();
    box->addItems(texts);
    box->setCurrentIndex(0);
}

QStringList titles(const QList<Choice> &choices)
{
    QStringList texts;
    for (const Choice &c : choices)
        texts << c.title;
    return texts;
}

// The length the export will have where it is known, else the source's, said to be so.
QString length_text(const QVariantMap &videoinfo, const QVariantMap &item)
{
    if (const std::optional<double> planned = videoexport::planned_export_length(videoinfo, records::info::duration(item)))
        return VideoCoverThread::_get_strtime(*planned);
    return records::info::strtime(item) + QStringLiteral("（原视频时长）");
}

// The folder the dialog was last given, else the output folder.
QString remembered_folder()
{
    const QString folder = settingText(settingkeys::video_export_folder);
    return folder.isEmpty() ? appglobal.outputs : folder;
}

// The title last given for this draft's export, else the draft's own.
QString remembered_title(const QVariantMap &item)
{
    const QString vid = records::draftitem::vid(item);
    const QString title = settingText(settingkeys::video_export_title);
    // The settings hold a single title, so it is used only when the draft id saved with it matches
    // this draft.
    if (!vid.isEmpty() && !title.isEmpty() && settingText(settingkeys::video_export_vid) == vid)
        return title;
    return records::info::title(item);
}

}  // namespace

uiWidget::uiWidget(QWidget *parent, const QVariantMap &videoinfo) : QWidget(parent)
{
    setupUi(this);
    item = videoinfo.value(QStringLiteral("item")).toMap();
    LineEdit->setText(remembered_folder());
    ToolButton->setIcon(kit::FluentIcon::FOLDER);
    connect(ToolButton, &QToolButton::clicked, this, &uiWidget::on_ToolButton);
    LineEdit_2->setText(remembered_title(item));
    CaptionLabel_8->setText(length_text(videoinfo, item));
    ProgressBar->hide();
    ProgressBar->setRange(0, 100);
    fill(ComboBox_5, {QStringLiteral("mp4"), QStringLiteral("mov")});
    fill(ComboBox_3, {QStringLiteral("原画")});
    fill(ComboBox_4, encoder_choices());
    fill(ComboBox_6, titles(videoZhiliang));
    fill(ComboBox_7, titles(videoBatch));
    widget_2->hide();
    PrimaryPushButton_2->hide();
    PrimaryPushButton_2->setIcon(kit::FluentIcon::FOLDER);
    connect(PrimaryPushButton_2, &QPushButton::clicked, this, &uiWidget::on_PrimaryPushButton_2);
    connect(PrimaryPushButton, &QPushButton::clicked, this, &uiWidget::on_PrimaryPushButton);
    connect(PushButton, &QPushButton::clicked, this, &uiWidget::on_close);
    // textEdited fires for typing but not for setText(). That lets _on_export_finished() rewrite
    // the title without discarding outpath, and it is why on_ToolButton() has to call
    // _on_target_changed() itself.
    connect(LineEdit, &QLineEdit::textEdited, this, &uiWidget::_on_target_changed);
    connect(LineEdit_2, &QLineEdit::textEdited, this, &uiWidget::_on_target_changed);
    export_worker = exportWorkerFactory().create(videoinfo);
    connect(export_worker.get(), &VideoExportWorker::run_progress, this, &uiWidget::_on_export_progress);
    connect(export_worker.get(), &VideoExportWorker::run_message, CaptionLabel_9, &QLabel::setText);
    connect(export_worker.get(), &VideoExportWorker::run_finished, this, &uiWidget::_on_export_finished);
    connect(export_worker.get(), &VideoExportWorker::onstop_bus, this, &uiWidget::_on_stop_finished);
    // Rows the export left out stay in view until the user closes the bar.
    connect(export_worker.get(), &VideoExportWorker::run_notice, this,
            [](const QString &text) { InfoToast(text, QString(), nullptr, true, -1); });
    setObjectName(QStringLiteral("savealert_file"));
}

// The worker object is destroyed right after this body, and a thread object must not go away while
// its thread runs, so the stop request is followed by a wait.
uiWidget::~uiWidget()
{
    export_worker->on_stop();
    export_worker->wait();
}

QString uiWidget::output_path_for(const QString &folder, const QString &title, const QString &ext)
{
    QString name = title.trimmed();
    // A title "a/b\c" becomes "a_b_c", so it cannot lead into another folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_')).remove(QChar(0));
    const QDir dir(folder);
    QString path = dir.filePath(name + QLatin1Char('.') + ext);
    // exists() follows links and is false for a dangling one, hence the separate link test. With
    // film.mp4 and film(1).mp4 present, the loop ends at film(2).mp4. The number is put into the
    // literal alone, so a "%1" inside a title stays as written.
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(name + QStringLiteral("(%1).").arg(n) + ext);
    return path;
}

void uiWidget::on_ToolButton()
{
    const QString folder = fileDialogs().getExistingDirectory(this, QStringLiteral("选择文件夹"), LineEdit->text(),
                                                              QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    const bool changed = folder != LineEdit->text();
    LineEdit->setText(folder);
    if (changed)
        _on_target_changed();
    remember_choices();
}

void uiWidget::_on_target_changed()
{
    // The finished file is no longer where the dialog points: the next click exports again.
    if (!outpath || m_exporting)
        return;
    outpath.reset();
    widget_2->hide();
    CaptionLabel_9->setText(QStringLiteral("正在导出..."));
    PrimaryPushButton_2->hide();
    PrimaryPushButton->show();
}

void uiWidget::remember_choices() const
{
    // A title after a finished export is the written file's name, not the one the user gave.
    if (outpath)
        return;
    if (const QString folder = LineEdit->text().trimmed(); !folder.isEmpty())
        RegWindowSettings.setValue(QLatin1String(settingkeys::video_export_folder), folder);
    const QString vid = records::draftitem::vid(item);
    // Title and draft id are written as a pair, because remembered_title() trusts the title only
    // together with its id.
    if (const QString title = LineEdit_2->text().trimmed(); !title.isEmpty() && !vid.isEmpty()) {
        RegWindowSettings.setValue(QLatin1String(settingkeys::video_export_title), title);
        RegWindowSettings.setValue(QLatin1String(settingkeys::video_export_vid), vid);
    }
}

void uiWidget::_set_ready_view()
{
    PrimaryPushButton->setEnabled(true);
    widget_3->setEnabled(true);
    PushButton->setEnabled(true);
    ProgressBar->hide();
}

void uiWidget::on_PrimaryPushButton()
{
    if (m_exporting)
        return;
    widget_2->show();
    IndeterminateProgressRing->show();
    IndeterminateProgressRing->start();
    CaptionLabel_9->setText(QStringLiteral("正在导出..."));
    PrimaryPushButton->setEnabled(false);
    widget_3->setEnabled(false);
    const QString folder = LineEdit->text().trimmed();
    // mkpath() also succeeds for a folder that already exists, so this catches an empty field or a
    // folder that cannot be made. The view is restored before the message, since no run will
    // report back to do it.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        _set_ready_view();
        widget_2->hide();
        pageMessage(QStringLiteral("无法创建导出文件夹：") + folder, QStringLiteral("导出失败"));
        return;
    }
    // Another instance's start clears partial exports in the output folder it shares with us only
    // while no instance claims it; made by this export, the folder is claimed now.
    if (QDir(folder) == QDir(appglobal.outputs))
        platform::folderClaims().claim(folder);
    remember_choices();
    const QString path = output_path_for(folder, LineEdit_2->text(), ComboBox_5->currentText());
    // value() falls back to the first entry when the box has no selection and its index is -1; the
    // quality is then 23.
    export_worker->cq = videoZhiliang.value(ComboBox_6->currentIndex(), videoZhiliang.first()).id;
    export_worker->batch_size = videoBatch.value(ComboBox_7->currentIndex(), videoBatch.first()).id;
    export_worker->duration = records::info::duration(item);
    export_worker->video_path = records::info::file_path(item);
    export_worker->out_path = path;
    export_worker->select_encoder = ComboBox_4->currentText();
    // The last run may still be leaving its thread right after its end signal.
    export_worker->wait();
    // Raised before start(), so the flag already holds when the run's first signal arrives.
    m_exporting = true;
    export_worker->start();
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void uiWidget::_on_export_progress(int prog)
{
    ProgressBar->setValue(prog);
    emit signalBus.taskbarProgress(prog);
}

void uiWidget::_on_export_finished(bool success, const QString &result)
{
    m_exporting = false;
    // Sent after m_exporting is cleared, so a receiver that asks is_exporting() gets false.
    emit export_finished(success);
    _set_ready_view();
    emit signalBus.taskbarProgress(100);
    IndeterminateProgressRing->hide();
    if (success) {
        CaptionLabel_9->setText(QStringLiteral("导出完成"));
        outpath = result;
        // Shows the name really written, which may carry a "(1)". completeBaseName() drops the
        // last suffix only: "film.v2.mp4" gives "film.v2".
        LineEdit_2->setText(QFileInfo(result).completeBaseName());
        PrimaryPushButton->hide();
        PrimaryPushButton_2->show();
        return;
    }
    CaptionLabel_9->setText(QStringLiteral("导出失败"));
    // The encoded text goes to the clipboard only when the user asks for it.
    if (showMessage(result, QStringLiteral("导出失败"), QStringLiteral("复制错误信息"), QStringLiteral("关闭")))
        onCopy(QString::fromLatin1(result.toUtf8().toBase64()));
}

void uiWidget::on_PrimaryPushButton_2()
{
    if (!outpath || outpath->isEmpty()) {
        Toast(QStringLiteral("路径不存在"));
        return;
    }
    if (QFileInfo::exists(*outpath))
        platform::revealFile(QFileInfo(*outpath).absoluteFilePath());
}

void uiWidget::on_close()
{
    // During an export the first click asks the worker to stop and does not close. The button
    // stays disabled until _set_ready_view() runs on the reported stop or end; a further click
    // then closes the dialog.
    if (m_exporting) {
        PushButton->setEnabled(false);
        export_worker->on_stop();
        return;
    }
    emit click_close();
}

void uiWidget::_on_stop_finished()
{
    m_exporting = false;
    ProgressBar->hide();
    emit signalBus.taskbarProgress(100);
    CaptionLabel_9->setText(QStringLiteral("正在导出..."));
    widget_2->hide();
    _set_ready_view();
    Toast(QStringLiteral("已停止导出"));
}

}  // namespace savevideo
