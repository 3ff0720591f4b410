#pragma once

#include "ui_modeldown_ui.h"

#include <QString>
#include <QWidget>

#include <optional>

// The model download dialog's panel: the install folder and its chooser, the pack size, and the
// download and unpack reports of downmodelBus turned into sizes, percentage, bar and speed. The
// dialog reaches into the form (buttons, labels, rows), so the form is a public base.
class downWidget final : public QWidget, public Ui_DownWidgetForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(downWidget)
public:
    explicit downWidget(QWidget *parent = nullptr);

    // The folder that holds the engine folder, as the panel last set it; where the chooser starts.
    QString installpath;
    // Total megabytes of the archive being downloaded; below 1 until a report has given it.
    double all_size = 0;
    // Megabytes of the archive being downloaded that are on disk, as the last report gave them.
    double done_size = 0;
    // Seconds and downloaded megabytes at the last speed update.
    double last_time = 0;
    double last_bytes = 0;
    QString current_speed_str;
    // The archive number the step label shows while unpacking.
    int zipindex = 1;

    // downmodelBus.up_pros: percent, megabytes done, megabytes in all, each with two decimals.
    void updateProgress(const QString &percent, const QString &pbarn, const QString &total_size);
    // downmodelBus.zip_pros: the archive's number from 1 and its unpack percent.
    void zipdateProgress(int index, const QString &percent);
    // The folder button: chooses the folder in which VeskAI is installed.
    void on_PushButton_2();
    // First step of the two-step stop: swaps "停止下载" for "确定停止".
    void on_stop();
    // Starts the speed count afresh, before each archive.
    void reset_speed();
    // The pack's size in kilobytes as the web service gives it, or "--" while it is not known.
    void show_pack_size(std::optional<double> kilobytes);
    // After a confirmed stop: what is kept on disk (megabytes, of `pack_kilobytes` when known) and
    // that the download stands still.
    void show_stopped(double kept_mb, std::optional<double> pack_kilobytes);

protected:
    // The panel goes only with its dialog.
    void closeEvent(QCloseEvent *event) override;
};
