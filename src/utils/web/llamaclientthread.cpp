#include "utils/web/llamaclientthread.h"

#include "config/devlog.h"
#include "config/failureguard.h"
#include "json/orderedjson.h"
#include "utils/media/childprocess.h"
#include "utils/web/llmwaits.h"
#include "utils/web/localserver.h"
#include "utils/settings/webapisettings.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// One row's answer holds at most 256 tokens: a slow machine takes a minute or two, and the
// JSON around it is a few kilobytes.
constexpr int kTotalTimeout = 2 * llamaClientThread::TIMEOUT;
constexpr qint64 kMaxAnswerBytes = qint64(1) << 20;

QByteArray randomKey()
{
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(raw.data()),
                                         reinterpret_cast<quint32 *>(raw.data() + raw.size()));
    return raw.toHex();
}

}  // namespace

llamaClientThread::llamaClientThread(QObject *parent) : JobThread(parent)
{
    setObjectName(QStringLiteral("llamaClientThread"));
    server_path = webapi_settings::llamaServerPath();
    model_path = webapi_settings::llamaModelPath();
    server_url = QStringLiteral("http://127.0.0.1:%1").arg(port);
}

llamaClientThread::~llamaClientThread()
{
    stopAndWait();
}

void llamaClientThread::stop()
{
    if (!_is_running) {
        emit finished_stop();
        return;
    }
    _is_running = false;
    requestStop();
}

QString llamaClientThread::clean_answer(const QString &content)
{
    static const QString marks = QString::fromUtf8("\"“”'");
    QString s = content.trimmed();
    if (!s.isEmpty() && marks.contains(s.front()))
        s.remove(0, 1);
    if (!s.isEmpty() && marks.contains(s.back()))
        s.chop(1);
    s = s.trimmed();
    static const QRegularExpression label(QString::fromUtf8("^(Translation|译文|翻译)[:：]\\s*"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    s.remove(label);
    return s.trimmed();
}

QString llamaClientThread::loading_text(int seconds)
{
    return QStringLiteral("本地模型正在加载，已等待 %1 秒…").arg(seconds);
}

QString llamaClientThread::server_stopped_text(bool crashed, int exit_code)
{
    const QString how = crashed ? QStringLiteral("本地模型意外停止运行")
                                : QStringLiteral("本地模型已停止运行（退出码 %1）").arg(exit_code);
    return how + QStringLiteral("，翻译已中止。请检查模型文件和内存是否足够后重试。");
}

QList<int> llamaClientThread::context_positions(int i, int n)
{
    constexpr int half = 5;
    int left = std::max(0, i - half);
    int right = std::min(n, i + half + 1);
    if (i < half)
        right = std::min(n, right + (half - i));
    if (n - 1 - i < half)
        left = std::max(0, left - (half - (n - 1 - i)));
    QList<int> out;
    for (int j = left; j < right; ++j) {
        if (j != i)
            out.append(j);
    }
    return out;
}

QString llamaClientThread::row_system_text(const QString &prompt, const QList<QVariantMap> &items, int i)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QVariantMap &item : items)
        texts << item.value(QStringLiteral("text")).toString();
    return context_system_text(prompt, texts, i);
}

QString llamaClientThread::context_system_text(const QString &prompt, const QStringList &texts, int position)
{
    QStringList lines;
    for (int j : context_positions(position, int(texts.size()))) {
        const QString t = texts.at(j).trimmed();
        if (!t.isEmpty())
            lines << QStringLiteral("- ") + t;
    }
    return prompt + QStringLiteral("\n # 上下文参考\n") + lines.join(QLatin1Char('\n'));
}

