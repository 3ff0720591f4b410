#pragma once

#include "ui_downvideo_ui.h"

#include <QProcess>
#include <QStringDecoder>
#include <QWidget>

// The developer build's video download page: runs yt-dlp on one http(s) address at a time into
// the chosen folder (the video with its English subtitles as SRT) and shows its output live.
class DownvideoView final : public QWidget, public Ui_DownvideoViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownvideoView)
public:
    explicit DownvideoView(QWidget *parent = nullptr);
    ~DownvideoView() override;

    // The downloader's absolute path, read from its setting at each start.
    QString ytdlp_path;
    QProcess *process;

    void on_PrimaryPushButton();
    void on_PushButton_2();
    void handle_stdout();
    void handle_stderr();
    void handle_finished(int exit_code, QProcess::ExitStatus exit_status);

    // The download folder when the field is empty: the setting, else the user's download folder.
    static QString default_download_dir();
    // yt-dlp's arguments for one download; no configuration file of the user's is read and the
    // address can never be taken for an option.
    static QStringList download_arguments(const QString &folder, const QString &address);

private:
    void handle_start_error(QProcess::ProcessError error);
    void append_output(QStringDecoder &decoder, const QByteArray &bytes);

    // One per channel, so a character split between two reads is decoded whole.
    QStringDecoder m_stdoutDecoder;
    QStringDecoder m_stderrDecoder;
    // The run's output, its tail kept, for the cause of a failure; and whether the user stopped it.
    QString m_output;
    bool m_stopped = false;
};
