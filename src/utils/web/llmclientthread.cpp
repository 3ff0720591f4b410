#include "utils/web/llmclientthread.h"

#include "utils/devlog.h"
#include "utils/secretmask.h"
#include "utils/web/llmanswer.h"
#include "utils/settings/webapisettings.h"

#include <QStringDecoder>

#include <algorithm>
#include <chrono>

namespace {
// A batch's answer is some kilobytes of rows (streamed: some hundred kilobytes of events); more
// than this is a broken or hostile service that keeps sending content.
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

int seconds_of(int ms)
{
    return (ms + 999) / 1000;
}

bool redirected(int status)
{
    return status >= 300 && status < 400;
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

bool LLMClientThread::_pause(int seconds, const Failure &why, int retry)
{
    for (int left = seconds; left > 0 && _is_running; --left) {
        emit waiting_notice(llmfailure::retry_notice(why, left, retry));
        std::unique_lock lock(m_pauseLock);
        m_wake.wait_for(lock, std::chrono::milliseconds(m_waits.second_ms), [this] { return !_is_running.load(); });
    }
    emit waiting_notice(QString());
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
    // The limits are watched by _watch; these only back it up when no byte moves at all.
    req.stallTimeout = seconds_of(stream ? m_waits.idle_ms : std::max(m_waits.idle_ms, m_waits.answer_ms)) + 2;
    req.totalTimeout = seconds_of(m_waits.total_ms) + 5;
    req.maxBodyBytes = kMaxAnswerBytes;
    // Redirects are not followed, so the key never travels to another host.
    req.followRedirects = false;
    return req;
}

bool LLMClientThread::_watch(Watch &w, const QElapsedTimer &content, bool answering, bool plain)
{
    if (!_is_running)
        return false;
    if (w.started.elapsed() > m_waits.total_ms) {
        w.overtime = true;
        return false;
    }
    if (answering) {
        if (content.elapsed() > m_waits.idle_ms) {
            w.silent = true;
            return false;
        }
        return true;
    }
    if (w.started.elapsed() > (plain ? m_waits.answer_ms : m_waits.idle_ms)) {
        (plain ? w.slow : w.silent) = true;
        return false;
    }
    const int seconds = int(w.started.elapsed() / 1000);
    if (seconds > w.shown) {
        w.shown = seconds;
        emit waiting_notice(llmfailure::waiting_text(seconds));
    }
    return true;
}

LLMClientThread::Failure LLMClientThread::_limit_failure(const Watch &w) const
{
    Failure f = failure(w.overtime ? llmfailure::Cause::Overtime
                                   : (w.slow ? llmfailure::Cause::Slow : llmfailure::Cause::Silent));
    f.idle_seconds = seconds_of(w.overtime ? m_waits.total_ms : (w.slow ? m_waits.answer_ms : m_waits.idle_ms));
    return f;
}

QString LLMClientThread::_outside(const QString &text) const
{
    return llmfailure::plain_text(mask_secret(text, api_key));
}

LLMClientThread::Failure LLMClientThread::_transport_failure(const HttpResponse &res, const Watch &w) const
{
    if (w.overtime || w.slow || w.silent)
        return _limit_failure(w);
    if (res.failure == HttpFailure::Timeout) {
        Watch backup = w;
        (w.started.elapsed() >= m_waits.total_ms ? backup.overtime : backup.silent) = true;
        return _limit_failure(backup);
    }
    if (res.failure == HttpFailure::Certificate)
        return failure(llmfailure::Cause::Certificate, llmfailure::plain_text(res.error));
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
        int faults = 0;  // attempts that failed other than by a busy spell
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
            why.detail = mask_secret(why.detail, api_key);
            const QString logged = llmfailure::cause_text(why) + u' ' + why.detail;
            if (why.cause == llmfailure::Cause::Check)
                dev_log(QStringLiteral("❌ 第 %1 批次 数据校验失败 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            else
                dev_log(QStringLiteral("⚠️ 第 %1 批次 请求报错 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            const bool busy = llmfailure::is_busy(why);
            if (!busy)
                ++faults;
            const int left = m_waits.wait_budget - waited;
            bool giveUp = !llmfailure::worth_repeating(why) || (!busy && faults >= m_waits.attempts) || left <= 0;
            if (!giveUp && why.retry_after && *why.retry_after > left) {
                why.budget = m_waits.wait_budget;
                giveUp = true;
            }
            if (giveUp) {
                _is_running = false;
                why.waited = waited;
                // The user counts batches from 1.
                const auto task = _answer_kind() == llmanswer::BatchAnswer::Kind::Correction ? llmfailure::Task::Proofreading
                                                                                             : llmfailure::Task::Translation;
                emit error_occurred(llmfailure::run_failure_text(index + 1, attempts, why, task));
                return;
            }
            const int backoff = m_waits.first_wait << std::min(attempts - 1, 16);
            const int wait = std::min(std::max(backoff, why.retry_after.value_or(0)), left);
            emit retry_notice(llmfailure::retry_notice(why, wait, attempts));
            waited += wait;
            if (!_pause(wait, why, attempts)) {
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
    // The answer comes whole once it is written: until then nothing, or a service's keep-alives
    // (blank lines), for as long as a large batch takes.
    QElapsedTimer lastByte;
    Watch w;
    lastByte.start();
    w.started.start();
    bool answering = false;
    req.onData = [&](const QByteArray &piece) {
        body += piece;
        lastByte.restart();
        answering = answering || !piece.trimmed().isEmpty();
        return true;
    };
    req.onTick = [&] { return _watch(w, lastByte, answering, true); };
    const HttpResponse res = m_client.perform(req);
    if (w.shown > 0)
        emit waiting_notice(QString());
    if (!_is_running)
        return Attempt::Stopped;
    if (w.overtime || w.slow || w.silent) {
        *why = _limit_failure(w);
        return Attempt::Failed;
    }
    if (redirected(res.status)) {
        *why = failure(llmfailure::Cause::Redirect, _outside(QString::fromUtf8(res.header("location").value_or(""))));
        why->status = res.status;
        return Attempt::Failed;
    }
    if (res.status >= 400) {
        *why = llmfailure::of_status(res.status, body, res.header("retry-after"), QDateTime::currentDateTimeUtc(), api_key);
        return Attempt::Failed;
    }
    if (!res.ok) {
        *why = _transport_failure(res, w);
        return Attempt::Failed;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(body));
    if (utf8.hasError()) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("回答不是 UTF-8 编码的文本"));
        return Attempt::Failed;
    }
    const auto answer = ojson::loads(body);
    const ojson::Value choices = answer && answer->isObject() ? answer->value(QStringLiteral("choices")) : ojson::Value();
    if (!choices.isArray() && answer && answer->isObject() && answer->contains(QStringLiteral("error"))) {
        *why = llmfailure::of_error_object(body, api_key);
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
        *why = failure(llmfailure::Cause::Check, _outside(check.message));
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
    const QString payload = line.mid(5).trimmed();
    if (payload == QLatin1String("[DONE]")) {
        *done = true;
        return true;
    }
    const auto chunk = ojson::loads(payload.toUtf8());
    if (!chunk)
        return true;
    const auto malformed = [&] {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("流式数据格式异常: ") + _outside(payload));
        return false;
    };
    const ojson::Value choices = chunk->isObject() ? chunk->value(QStringLiteral("choices")) : ojson::Value();
    if (chunk->isObject() && choices.isNull() && chunk->contains(QStringLiteral("error"))) {
        *why = llmfailure::of_error_object(payload.toUtf8(), api_key);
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
    const ojson::Value reasoning = delta.isObject() ? delta.value(QStringLiteral("reasoning_content")) : ojson::Value();
    if (!(content.isString() || content.isNull()))
        return malformed();
    // Only text shows the service at work: an event with an empty delta keeps nothing alive.
    if (!content.toString().isEmpty() || (reasoning.isString() && !reasoning.toString().isEmpty())) {
        m_content.restart();
        m_answering = true;
    }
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
        // A redirect's body is no answer.
        return !redirected(status);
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
    Watch w;
    w.started.start();
    m_content.start();
    m_answering = false;
    req.onTick = [&] { return _watch(w, m_content, m_answering, false); };
    const HttpResponse res = m_client.perform(req);
    if (w.shown > 0)
        emit waiting_notice(QString());
    if (stopped || !_is_running)
        return Attempt::Stopped;
    if (redirected(status) || redirected(res.status)) {
        *why = failure(llmfailure::Cause::Redirect, _outside(QString::fromUtf8(res.header("location").value_or(""))));
        why->status = std::max(status, res.status);
        return Attempt::Failed;
    }
    if (status >= 400 || res.status >= 400) {
        *why = llmfailure::of_status(std::max(status, res.status), errorBody, res.header("retry-after"),
                                     QDateTime::currentDateTimeUtc(), api_key);
        return Attempt::Failed;
    }
    if (badLine)
        return Attempt::Failed;
    if (!res.ok && !done) {
        *why = _transport_failure(res, w);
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
