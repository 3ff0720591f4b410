#pragma once

#include "ui_video_clip_ui.h"

#include <QVariantMap>
#include <QWidget>

#include <optional>

class VadThread;
namespace kit {
class VideoWidget;
}

// The silence-clipping tool's body: the draft's video in a card fitted to its shape, speech
// detection with a time-stamped log (newest line on top), and the hand-over of the export without
// the silent stretches to the export dialog. The draft folder's segments file is the only sign
// that the video has been detected.
class ClipVideoView final : public QWidget, private Ui_ClipVideoViewForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClipVideoView)
public:
    // `item` is the draft record; it must carry draftdir and file_path.
    ClipVideoView(QWidget *parent, const QVariantMap &item);

    // Fills the view from the stored record: its vid and video, and the re-run and export
    // buttons when the draft has been detected.
    void add_iteminfo(const QVariantMap &item);

    // The buttons' hooks, connected in the constructor.
    void start_btn_clip();
    void stop_btn_clip();
    void output_btn_video();
    void run_vad_done(bool state, const QString &value);

    // Puts "[<time>] <message>" on top of the log, `sep` between it and the older lines; the time
    // in QDateTime's format `time_fmt`. No message adds nothing.
    void prepend_message(const std::optional<QString> &message, const QString &sep = QStringLiteral("\n"),
                         const QString &time_fmt = QStringLiteral("HH:mm:ss"));

    void _set_start();
    void _set_stop();
    void _init_start();
    void _on_full_video();
    void video_pause();

    // The export job of the clip kind from the view and its option widgets.
    QVariantMap clip_videoinfo() const;

    QVariantMap item;
    QString vid;
    QString draftdir;
    QString audio_path_16k;
    QString video_clip_json;
    std::optional<QString> video_path;
    bool run_thread = false;
    kit::VideoWidget *videoPlayWidget = nullptr;
    VadThread *_VadThread = nullptr;
};
