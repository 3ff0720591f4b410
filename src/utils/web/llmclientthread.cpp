#include "utils/web/llmclientthread.h"

#include "config/devlog.h"
#include "utils/secretmask.h"
#include "utils/web/llmanswer.h"
#include "utils/web/translationcheck.h"
#include "utils/settings/webapisettings.h"

#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cmath>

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

// Streamed rows are kept back until the first few of a request are judged a translation, so the
// rows still show as they come; the whole answer is judged once it is in.
constexpr qsizetype kJudgedStreamRows = translationcheck::kJudgedRows;

QString service_host()
{
    return QUrl(webapi_settings::chatApiBase().trimmed()).host();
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
    req.stallTimeout = seconds_of(std::max(m_waits.idle_ms, m_waits.answer_ms)) + 2;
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
    // A plain answer is of no use until it is whole: the wait is told until then.
    if (!answering || plain) {
        const int seconds = int(w.started.elapsed() / 1000);
        if (seconds > w.shown) {
            w.shown = seconds;
            emit waiting_notice(llmfailure::waiting_text(seconds));
        }
    }
    if (answering) {
        if (content.elapsed() > m_waits.idle_ms) {
            w.silent = true;
            return false;
        }
        return true;
    }
    // Both modes wait alike for the first content: a large batch takes its minutes to begin.
    if (w.started.elapsed() > m_waits.answer_ms) {
        w.slow = true;
        return false;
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
    // The transport's own words are for the developer; the user is told the cause.
    if (!res.error.isEmpty())
        dev_log(QStringLiteral("⚠️ 请求传输失败: ") + _outside(res.error));
    if (res.failure == HttpFailure::Timeout) {
        Watch backup = w;
        (w.started.elapsed() >= m_waits.total_ms ? backup.overtime : backup.silent) = true;
        return _limit_failure(backup);
    }
    if (res.failure == HttpFailure::Certificate)
        return failure(llmfailure::Cause::Certificate);
    if (res.failure == HttpFailure::TooLarge)
        return failure(llmfailure::Cause::Unreadable, QStringLiteral("回答超过 %1 MB").arg(kMaxAnswerBytes >> 20));
    // Once a status line came, the answer itself broke off.
    return failure(res.status > 0 && res.failure != HttpFailure::Connect ? llmfailure::Cause::Cut
                                                                          : llmfailure::Cause::Connection);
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

ojson::Value LLMClientThread::_request_rows(const ojson::Value &batch, const QList<ojson::Value> &pending,
                                            qsizetype chunk) const
{
    const QList<ojson::Value> all = llmanswer::batch_rows(batch);
    if (chunk >= all.size() && pending.size() == all.size())
        return batch;
    ojson::Value out = ojson::Value::array();
    for (qsizetype i = 0; i < std::min(chunk, pending.size()); ++i)
        out.append(pending.at(i));
    return out;
}

void LLMClientThread::_begin_try(const ojson::Value &request, bool streaming)
{
    m_try = Try();
    m_try.request = llmanswer::batch_rows(request);
    m_try.streaming = streaming;
    m_try.before = m_answer;
    // Proofreading returns only the rows it corrects: there is nothing to judge.
    m_try.judged = _answer_kind() == llmanswer::BatchAnswer::Kind::Correction;
}

void LLMClientThread::_offer(const ojson::Value &row, int position)
{
    if (m_try.untranslated)
        return;
    const ojson::Value number = llmanswer::row_number(row.isObject() ? row.value(QStringLiteral("row")) : ojson::Value());
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_try.request.size() && at < 0; ++i) {
        if (llmanswer::json_equal(m_try.request.at(i).value(QStringLiteral("row")), number))
            at = i;
    }
    if (at >= 0)
        m_try.covered = std::max(m_try.covered, at + 1);
    QString refusal;
    const auto taken = m_answer.take(row, position, &refusal);
    if (taken == llmanswer::BatchAnswer::Take::Refused) {
        dev_log(QStringLiteral("返回的行未通过校验，已拒绝: ") + refusal + u' '
                + mask_secret(QString::fromUtf8(ojson::dumps(row, false)), api_key));
        if (m_try.refusal.isEmpty())
            m_try.refusal = _outside(refusal);
        if (at >= 0)
            m_try.refused.append(at);
        return;
    }
    if (taken != llmanswer::BatchAnswer::Take::Taken)
        return;
    const ojson::Value kept = m_answer.taken().last();
    m_try.fresh.append(kept);
    if (!m_try.streaming)
        return;
    if (m_try.judged) {
        emit row_item(kept.toVariant().toMap());
        return;
    }
    m_try.held.append(kept);
    if (m_try.held.size() >= std::min(kJudgedStreamRows, m_try.request.size()))
        _conclude(-1, false);
}

bool LLMClientThread::_judge(const QList<ojson::Value> &rows)
{
    const translationcheck::Verdict verdict = translationcheck::judge(rows, target_language, target_title);
    if (verdict.ok)
        return true;
    // The whole answer is asked for again: its rows are the ones named.
    QList<int> asked;
    for (const ojson::Value &r : std::as_const(m_try.request))
        asked << int(llmanswer::row_number(r.value(QStringLiteral("row"))).toInt());
    Failure why = failure(llmfailure::Cause::Untranslated, llmfailure::rows_text(asked) + verdict.why);
    m_try.untranslated = why;
    m_answer = m_try.before;
    m_try.fresh.clear();
    m_try.held.clear();
    return false;
}

void LLMClientThread::_conclude(int index, bool answered)
{
    if (m_try.untranslated)
        return;
    if (m_try.streaming) {
        if (!m_try.judged && !m_try.held.isEmpty()) {
            m_try.judged = true;
            m_try.early = m_try.held.size();
            if (!_judge(m_try.held))
                return;
            for (const ojson::Value &row : std::as_const(m_try.held))
                emit row_item(row.toVariant().toMap());
            m_try.held.clear();
        }
        // The rows shown early stand until the repeat of a refused answer replaces them.
        if (index >= 0 && m_try.early > 0 && m_try.fresh.size() > m_try.early)
            _judge(m_try.fresh);
        return;
    }
    if (!m_try.judged) {
        m_try.judged = true;
        if (!_judge(m_try.fresh))
            return;
    }
    // An answer without rows is handed over too: a proofreading batch may need no correction.
    if (answered) {
        QVariantList rows;
        for (const ojson::Value &row : std::as_const(m_try.fresh))
            rows.append(row.toVariant());
        emit row_batch(index, rows);
        m_try.fresh.clear();
        dev_log(QStringLiteral("✅ 第 %1 批次 收到 %2 行").arg(index).arg(rows.size()));
    }
}

void LLMClientThread::_run(bool stream)
{
    _is_running = true;
    m_client.resetAbort();
    m_waits = llmWaits();
    if (stream)
        streamcontent.clear();
    const bool translation = _answer_kind() == llmanswer::BatchAnswer::Kind::Translation;
    const auto task = translation ? llmfailure::Task::Translation : llmfailure::Task::Proofreading;
    const QString host = service_host();
    const QList<ojson::Value> batches = _batches();
    for (int index = 0; index < batches.size(); ++index) {
        m_batch = batches[index];
        m_answer = llmanswer::BatchAnswer(m_batch, _answer_kind());
        QList<ojson::Value> pending = llmanswer::batch_rows(m_batch);
        qsizetype chunk = pending.size();
        int attempts = 0;      // since the batch last got rows
        int faults = 0;        // of them, those that failed other than by a busy spell
        int untranslated = 0;  // answers that were no translation
        // Seconds spent since the batch last got rows: its attempts (wall time) and the waits
        // between them (in llmWaits' seconds, which tests shorten). The batch's budget covers both.
        double spent = 0;
        while (!pending.isEmpty()) {
            if (!_is_running) {
                emit finished_stop();
                return;
            }
            const ojson::Value request = _request_rows(m_batch, pending, chunk);
            QElapsedTimer took_timer;
            took_timer.start();
            Failure why;
            Attempt outcome = stream ? _stream_attempt(index, request, &why) : _plain_attempt(index, request, &why);
            const double took = m_waits.attempt_seconds.value_or(double(took_timer.elapsed()) / 1000.0);
            spent += took;
            if (outcome == Attempt::Stopped || !_is_running) {
                emit finished_stop();
                return;
            }
            _conclude(index, outcome == Attempt::Answered);
            if (m_try.untranslated) {
                why = *m_try.untranslated;
                outcome = Attempt::Failed;
            }
            ++attempts;
            // What is left of the batch.
            const qsizetype before = pending.size();
            if (translation) {
                pending.removeIf([this](const ojson::Value &r) { return m_answer.has(r); });
            } else if (outcome == Attempt::Answered) {
                const qsizetype through = m_try.cut ? m_try.covered : m_try.request.size();
                QList<ojson::Value> rest;
                for (qsizetype i = 0; i < m_try.request.size(); ++i) {
                    if (!m_answer.has(m_try.request.at(i)) && (i >= through || m_try.refused.contains(i)))
                        rest.append(m_try.request.at(i));
                }
                pending = rest + pending.mid(m_try.request.size());
            }
            const qsizetype got = before - pending.size();
            if (got > 0) {
                spent = 0;
                attempts = 0;
                faults = 0;
            }
            if (pending.isEmpty())
                break;
            if (outcome == Attempt::Answered && m_try.cut) {
                if (got == 0 && m_try.request.size() == 1) {
                    why = failure(llmfailure::Cause::OutputLimit);
                    why.service = host;
                    _is_running = false;
                    // Smaller requests are no failed attempts: the batch failed once, here.
                    emit error_occurred(llmfailure::run_failure_text(index + 1, 1, why, task));
                    return;
                }
                // What the cut answer held fits the limit; nothing of it: half as many rows.
                chunk = got > 0 ? std::max<qsizetype>(1, translation ? got : m_try.covered)
                                : std::max<qsizetype>(1, m_try.request.size() / 2);
                dev_log(QStringLiteral("⚠️ 第 %1 批次 回答达到输出上限，剩余 %2 行按每次 %3 行重新请求")
                            .arg(index)
                            .arg(pending.size())
                            .arg(chunk));
                continue;
            }
            // Rows came: the rest is asked for at once, unless another attempt cannot help.
            if (got > 0 && (outcome == Attempt::Answered || llmfailure::worth_repeating(why)))
                continue;
            if (outcome == Attempt::Answered) {
                const QString missing = llmfailure::rows_text(
                    [&] {
                        QList<int> rows;
                        for (const ojson::Value &r : std::as_const(m_try.request))
                            rows << int(llmanswer::row_number(r.value(QStringLiteral("row"))).toInt());
                        return rows;
                    }());
                why = failure(stream && translation ? llmfailure::Cause::Short : llmfailure::Cause::Check,
                              m_try.refusal.isEmpty() ? QStringLiteral("没有收到") + missing + QStringLiteral("的结果")
                                                      : m_try.refusal);
            }
            why.detail = mask_secret(why.detail, api_key);
            why.service = host;
            const QString logged = llmfailure::cause_text(why) + u' ' + why.detail;
            if (why.cause == llmfailure::Cause::Check || why.cause == llmfailure::Cause::Short)
                dev_log(QStringLiteral("❌ 第 %1 批次 数据校验失败 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            else
                dev_log(QStringLiteral("⚠️ 第 %1 批次 请求报错 (第 %2 次尝试): %3").arg(index).arg(attempts).arg(logged));
            const bool busy = llmfailure::is_busy(why);
            if (!busy)
                ++faults;
            if (why.cause == llmfailure::Cause::Untranslated)
                ++untranslated;
            // Another attempt is made only when its wait and an attempt as long as this one fit
            // in what is left of the budget.
            const double left = m_waits.wait_budget - spent;
            const int spare = int(std::lround(left - took));  // seconds to wait at most
            bool giveUp = !llmfailure::worth_repeating(why) || (!busy && faults >= m_waits.attempts) || untranslated > 1
                          || spare < 1;
            if (!giveUp && why.retry_after && *why.retry_after > spare) {
                why.budget = int(std::max(1L, std::lround(left)));
                giveUp = true;
            }
            if (giveUp) {
                _is_running = false;
                why.waited = int(std::lround(spent));
                // The user counts batches from 1.
                emit error_occurred(llmfailure::run_failure_text(index + 1, attempts, why, task));
                return;
            }
            const int backoff = m_waits.first_wait << std::clamp(attempts - 1, 0, 16);
            const int wait = std::min(std::max(backoff, why.retry_after.value_or(0)), spare);
            emit retry_notice(llmfailure::retry_notice(why, wait, attempts));
            spent += wait;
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

LLMClientThread::Attempt LLMClientThread::_read_whole(const QByteArray &body, Failure *why)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(body));
    if (utf8.hasError()) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("回答不是 UTF-8 编码的文本"));
        return Attempt::Failed;
    }
    const auto answer = ojson::loads(body);
    if (answer && llmfailure::is_error_object(*answer)) {
        *why = llmfailure::of_error_object(body, api_key);
        return Attempt::Failed;
    }
    const ojson::Value choices = answer && answer->isObject() ? answer->value(QStringLiteral("choices")) : ojson::Value();
    if (!answer || !choices.isArray() || choices.size() == 0 || !choices.at(0).value(QStringLiteral("message")).isObject()
        || !choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).isString()) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容缺少 choices[0].message.content"));
        return Attempt::Failed;
    }
    m_try.cut = choices.at(0).value(QStringLiteral("finish_reason")).toString() == QLatin1String("length");
    const QString text = choices.at(0).value(QStringLiteral("message")).value(QStringLiteral("content")).toString();
    QString parseError;
    const auto rows = llmanswer::answer_rows(text, &parseError);
    if (!rows) {
        // Cut before its first row: nothing came, which the smaller request mends.
        if (m_try.cut)
            return Attempt::Answered;
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容不是 JSON: ") + parseError);
        return Attempt::Failed;
    }
    if (check_value != QLatin1String("translation") && check_value != QLatin1String("correct")) {
        *why = failure(llmfailure::Cause::Check, QStringLiteral("未知的数据校对类型"));
        return Attempt::Failed;
    }
    if (!rows->isArray()) {
        *why = failure(llmfailure::Cause::Check, QStringLiteral("返回结果类型错误: 期望 list，实际为 ") + llmanswer::type_name(*rows));
        return Attempt::Failed;
    }
    // A whole answer's rows are handed over together, once judged.
    m_try.streaming = false;
    for (int i = 0; i < rows->size(); ++i)
        _offer(rows->at(i), i);
    return Attempt::Answered;
}

