/*
 * Runs the speech engine once over a single short audio file and reports the recognised text
 * through run_done. job() makes a private work folder, lets _run() convert the audio, start the
 * engine and read its text file, then clears the folder whatever the outcome. Callers set the
 * audio path and optional language before the thread starts, because the worker reads those fields
 * without a lock.
 */
#include "server/engine/asrsmalltextthread.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "server/engine/enginejob.h"
#include "utils/media/fileutil.h"
#include "utils/media/mediautil.h"
#include "utils/media/utils_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {
const QString kStopped = QStringLiteral("任务已停止");
}

AsrSmallTextThread::AsrSmallTextThread(QObject *parent) : JobThread(parent)
{
    dev_log(QStringLiteral("AsrServer init"));
}

AsrSmallTextThread::~AsrSmallTextThread()
{
    // Ends the worker here, while the fields job() uses still exist; by the time the base
    // destructor runs they are gone.
    stopAndWait();
}

void AsrSmallTextThread::stop()
{
    // The reading loop sees the request within 100 ms and ends the engine in its own thread.
    requestStop();
}

void AsrSmallTextThread::job()
{
    const QString work_dir = enginejob::make_work_dir();
    try {
        // Each way out of _run() either emits run_done once or throws, and a throw becomes the
        // single run_done below. The detail goes to the log, while the receiver gets a general
        // message.
        _run(work_dir);
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("转写失败") + QString::fromUtf8(e.what()));
        emit run_done(false, QStringLiteral("转写失败"));
    }
    utool::delete_file(temp_text_path);
    if (!work_dir.isEmpty())
        utool::delete_dir(work_dir);
}

void AsrSmallTextThread::_run(const QString &work_dir)
{
    if (work_dir.isEmpty())
        throw std::runtime_error("no work folder below the engine's temporary folder");
    QString input = audio_path_16k;
    if (input.isEmpty()) {
        input = utool::convert_to_16k_and_get_duration(
                    audio_path, enginejob::work_file(QStringLiteral("16k_"), QStringLiteral("wav"), work_dir), &stopFlag())
                    .value_or(QString());
    }
    if (input.isEmpty()) {
        emit run_done(false, QStringLiteral("音频文件转换16k失败"));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const QString backend = appglobal.backend;
    const QString program = enginejob::program_path(backend, QStringLiteral("vesk_cli"));
    temp_text_path = enginejob::work_file(QString(), QStringLiteral("txt"), work_dir);
    QStringList args{QStringLiteral("--task"), QStringLiteral("asr"), QStringLiteral("--family"), QStringLiteral("qwen3_asr"),
                     QStringLiteral("--model"), utils_app.qwen3_asr_model.value_or(QString()), QStringLiteral("--backend"),
                     backend, QStringLiteral("--audio"), input, QStringLiteral("--text-out"), temp_text_path};
    if (!language.isEmpty())
        args << QStringLiteral("--language") << language;
    dev_log(QStringLiteral("执行的cmd:") + enginejob::command_line_text(program, args));
    // Conversion can take a while, so a stop made meanwhile ends the run before an engine is
    // started.
    if (stopRequested()) {
        emit run_done(false, kStopped);
        return;
    }
    QString error;
    auto process = enginejob::start_task(program, args, &error);
    if (!process)
        throw std::runtime_error(error.toStdString());
    // The printed lines are read but not used, since the result arrives in the text file. The
    // callback keeps answering true, so only the stop flag cuts the reading short.
    enginejob::read_task(*process, stopFlag(), [](const QString &) { return true; });
    // Tested before the text file is opened: a killed engine may have left none, or only part of
    // one.
    if (stopRequested()) {
        emit run_done(false, kStopped);
        return;
    }
    dev_log(temp_text_path + QStringLiteral(" 转写成功！耗时%1").arg(clock.elapsed() / 1000.0));
    QFile file(temp_text_path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the engine wrote no text: " + file.errorString().toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    if (text.isEmpty())
        emit run_done(false, QStringLiteral("转写失败，没有内容"));
    else
        emit run_done(true, text);
}