llamaClientThread::Answer llamaClientThread::translate_one(const QString &_system_prompt, const QString &text)
{
    const ojson::Value body = ojson::Value::object(
        {{"model", "model"},
         {"messages", ojson::Value::array({ojson::Value::object({{"role", "system"}, {"content", _system_prompt}}),
                                           ojson::Value::object({{"role", "user"}, {"content", text}})})},
         {"temperature", 0.1},
         {"max_tokens", 256},
         {"stream", false}});
    HttpRequest req = HttpClient::jsonPost(server_url + QStringLiteral("/chat/completions"), ojson::dumps(body, true));
    req.addHeader("Authorization", "Bearer " + m_api_key);
    req.connectTimeout = req.stallTimeout = TIMEOUT;
    req.totalTimeout = kTotalTimeout;
    req.maxBodyBytes = kMaxAnswerBytes;
    const HttpResponse res = m_client.perform(req);
    if (!res.ok) {
        // The user reads what happened in Chinese; the transport's own words go to the log.
        dev_log(QStringLiteral("本地模型请求失败: ") + res.error);
        switch (res.failure) {
        case HttpFailure::Connect: return {Answer::RequestFailure, QStringLiteral("无法连接本地模型")};
        case HttpFailure::Timeout:
            return {Answer::RequestFailure, QStringLiteral("本地模型 %1 秒内没有回答").arg(TIMEOUT)};
        case HttpFailure::TooLarge: return {Answer::RequestFailure, QStringLiteral("本地模型的回答过长")};
        default: return {Answer::RequestFailure, QStringLiteral("本地模型的回答中断")};
        }
    }
    if (res.status >= 400)
        return {Answer::RequestFailure, QStringLiteral("HTTP %1").arg(res.status)};
    const auto answer = ojson::loads(res.body);
    if (!answer)
        return {Answer::RequestFailure, QStringLiteral("返回内容不是 JSON")};
    const ojson::Value choices = answer->value(QStringLiteral("choices"));
    if (!answer->isObject() || !choices.isArray() || choices.size() == 0
        || !choices.at(0).value(QStringLiteral("message")).contains(QStringLiteral("content")))
        return {Answer::Malformed, QStringLiteral("choices[0].message.content 缺失")};
    const ojson::Value content = choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content"));
    if (!content.isString())
        return {Answer::OtherFailure, QStringLiteral("content 不是文本")};
    return {Answer::Text, clean_answer(content.toString())};
}

bool llamaClientThread::_start_server(QString *failure)
{
    port = localserver::find_free_port();
    server_url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    m_api_key = randomKey();
    dev_log(QStringLiteral("🚀 启动 llama-server 子进程..."));
    server_process = std::make_unique<QProcess>();
    server_process->setProcessChannelMode(QProcess::ForwardedChannels);
    server_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // The key guards the server against other programs on the machine. It travels in the
    // environment, which the server reads as well as its option: a command line is readable by
    // every local user, a process's environment only by its owner.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LLAMA_API_KEY"), QString::fromLatin1(m_api_key));
    server_process->setProcessEnvironment(environment);
    QString error;
    if (port == 0 || !utool::start_registered(*server_process, server_path,
                                              {QStringLiteral("-m"), model_path, QStringLiteral("--host"),
                                               QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QString::number(port)},
                                              &error)) {
        *failure = QStringLiteral("llama-server 启动失败: ") + (port == 0 ? QStringLiteral("没有找到未被占用的端口") : error);
        return false;
    }
    localserver::ReadyWait hooks;
    hooks.waiting = [this](int seconds) { emit load_notice(loading_text(seconds)); };
    hooks.stopped = [this] { return stopRequested(); };
    hooks.second_ms = m_second_ms;
    return localserver::wait_for_server_ready(server_process.get(), server_url, ready_timeout,
                                              QStringLiteral("llama-server"), failure, hooks);
}

void llamaClientThread::_stop_server()
{
    if (!localserver::child_alive(server_process.get()))
        return;
    dev_log(QStringLiteral("🛑 正在停止并清理 llama-server 进程..."));
    server_process->terminate();
    if (!server_process->waitForFinished(3000)) {
        server_process->kill();
        server_process->waitForFinished(-1);
    }
    dev_log(QStringLiteral("✅ llama-server 进程已安全彻底关闭"));
    server_process.reset();
}

