#include "utils/web/llmclientthread.h"

#include "utils/devlog.h"
#include "utils/web/llmanswer.h"
#include "utils/settings/webapisettings.h"

#include <QStringDecoder>

namespace {
constexpr int kAttempts = 3;
constexpr int kPlainTimeout = 60;
constexpr int kStreamTimeout = 120;
// A batch's answer is some kilobytes of rows (streamed: some hundred kilobytes of events) and
// takes a few minutes at most; more than this is a broken or hostile service.
constexpr int kTotalTimeout = 600;
constexpr qint64 kMaxAnswerBytes = qint64(16) << 20;
// One event line holds one small chunk; a longer line will never end.
constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;
}  // namespace

LLMClientThread::LLMClientThread(QObject *parent, const QString &objname) : JobThread(parent)
{
    setObjectName(objname);
}

LLMClientThread::~LLMClientThread()
{
    _is_running = false;
    m_client.abort();
    stopAndWait();
}

void LLMClientThread::stop()
{
    if (!_is_running.exchange(false))
        emit finished_stop();
}

void LLMClientThread::abort()
{
    stop();
    m_client.abort();
}

QList<ojson::Value> LLMClientThread::_batches() const
{
    if (!batches_list.isEmpty())
        return batches_list;
    QList<ojson::Value> out;
    const auto &rows = subtitles.items();
    const int size = std::max(1, batch_size);
    for (size_t i = 0; i < rows.size(); i += size_t(size)) {
        ojson::Value batch = ojson::Value::array();
        for (size_t j = i; j < std::min(rows.size(), i + size_t(size)); ++j)
            batch.append(rows[j]);
        out.append(batch);
    }
    return out;
}

QByteArray LLMClientThread::request_body(const ojson::Value &batch, bool stream, int index) const
{
    const QString user = QString::fromUtf8(ojson::dumps(batch, false));
    const QString system = batch_prompt ? batch_prompt(index) : system_prompt;
    ojson::Value body = ojson::Value::object(
        {{"model", model},
         {"messages", ojson::Value::array({ojson::Value::object({{"role", "system"}, {"content", system}}),
                                           ojson::Value::object({{"role", "user"}, {"content", user}})})},
         {"stream", stream},
         {"response_format", ojson::Value::object({{"type", "json_object"}})}});
    return ojson::dumps(body, true);
}

HttpRequest LLMClientThread::_request(int index, const ojson::Value &batch, bool stream) const
{
    HttpRequest req = HttpClient::jsonPost(webapi_settings::chatApiBase() + QStringLiteral("/chat/completions"),
                                           request_body(batch, stream, index));
    req.addHeader("Authorization", "Bearer " + api_key.toUtf8());
    req.connectTimeout = req.stallTimeout = stream ? kStreamTimeout : kPlainTimeout;
    req.totalTimeout = kTotalTimeout;
    req.maxBodyBytes = kMaxAnswerBytes;
    // Redirects are not followed, so the key never travels to another host.
    req.followRedirects = false;
    return req;
}

void LLMClientThread::job()
{
    try {
        _run(llm_Stream);
    } catch (const std::exception &e) {
        _is_running = false;
        emit error_occurred(QString::fromUtf8(e.what()));
    }
}

void LLMClientThread::_run(bool stream)
{
    _is_running = true;
    m_client.resetAbort();
    if (stream)
        streamcontent.clear();
    const QList<ojson::Value> batches = _batches();
    for (int index = 0; index < batches.size(); ++index) {
        int failures = 0;
        bool done = false;
        while (!done) {
            if (!_is_running) {
                emit finished_stop();
                return;
            }
            QString message;
            const Attempt outcome =
                stream ? _stream_attempt(index, batches[index], &message) : _plain_attempt(index, batches[index], &message);
            switch (outcome) {
            case Attempt::Stopped:
                emit finished_stop();
                return;
            case Attempt::Ok:
                done = true;
                break;
            case Attempt::RequestFailed:
                ++failures;
                dev_log(QStringLiteral("⚠️ 第 %1 批次 请求报错 (第 %2 次尝试): %3").arg(index).arg(failures).arg(message));
                break;
            case Attempt::CheckFailed:
                ++failures;
                dev_log(QStringLiteral("❌ 第 %1 批次 数据校验失败 (第 %2 次尝试): %3").arg(index).arg(failures).arg(message));
                break;
            }
            if (!done && failures >= kAttempts) {
                _is_running = false;
                // The user counts batches from 1.
                emit error_occurred(stream ? QStringLiteral("第 %1 批翻译失败，停止处理。请检查deepseek是否还有额度。").arg(index + 1)
                                           : QStringLiteral("第 %1 批翻译连续失败 %2 次，停止处理。").arg(index + 1).arg(kAttempts));
                return;
            }
        }
    }
    if (_is_running.exchange(false))
        emit finished_all();
    else
        emit finished_stop();
}

