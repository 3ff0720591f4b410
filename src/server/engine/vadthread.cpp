#include "server/engine/vadthread.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "platform/partialfile.h"
#include "server/engine/enginejob.h"
#include "server/engine/enginejobsource.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"
#include "utils/media/utils_app.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

VadThread::VadThread(QObject *parent) : JobThread(parent) {}

VadThread::~VadThread()
{
    stopAndWait();
}

void VadThread::stop()
{
    requestStop();
}

void VadThread::job()
{
    try {
        _run();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        dev_log(QStringLiteral("转写失败") + text);
        emit run_done(false, enginejob::tail(text, 100));
    }
}

void VadThread::_run()
{
    // A copy recorded from another source (a separated voice track, an older video) is made again.
    if (audio_path_16k.isEmpty() || enginejob::needs_making(audio_path_16k, video_path, false)) {
        const QString target = audio_path_16k;
        QFile::remove(target);
        const auto made = utool::convert_to_16k_and_get_duration(video_path, target, &stopFlag());
        audio_path_16k = made.value_or(QString());
        if (made)
            enginejob::record_source(*made, video_path, false);
    }
    if (stopRequested()) {
        emit run_done(false, QStringLiteral("任务已停止"));
        return;
    }
    if (audio_path_16k.isEmpty()) {
        emit run_done(false, QStringLiteral("音频文件转换16k失败"));
        return;
    }
    const QString backend = appglobal.backend;
    const QString program = enginejob::program_path(backend, QStringLiteral("vesk_cli"));
    // The engine writes beside the segments file, which takes its place only when the engine
    // succeeded: a stopped or failed run leaves the earlier segments as they were.
    const QFileInfo target(video_clip_json);
    const QString partial = partialfile::path_for(target.absoluteFilePath());
    const QStringList args{QStringLiteral("--task"), QStringLiteral("vad"), QStringLiteral("--family"),
                           QStringLiteral("silero_vad"), QStringLiteral("--model"), utils_app.silero_vad_model.value_or(QString()),
                           QStringLiteral("--backend"), backend, QStringLiteral("--audio"), audio_path_16k,
                           QStringLiteral("--segments-out"), partial};
    dev_log(QStringLiteral("执行的cmd:") + enginejob::command_line_text(program, args));
    if (stopRequested()) {
        emit run_done(false, QStringLiteral("任务已停止"));
        return;
    }
    QString error;
    auto process = enginejob::start_task(program, args, &error);
    if (!process)
        throw std::runtime_error(error.toStdString());
    QStringList output;
    enginejob::read_task(*process, stopFlag(), [&output](const QString &line) {
        dev_log(line);
        output << line;
        return true;
    });
    dev_log(QStringLiteral("已完成：") + video_clip_json);
    if (stopRequested()) {
        QFile::remove(partial);
        emit run_done(false, QStringLiteral("任务已停止"));
        return;
    }
    if (const QString failure = enginejob::task_failure(*process, output); !failure.isEmpty()) {
        QFile::remove(partial);
        emit run_done(false, enginejob::tail(failure, 100));
        return;
    }
    // An empty file is no result either.
    if (QFileInfo(partial).size() > 0 && utool::move_file_over(partial, video_clip_json)) {
        emit run_done(true, video_clip_json);
        return;
    }
    QFile::remove(partial);
    emit run_done(false, QStringLiteral("检测人声失败，请检查视频是否有人声。"));
}