bool llamaClientThread::_server_ended()
{
    return !server_process || server_process->state() == QProcess::NotRunning
           || server_process->waitForFinished(std::max(1, m_second_ms / 5));
}

void llamaClientThread::job()
{
    _is_running = true;
    m_second_ms = llmWaits().second_ms;
    try {
        QString failure;
        if (!_start_server(&failure)) {
            _stop_server();
            // A stop during the load ends the run as stopped, not failed.
            if (stopRequested()) {
                emit finished_stop();
                return;
            }
            dev_log(failure);
            emit error_occurred(failure);
            return;
        }
        _translate_rows();
    } catch (const std::exception &e) {
        dev_log(QStringLiteral("翻译失败 ") + QString::fromUtf8(e.what()));
    }
    _stop_server();
}

void llamaClientThread::_translate_rows()
{
    dev_log(QStringLiteral("📌 开始执行依赖该模型的业务任务..."));
    const int total = int(items_to_translate.size());
    QString errorText;
    for (int i = 0; i < total; ++i) {
        if (i < start_index)
            continue;
        if (stopRequested()) {
            emit finished_stop();
            return;
        }
        QVariantMap &item = items_to_translate[i];
        const int n = i + 1;
        if (item.value(QStringLiteral("text")).typeId() != QMetaType::QString) {
            dev_log(QStringLiteral("翻译失败 第 %1 行没有文本").arg(n));
            return;
        }
        const QString text = item.value(QStringLiteral("text")).toString().trimmed();
        if (text.isEmpty()) {
            item.insert(QStringLiteral("translation"), QString());
            dev_log(QStringLiteral("[%1/%2] 空文本，跳过").arg(n).arg(total));
            continue;
        }
        const int grid_row = item.value(QStringLiteral("row"), -1).toInt();
        const QString system = grid_row >= 0 && grid_row < context_texts.size()
                                   ? context_system_text(system_prompt, context_texts, grid_row)
                                   : row_system_text(system_prompt, items_to_translate, i);
        bool translated = false;
        for (int attempt = 1; attempt <= RETRY && !translated; ++attempt) {
            const Answer a = translate_one(system, text);
            switch (a.kind) {
            case Answer::Text:
                if (!a.text.isEmpty()) {
                    item.insert(QStringLiteral("translation"), a.text);
                    errorText.clear();
                    dev_log(QStringLiteral("[%1/%2] %3  ->  %4").arg(n).arg(total).arg(text, a.text));
                    translated = true;
                }
                break;
            case Answer::RequestFailure:
                dev_log(QStringLiteral("[%1/%2] 第 %3 次请求失败: %4").arg(n).arg(total).arg(attempt).arg(a.text));
                // A server that has ended answers no further attempt: the run fails now, saying so.
                if (_server_ended()) {
                    const bool crashed = !server_process || server_process->exitStatus() == QProcess::CrashExit;
                    const QString stopped = server_stopped_text(crashed, server_process ? server_process->exitCode() : -1);
                    dev_log(stopped);
                    item.insert(QStringLiteral("translation"), QString());
                    emit error_occurred(stopped);
                    return;
                }
                errorText = a.text;
                msleep(std::max(1, m_second_ms / 2));
                break;
            case Answer::Malformed:
                dev_log(QStringLiteral("[%1/%2] 返回格式异常: %3").arg(n).arg(total).arg(a.text));
                errorText = a.text;
                msleep(std::max(1, m_second_ms / 2));
                break;
            case Answer::OtherFailure:
                dev_log(QStringLiteral("翻译出错： ") + a.text);
                errorText = a.text;
                break;
            }
        }
        if (translated) {
            emit row_text_bus(item);
            continue;
        }
        item.insert(QStringLiteral("translation"), QString());
        dev_log(QStringLiteral("[%1/%2] 最终失败: %3").arg(n).arg(total).arg(text));
        emit error_occurred(errorText);
        return;
    }
    dev_log(QStringLiteral("========== 全部翻译完成 =========="));
    emit finished_all();
}
