#include "utils/web/llmclientthread.h"

#include "utils/devlog.h"
#include "utils/web/llmanswer.h"
#include "utils/settings/webapisettings.h"

#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {
// A batch's answer is some kilobytes of rows (streamed: some hundred kilobytes of events) and
// takes a few minutes at most; more than this is a broken or hostile service that keeps
// sending content.
constexpr int kTotalTimeout = 600;
constexpr qint64 kMaxAnswerBytes = qint64(16) << 20;
// One event line holds one small chunk; a longer line will never end.
constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;
// Of an error answer only its message is read.
constexpr qsizetype kMaxErrorBytes = qsizetype(64) << 10;
const QString kPath = QStringLiteral("/chat/completions");

llmfailure::Failure failure(llmfailure::Cause cause, const QString &detail = QString())
{
    llmfailure::Failure f;
    f.cause = cause;
    f.detail = detail;
    return f;
}

// The service's message of an error object, with the cause an error answer has.
llmfailure::Failure service_error(const QByteArray &json)
{
    llmfailure::Failure f = failure(llmfailure::Cause::ServiceError, llmfailure::server_message(json));
    f.from_server = !f.detail.isEmpty();
    return f;
}
}  // namespace

LLMClientThread::LLMClientThread(QObject *parent, const QString &objname) : JobThread(parent)
{
    setObjectName(objname);
}

LLMClientThread::~LLMClientThread()
{
    _is_running = false;
    m_client.abort();
    _wake();
    stopAndWait();
}

void LLMClientThread::stop()
{
    if (!_is_running.exchange(false)) {
        emit finished_stop();
        return;
    }
    _wake();
}

void LLMClientThread::_wake()
{
    // Taking the lock orders the cleared flag before a waiter's check, so no wake-up is missed.
    { const std::lock_guard guard(m_pauseLock); }
    m_wake.notify_all();
}

bool LLMClientThread::_pause(int ms)
{
    std::unique_lock lock(m_pauseLock);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !_is_running.load(); });
    return _is_running.load();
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
    QString base = webapi_settings::chatApiBase();
    while (base.endsWith(u'/'))
        base.chop(1);
    HttpRequest req = HttpClient::jsonPost(base + kPath, request_body(batch, stream, index));
    req.addHeader("Authorization", "Bearer " + api_key.toUtf8());
    req.connectTimeout = m_waits.connect_seconds;
    // The idle limit is watched by _watch; this only backs it up when no byte moves at all.
    req.stallTimeout = m_waits.idle_ms / 1000 + 2;
    req.totalTimeout = kTotalTimeout;
    req.maxBodyBytes = kMaxAnswerBytes;
    // Redirects are not followed, so the key never travels to another host.
    req.followRedirects = false;
    return req;
}

std::function<bool()> LLMClientThread::_watch(const QElapsedTimer &content, bool *silent) const
{
    return [this, &content, silent] {
        if (!_is_running)
            return false;
        if (content.elapsed() > m_waits.idle_ms) {
            *silent = true;
            return false;
        }
        return true;
    };
}

LLMClientThread::Failure LLMClientThread::_silent() const
{
    Failure f = failure(llmfailure::Cause::Silent);
    f.idle_seconds = (m_waits.idle_ms + 999) / 1000;
    return f;
}