LLMClientThread::Attempt LLMClientThread::_plain_attempt(int index, const ojson::Value &batch, QString *message)
{
    const HttpRequest req = _request(index, batch, false);
    if (!isTrustedServiceUrl(req.url)) {
        *message = QStringLiteral("服务地址必须是 https: ") + req.url;
        return Attempt::RequestFailed;
    }
    const HttpResponse res = m_client.perform(req);
    if (!_is_running)
        return Attempt::Stopped;
    if (!res.ok) {
        *message = res.error;
        return Attempt::RequestFailed;
    }
    if (res.status >= 400) {
        *message = QStringLiteral("HTTP %1").arg(res.status);
        return Attempt::RequestFailed;
    }
    const auto body = ojson::loads(res.body);
    const ojson::Value choices = body ? body->value(QStringLiteral("choices")) : ojson::Value();
    if (!body || !choices.isArray() || choices.size() == 0 || !choices.at(0).value(QStringLiteral("message")).isObject()
        || !choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).isString()) {
        *message = QStringLiteral("返回内容缺少 choices[0].message.content");
        return Attempt::RequestFailed;
    }
    const QString content = choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).toString();
    QString parseError;
    const auto value = ojson::loads(content.toUtf8(), &parseError);
    if (!value) {
        *message = QStringLiteral("返回内容不是 JSON: ") + parseError;
        return Attempt::RequestFailed;
    }
    const ojson::Value rows = llmanswer::rows_of_answer(*value);
    std::pair<bool, QString> check{false, QStringLiteral("未知的数据校对类型")};
    if (check_value == QLatin1String("translation"))
        check = llmanswer::validate_translation_result(batch, rows);
    else if (check_value == QLatin1String("correct"))
        check = llmanswer::validate_correct_result(batch, rows);
    if (!check.first) {
        *message = check.second;
        return Attempt::CheckFailed;
    }
    emit row_batch(index, rows.toVariant().toList());
    dev_log(QStringLiteral("✅ 第 %1 批次 数据校验通过").arg(index));
    return Attempt::Ok;
}

void LLMClientThread::_add_content(const QString &text)
{
    for (const ojson::Value &row : streamcontent.add(text)) {
        const ojson::Value rowNumber = row.isObject() ? row.value(QStringLiteral("row")) : ojson::Value();
        if (!llmanswer::row_in_batch(rowNumber, m_batch)) {
            dev_log(QStringLiteral("流式返回的行不在本批次中，已拒绝: ") + QString::fromUtf8(ojson::dumps(row, false)));
            continue;
        }
        if (!std::any_of(m_seen.begin(), m_seen.end(),
                         [&](const ojson::Value &r) { return llmanswer::json_equal(r, rowNumber); }))
            m_seen.append(rowNumber);
        emit row_item(row.toVariant().toMap());
    }
}

