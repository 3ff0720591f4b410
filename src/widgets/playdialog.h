#pragma once

#include <QString>

class QWidget;

// Plays a video file in a dark, resizable window of its own until the user closes it; the window
// is gone when the call returns. A missing file gives only the notice "视频文件不见了，请检查是否已删除".
void play_video_dialog(QWidget *parent, const QString &path, const QString &title = QStringLiteral("视频播放器"));