LLMClientThread::Failure LLMClientThread::_transport_failure(const HttpResponse &res, bool silent) const
{
    if (silent || res.failure == HttpFailure::Timeout)
        return _silent();
    if (res.failure == HttpFailure::TooLarge)
        return failure(llmfailure::Cause::Unreadable, res.error);
    // Once a status line came, the answer itself broke off.
    return failure(res.status > 0 && res.failure != HttpFailure::Connect ? llmfailure::Cause::Cut
                                                                          : llmfailure::Cause::Connection,
                   llmfailure::plain_text(res.error));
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
    m_waits = llmWaits();
    if (stream)
        streamcontent.clear();
    const QList<ojson::Value> batches = _batches();
    for (int index = 0; index < batches.size(); ++index) {
        m_batch = batches[index];
        m_answer = llmanswer::BatchAnswer(m_batch, _answer_kind());
        int attempts = 0;
        int waited = 0;  // seconds
        while (true) {
            if (!_is_running) {
                emit finished_stop();
                return;
            }
            Failure why;
            const Attempt outcome =
                stream ? _stream_attempt(index, batches[index], &why) : _plain_attempt(index, batches[index], &why);
            if (outcome == Attempt::Stopped) {
                emit finished_stop();
                return;
            }
            if (outcome == Attempt::Ok)
                break;
            ++attempts;
            if (!api_key.isEmpty())
                why.detail.replace(api_key, QStringLiteral("***"));
            const QString logged = llmfailure::cause_text(why) + u' ' + why.detail;
            if (why.cause == llmfailure::Cause::Check)
                dev_log(QStringLiteral("❌ 第 %1 批次 数据校验失败 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            else
                dev_log(QStringLiteral("⚠️ 第 %1 批次 请求报错 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            const int wait = std::max(m_waits.first_wait << std::min(attempts - 1, 16), why.retry_after.value_or(0));
            if (attempts >= m_waits.attempts || !llmfailure::worth_repeating(why) || waited + wait > m_waits.wait_budget) {
                _is_running = false;
                // The user counts batches from 1.
                const auto task = _answer_kind() == llmanswer::BatchAnswer::Kind::Correction ? llmfailure::Task::Proofreading
                                                                                             : llmfailure::Task::Translation;
                emit error_occurred(llmfailure::run_failure_text(index + 1, attempts, why, task));
                return;
            }
            emit retry_notice(llmfailure::retry_notice(why, wait, attempts));
            waited += wait;
            if (!_pause(int(std::min<qint64>(qint64(wait) * m_waits.second_ms, std::numeric_limits<int>::max())))) {
                emit finished_stop();
                return;
            }
        }
    }
    if (_is_running.exchange(false))
        emit finished_all();
    else
        emit finished_stop();
}

LLMClientThread::Attempt LLMClientThread::_plain_attempt(int index, const ojson::Value &batch, Failure *why)
{
    HttpRequest req = _request(index, batch, false);
    if (!isTrustedServiceUrl(req.url)) {
        *why = failure(llmfailure::Cause::Insecure, req.url);
        return Attempt::Failed;
    }
    QByteArray body;
    // The answer comes whole once it is written: until then only a service's keep-alives
    // (blank lines) show it is at work, so any byte counts, for a bounded time.
    QElapsedTimer lastByte;
    QElapsedTimer started;
    lastByte.start();
    started.start();
    bool silent = false;
    bool slow = false;
    bool answering = false;
    req.onData = [&](const QByteArray &piece) {
        body += piece;
        lastByte.restart();
        answering = answering || !piece.trimmed().isEmpty();
        return true;
    };
    req.onTick = [&, watch = _watch(lastByte, &silent)] {
        if (!watch())
            return false;
        slow = !answering && started.elapsed() > m_waits.answer_ms;
        return !slow;
    };
    const HttpResponse res = m_client.perform(req);
    if (!_is_running)
        return Attempt::Stopped;
    if (slow) {
        Failure f = failure(llmfailure::Cause::Slow);
        f.idle_seconds = (m_waits.answer_ms + 999) / 1000;
        *why = f;
        return Attempt::Failed;
    }
    if (res.status >= 400) {
        *why = llmfailure::of_status(res.status, body, res.header("retry-after"));
        return Attempt::Failed;
    }
    if (!res.ok) {
        *why = _transport_failure(res, silent);
        return Attempt::Failed;
    }
    const auto answer = ojson::loads(body);
    const ojson::Value choices = answer && answer->isObject() ? answer->value(QStringLiteral("choices")) : ojson::Value();
    if (!choices.isArray() && answer && answer->isObject() && answer->contains(QStringLiteral("error"))) {
        *why = service_error(body);
        return Attempt::Failed;
    }
    if (!answer || !choices.isArray() || choices.size() == 0 || !choices.at(0).value(QStringLiteral("message")).isObject()
        || !choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).isString()) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容缺少 choices[0].message.content"));
        return Attempt::Failed;
    }
    const QString text = choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).toString();
    QString parseError;
    const auto rows = llmanswer::answer_rows(text, &parseError);
    if (!rows) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容不是 JSON: ") + parseError);
        return Attempt::Failed;
    }
    llmanswer::CheckedAnswer check;
    check.message = QStringLiteral("未知的数据校对类型");
    if (check_value == QLatin1String("translation"))
        check = llmanswer::check_answer(batch, *rows, llmanswer::BatchAnswer::Kind::Translation);
    else if (check_value == QLatin1String("correct"))
        check = llmanswer::check_answer(batch, *rows, llmanswer::BatchAnswer::Kind::Correction);
    if (!check.ok) {
        *why = failure(llmfailure::Cause::Check, llmfailure::plain_text(check.message));
        return Attempt::Failed;
    }
    emit row_batch(index, check.rows.toVariant().toList());
    dev_log(QStringLiteral("✅ 第 %1 批次 数据校验通过").arg(index));
    return Attempt::Ok;
}

llmanswer::BatchAnswer::Kind LLMClientThread::_answer_kind() const
{
    return check_value == QLatin1String("correct") ? llmanswer::BatchAnswer::Kind::Correction
                                                   : llmanswer::BatchAnswer::Kind::Translation;
}