bool LLMClientThread::_stream_line(const QByteArray &raw, bool *done, QString *message)
{
    if (raw.isEmpty())
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = QString(utf8.decode(raw)).trimmed();
    if (utf8.hasError()) {
        *message = QStringLiteral("流式数据不是 UTF-8");
        return false;
    }
    if (!line.startsWith(QLatin1String("data: ")))
        return true;
    const QString payload = line.mid(6).trimmed();
    if (payload == QLatin1String("[DONE]")) {
        *done = true;
        return true;
    }
    const auto chunk = ojson::loads(payload.toUtf8());
    if (!chunk)
        return true;
    const ojson::Value choices = chunk->isObject() ? chunk->value(QStringLiteral("choices")) : ojson::Value();
    if (!chunk->isObject() || !(choices.isArray() || choices.isNull())) {
        *message = QStringLiteral("流式数据格式异常: ") + payload;
        return false;
    }
    if (!choices.isArray() || choices.size() == 0)
        return true;
    const ojson::Value first = choices.at(0);
    const ojson::Value delta = first.isObject() ? first.value(QStringLiteral("delta")) : ojson::Value();
    if (!first.isObject() || !(delta.isObject() || delta.isNull())) {
        *message = QStringLiteral("流式数据格式异常: ") + payload;
        return false;
    }
    const ojson::Value content = delta.isObject() ? delta.value(QStringLiteral("content")) : ojson::Value();
    if (!(content.isString() || content.isNull())) {
        *message = QStringLiteral("流式数据格式异常: ") + payload;
        return false;
    }
    if (!content.toString().isEmpty())
        _add_content(content.toString());
    return true;
}

LLMClientThread::Attempt LLMClientThread::_stream_attempt(int index, const ojson::Value &batch, QString *message)
{
    HttpRequest req = _request(index, batch, true);
    if (!isTrustedServiceUrl(req.url)) {
        *message = QStringLiteral("服务地址必须是 https: ") + req.url;
        return Attempt::RequestFailed;
    }
    m_batch = batch;
    m_seen.clear();
    // Text left by an attempt that broke off would misalign the next answer's objects.
    streamcontent.clear();
    bool stopped = false;
    bool done = false;
    bool badLine = false;
    int status = 0;
    QByteArray pending;
    qsizetype scanned = 0;  // bytes of pending already searched for a line end
    auto processLines = [&](bool atEnd) {
        qsizetype from = 0;
        bool ok = true;
        while (!done) {
            qsizetype cut = -1;
            for (qsizetype i = std::max(from, scanned); i < pending.size(); ++i) {
                if (pending.at(i) == '\n' || pending.at(i) == '\r') {
                    cut = i;
                    break;
                }
            }
            if (cut < 0 && !(atEnd && from < pending.size()))
                break;
            const qsizetype end = cut < 0 ? pending.size() : cut;
            const QByteArray line = pending.mid(from, end - from);
            from = cut < 0 ? pending.size() : cut + 1;
            if (!_is_running) {
                stopped = true;
                ok = false;
                break;
            }
            if (!_stream_line(line, &done, message)) {
                badLine = true;
                ok = false;
                break;
            }
        }
        pending.remove(0, from);
        scanned = pending.size();
        if (ok && pending.size() > kMaxLineBytes) {
            *message = QStringLiteral("流式数据行过长 (超过 %1 字节)").arg(kMaxLineBytes);
            badLine = true;
            ok = false;
        }
        return ok;
    };
    req.onHeaders = [&](const HttpResponse &head) {
        status = head.status;
        if (!_is_running) {
            stopped = true;
            return false;
        }
        return status < 400;
    };
    req.onData = [&](const QByteArray &piece) {
        pending += piece;
        // After "[DONE]" nothing more is read: a service that holds the body open would
        // otherwise keep the batch waiting until the read time-out.
        return processLines(false) && !done;
    };
    const HttpResponse res = m_client.perform(req);
    if (stopped || !_is_running)
        return Attempt::Stopped;
    if (status >= 400 || res.status >= 400) {
        *message = QStringLiteral("HTTP %1").arg(std::max(status, res.status));
        return Attempt::RequestFailed;
    }
    if (badLine)
        return Attempt::RequestFailed;
    if (!res.ok && !done) {
        *message = res.error;
        return Attempt::RequestFailed;
    }
    if (!done && !processLines(true))
        return stopped ? Attempt::Stopped : Attempt::RequestFailed;
    // A translation answer that left rows out is incomplete, however it ended.
    const int expected = int(llmanswer::batch_rows(batch).size());
    if (check_value != QLatin1String("correct") && m_seen.size() < expected) {
        *message = QStringLiteral("流式返回行数不足: 期望 %1 条，实际 %2 条").arg(expected).arg(m_seen.size());
        return Attempt::RequestFailed;
    }
    return Attempt::Ok;
}
