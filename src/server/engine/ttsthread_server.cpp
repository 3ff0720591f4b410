// The dubbing job's speech server: start with one retry, readiness wait, stop.
#include "server/engine/ttsthread.h"

#include "config/devlog.h"
#include "config/jobrunner.h"
#include "server/engine/enginejob.h"
#include "utils/media/childprocess.h"
#include "utils/errorlog.h"
#include "utils/media/fileutil.h"
#include "utils/media/folders.h"
#include "utils/web/localserver.h"

#include <QDir>
#include <QProcess>

bool TTSThread::_load_model()
{
    for (int attempt = 0;; ++attempt) {
        QString failure;
        bool refused = false;
        if (_start_server_once(&failure, &refused))
            return true;
        if (refused)
            return false;
        _stop_server();
        utool::up_error_log(utool::error_report(failure), QStringLiteral("_load_model"));
        dev_log(QStringLiteral("启动服务端exe失败：") + failure);
        if (attempt == 0)
            continue;
        emit run_error_message(QStringLiteral("启动配音服务失败：\n") + enginejob::tail(failure, 300));
        server_state = false;
        return false;
    }
}

bool TTSThread::_start_server_once(QString *failure, bool *refused)
{
    port = localserver::find_free_port();
    if (port == 0) {
        *failure = QStringLiteral("没有找到未被占用的端口");
        return false;
    }
    server_config.insert(QStringLiteral("port"), port);
    dev_log(QStringLiteral("找到一个未被占用的端口: %1").arg(port));
    server_url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    emit run_ing_message(QStringLiteral("正在启动配音模型··"));

    const QByteArray config = ojson::dumps(server_config, true, 4);
    dev_log(QStringLiteral("写入TTS的配置文件：") + QString::fromUtf8(config));
    const QString config_path = QDir(m_work_dir).absoluteFilePath(QStringLiteral("ttsconfig.json"));
    if (QString error; !utool::save_file_atomically(config_path, config, &error)) {
        *failure = QStringLiteral("写入配置文件失败：") + config_path + QStringLiteral(" ") + error;
        return false;
    }
    dev_log(QStringLiteral("启动TTS的配置文件：") + config_path);

    const QString program = enginejob::program_path(backend, QStringLiteral("vesk_server"));
    dev_log(QStringLiteral("server_path:") + program);
    if (const auto [valid, part] = utool::validate_path_strict(program); !valid) {
        *refused = true;
        _result_error(QStringLiteral("模型路径包含特殊字符：") + part + QStringLiteral("，请前往设置中修改模型地址。"));
        return false;
    }
    const QStringList args{QStringLiteral("--config"), config_path};
    dev_log(QStringLiteral("🚀 启动 audio-server 子进程...") + enginejob::command_line_text(program, args));
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Unlike the one-shot tasks the server is stopped by the job itself; the job object only
    // makes sure it cannot outlive the program.
    if (!utool::start_registered(*process, program, args, failure))
        return false;
    QProcess *child = process.get();
    {
        QMutexLocker locker(&m_lock);
        server_process = std::move(process);
    }
    if (!localserver::wait_for_server_ready(child, server_url, ready_timeout, QStringLiteral("audio-server"), failure))
        return false;
    server_state = true;
    dev_log(QStringLiteral("📌 开始执行依赖该模型的业务任务..."));
    utool::delete_file(config_path);
    return true;
}

void TTSThread::_stop_server()
{
    QMutexLocker locker(&m_lock);
    if (server_process && QThread::currentThread() != server_process->thread()) {
        // Only the job's own thread waits on its child: from elsewhere the server is asked to end,
        // which fails the request in progress, and the job's final step reaps it.
        if (server_process->state() != QProcess::NotRunning)
            server_process->terminate();
        return;
    }
    const std::unique_ptr<QProcess> process = std::move(server_process);
    locker.unlock();
    if (localserver::child_alive(process.get())) {
        dev_log(QStringLiteral("🛑 正在停止并清理 vesk-server 进程..."));
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(-1);
        }
        dev_log(QStringLiteral("✅ vesk-server 进程已安全彻底关闭"));
    }
    server_state = false;
}