void LLMClientThread::_add_content(const QString &text)
{
    for (const ojson::Value &row : streamcontent.add(text)) {
        // A repeated attempt sends the whole batch again: a row already handed over stays as it was.
        QString refusal;
        const auto taken = m_answer.take(row, 0, &refusal);
        if (taken == llmanswer::BatchAnswer::Take::Refused)
            dev_log(QStringLiteral("流式返回的行未通过校验，已拒绝: ") + refusal + u' ' + QString::fromUtf8(ojson::dumps(row, false)));
        if (taken == llmanswer::BatchAnswer::Take::Taken)
            emit row_item(row.toVariant().toMap());
    }
}

bool LLMClientThread::_stream_line(const QByteArray &raw, bool *done, Failure *why)
{
    if (raw.isEmpty())
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = QString(utf8.decode(raw)).trimmed();
    if (utf8.hasError()) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("流式数据不是 UTF-8"));
        return false;
    }
    // The blank after the field name is optional; comments (keep-alives) are no content.
    if (!line.startsWith(QLatin1String("data:")))
        return true;
    m_content.restart();
    const QString payload = line.mid(5).trimmed();
    if (payload == QLatin1String("[DONE]")) {
        *done = true;
        return true;
    }
    const auto chunk = ojson::loads(payload.toUtf8());
    if (!chunk)
        return true;
    const auto malformed = [&] {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("流式数据格式异常: ") + llmfailure::plain_text(payload));
        return false;
    };
    const ojson::Value choices = chunk->isObject() ? chunk->value(QStringLiteral("choices")) : ojson::Value();
    if (chunk->isObject() && choices.isNull() && chunk->contains(QStringLiteral("error"))) {
        *why = service_error(payload.toUtf8());
        return false;
    }
    if (!chunk->isObject() || !(choices.isArray() || choices.isNull()))
        return malformed();
    if (!choices.isArray() || choices.size() == 0)
        return true;
    const ojson::Value first = choices.at(0);
    const ojson::Value delta = first.isObject() ? first.value(QStringLiteral("delta")) : ojson::Value();
    if (!first.isObject() || !(delta.isObject() || delta.isNull()))
        return malformed();
    const ojson::Value content = delta.isObject() ? delta.value(QStringLiteral("content")) : ojson::Value();
    if (!(content.isString() || content.isNull()))
        return malformed();
    if (!content.toString().isEmpty())
        _add_content(content.toString());
    return true;
}

LLMClientThread::Attempt LLMClientThread::_stream_attempt(int index, const ojson::Value &batch, Failure *why)
{
    HttpRequest req = _request(index, batch, true);
    if (!isTrustedServiceUrl(req.url)) {
        *why = failure(llmfailure::Cause::Insecure, req.url);
        return Attempt::Failed;
    }
    // Text left by an attempt that broke off would misalign the next answer's objects.
    streamcontent.clear();
    bool stopped = false;
    bool done = false;
    bool badLine = false;
    bool silent = false;
    int status = 0;
    QByteArray errorBody;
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
            if (!_stream_line(line, &done, why)) {
                badLine = true;
                ok = false;
                break;
            }
        }
        pending.remove(0, from);
        scanned = pending.size();
        if (ok && pending.size() > kMaxLineBytes) {
            *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("流式数据行过长 (超过 %1 字节)").arg(kMaxLineBytes));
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
        return true;
    };
    req.onData = [&](const QByteArray &piece) {
        // An error status's body holds the service's message, nothing to stream.
        if (status >= 400) {
            errorBody += piece;
            return errorBody.size() <= kMaxErrorBytes;
        }
        pending += piece;
        // After "[DONE]" nothing more is read: a service that holds the body open would
        // otherwise keep the batch waiting until the read time-out.
        return processLines(false) && !done;
    };
    m_content.start();
    req.onTick = _watch(m_content, &silent);
    const HttpResponse res = m_client.perform(req);
    if (stopped || !_is_running)
        return Attempt::Stopped;
    if (status >= 400 || res.status >= 400) {
        *why = llmfailure::of_status(std::max(status, res.status), errorBody, res.header("retry-after"));
        return Attempt::Failed;
    }
    if (badLine)
        return Attempt::Failed;
    if (!res.ok && !done) {
        *why = _transport_failure(res, silent);
        return Attempt::Failed;
    }
    if (!done && !processLines(true))
        return stopped ? Attempt::Stopped : Attempt::Failed;
    // A translation answer that left rows out is incomplete, however it ended.
    const int expected = int(llmanswer::batch_rows(batch).size());
    if (_answer_kind() == llmanswer::BatchAnswer::Kind::Translation && m_answer.missing() > 0) {
        *why = failure(done ? llmfailure::Cause::Short : llmfailure::Cause::Cut,
                       QStringLiteral("流式返回行数不足: 期望 %1 条，实际 %2 条").arg(expected).arg(expected - m_answer.missing()));
        return Attempt::Failed;
    }
    return Attempt::Ok;
}
