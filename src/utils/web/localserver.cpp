#include "utils/web/localserver.h"

#include "config/devlog.h"
#include "utils/web/httpclient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

namespace localserver {

int find_free_port()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool check_health(const QString &base_url)
{
    HttpRequest req;
    req.url = base_url + QStringLiteral("/health");
    req.connectTimeout = 1;
    req.totalTimeout = 1;
    req.maxBodyBytes = 64 * 1024;  // a health answer is a line of JSON
    HttpClient client;
    const HttpResponse res = client.perform(req);
    return res.ok && res.status == 200;
}

bool child_alive(QProcess *process)
{
    return process && process->state() != QProcess::NotRunning && !process->waitForFinished(0);
}

bool wait_for_server_ready(QProcess *process, const QString &base_url, int timeout_s, const QString &server_name,
                           QString *failure, const ReadyWait &hooks)
{
    dev_log(QStringLiteral("⏳ 正在等待 %1 模型加载并就绪 (%2)...").arg(server_name, base_url));
    const qint64 second_ms = std::max(1, hooks.second_ms);
    QElapsedTimer clock;
    clock.start();
    qint64 reported = 0;
    while (clock.elapsed() < timeout_s * second_ms) {
        if (!child_alive(process)) {
            *failure = QStringLiteral("%1 启动失败，进程已提前退出，退出码: %2")
                           .arg(server_name)
                           .arg(process ? process->exitCode() : -1);
            return false;
        }
        if (check_health(base_url) && child_alive(process)) {
            dev_log(QStringLiteral("✅ %1 服务已成功就绪！").arg(server_name));
            return true;
        }
        if (hooks.stopped && hooks.stopped())
            return false;
        if (const qint64 seconds = clock.elapsed() / second_ms; seconds > reported && hooks.waiting) {
            reported = seconds;
            hooks.waiting(int(seconds));
        }
        // Sleeps the second, but wakes at once when the process ends.
        process->waitForFinished(int(second_ms));
    }
    *failure = QStringLiteral("❌ %1 在 %2 秒内未能响应 HTTP 请求！").arg(server_name).arg(timeout_s);
    return false;
}

}  // namespace localserver