LLMClientThread::Attempt LLMClientThread::_plain_attempt(int index, const ojson::Value &batch, Failure *why)
{
    _begin_try(batch, false);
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
    return _read_whole(body, why);
}

llmanswer::BatchAnswer::Kind LLMClientThread::_answer_kind() const
{
    return check_value == QLatin1String("correct") ? llmanswer::BatchAnswer::Kind::Correction
                                                   : llmanswer::BatchAnswer::Kind::Translation;
}

void LLMClientThread::_add_content(const QString &text)
{
    // A repeated attempt asks for the rows still missing: a row already handed over stays as it was.
    for (const ojson::Value &row : streamcontent.add(text))
        _offer(row, m_try.seen++);
}

bool LLMClientThread::_stream_line(const QByteArray &raw, bool *done, bool *events, Failure *why)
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
    *events = true;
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
    if (llmfailure::is_error_object(*chunk)) {
        *why = llmfailure::of_error_object(payload.toUtf8(), api_key);
        return false;
    }
    const ojson::Value choices = chunk->isObject() ? chunk->value(QStringLiteral("choices")) : ojson::Value();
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
    // The choice's end is the answer's end, whether or not "[DONE]" follows.
    const QString finish = first.value(QStringLiteral("finish_reason")).toString();
    if (!finish.isEmpty()) {
        m_try.cut = finish == QLatin1String("length");
        *done = true;
    }
    return true;
}

