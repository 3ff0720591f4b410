#pragma once

#include "config/appglobal.h"
#include "utils/jobthread.h"

#include <QString>

#include <atomic>
#include <functional>

// Each ffmpeg run of the encoder choice (the list, every trial encode) ends after this at the latest.
inline constexpr int kEncoderStepTimeoutMs = 10000;

// Measures the engine, output and data folders, lists the fonts and picks the video encoder, once
// per run, off the UI thread; results go to appglobal and the settings. A stop ends the run after its
// current step, and a stopped run stores nothing more.
class getFolderSizeThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(getFolderSizeThread)
public:
    explicit getFolderSizeThread(QObject *parent = nullptr, int encoderStepTimeoutMs = kEncoderStepTimeoutMs);
    ~getFolderSizeThread() override;

    // Size text of everything below `dirpath`: links to folders are not followed, unreadable parts add 0.
    static QString _get_dir_size(const QString &dirpath);
    // "1.50 KB": two decimals and a unit among B, KB, MB, GB, TB (powers of 1024, unit chosen before rounding).
    static QString format_size(double n);

private:
    void job() override;
    int m_encoderStepTimeoutMs;
};

namespace utool {

// The encoder pairs; the last argument is the quality slot "#cqtihuan#".
VideoEncoder libx264_encoder();
VideoEncoder nvenc_encoder();
VideoEncoder qsv_encoder();
VideoEncoder amf_encoder();

// What `ffmpeg -encoders` lists can still fail to open (no device, no driver), so a listed hardware
// encoder is taken only after a one-frame trial encode succeeds; libx264 otherwise. Every ffmpeg run
// is limited to `stepTimeoutMs`, and a true *stop ends it (libx264 then).
VideoEncoder get_hw_video_encoder(int stepTimeoutMs = kEncoderStepTimeoutMs, const std::atomic_bool *stop = nullptr);

// The encoder the export uses: the stored choice, else libx264.
VideoEncoder current_video_encoder();

}  // namespace utool

// Deletes one folder off the UI thread, then emits result().
class DeleteBigFolderThread final : public JobThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeleteBigFolderThread)
public:
    explicit DeleteBigFolderThread(QString folder);
    ~DeleteBigFolderThread() override;

signals:
    void result();

private:
    void job() override;
    QString m_folder;
};