LLMClientThread::Attempt LLMClientThread::_stream_attempt(int index, const ojson::Value &batch, Failure *why)
{
    _begin_try(batch, true);
    HttpRequest req = _request(index, batch, true);
    if (!isTrustedServiceUrl(req.url)) {
        *why = failure(llmfailure::Cause::Insecure, req.url);
        return Attempt::Failed;
    }
    // Text left by an attempt that broke off would misalign the next answer's objects.
    streamcontent.clear();
    bool stopped = false;
    bool done = false;
    bool events = false;  // an event came: the answer is an event stream
    bool badLine = false;
    int status = 0;
    QByteArray errorBody;
    QByteArray whole;  // the body while no event came: a proxy may answer as in plain mode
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
            if (!_stream_line(line, &done, &events, why)) {
                badLine = true;
                ok = false;
                break;
            }
            // An answer judged no translation is not read on.
            if (m_try.untranslated) {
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
        if (!events)
            whole += piece;
        pending += piece;
        // After the answer's end nothing more is read: a service that holds the body open would
        // otherwise keep the batch waiting until the read time-out.
        const bool goOn = processLines(false) && !done;
        if (events)
            whole.clear();
        return goOn;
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
    if (m_try.untranslated)
        return Attempt::Failed;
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
    // No event at all: the body is read as a plain answer is, error objects included.
    if (!events && !whole.trimmed().isEmpty())
        return _read_whole(whole, why);
    if (!done && !events) {
        *why = failure(llmfailure::Cause::Cut);
        return Attempt::Failed;
    }
    // A stream that ended without its end mark broke off, if it left rows out.
    const bool rowsLeft = std::any_of(m_try.request.begin(), m_try.request.end(),
                                      [this](const ojson::Value &r) { return !m_answer.has(r); });
    if (!done && _answer_kind() == llmanswer::BatchAnswer::Kind::Translation && rowsLeft) {
        *why = failure(llmfailure::Cause::Cut);
        return Attempt::Failed;
    }
    return Attempt::Answered;
}
