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

// Rows given up, by why: "第 5、9 条（共 2 条）译文与原文相同；第 7 条（共 1 条）译文不是目标语言".
QString rows_by_why(const QMap<QString, QList<int>> &rows)
{
    QStringList told;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        told << llmfailure::rows_text(it.value()) + it.key();
    return told.join(QStringLiteral("；"));
}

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
    // The address as users paste it: the whole endpoint, or its version twice.
    QString base = webapi_settings::chatApiBase().trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.endsWith(kPath, Qt::CaseInsensitive))
        base.chop(kPath.size());
    while (base.endsWith(u'/'))
        base.chop(1);
    while (base.contains(QLatin1String("/v1/v1"), Qt::CaseInsensitive))
        base.replace(QLatin1String("/v1/v1"), QLatin1String("/v1"), Qt::CaseInsensitive);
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
    // A reasoning model thinks aloud before it answers: alive while its reasoning comes.
    if (answering || (!plain && m_reasoning)) {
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

LLMClientThread::Failure LLMClientThread::_refusal_failure(const QString &words) const
{
    Failure f = failure(llmfailure::Cause::Declined, _outside(words));
    f.from_server = !f.detail.isEmpty();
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
        // The exception's own words are for the developer.
        dev_log(QStringLiteral("❌ 请求线程异常: ") + QString::fromUtf8(e.what()));
        emit error_occurred(QStringLiteral("处理字幕时出现内部错误，请重试。"));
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
    m_answer.settle();
}

void LLMClientThread::_offer(const ojson::Value &row, int position)
{
    QString refusal;
    ojson::Value number = llmanswer::row_number(row.isObject() ? row.value(QStringLiteral("row")) : ojson::Value());
    const auto taken = m_answer.take(row, position, &refusal, &number);
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_try.request.size() && at < 0; ++i) {
        if (llmanswer::json_equal(m_try.request.at(i).value(QStringLiteral("row")), number))
            at = i;
    }
    if (at >= 0)
        m_try.covered = std::max(m_try.covered, at + 1);
    if (taken == llmanswer::BatchAnswer::Take::Refused) {
        dev_log(QStringLiteral("返回的行未通过校验，已拒绝: ") + refusal + u' '
                + mask_secret(QString::fromUtf8(ojson::dumps(row, false)), api_key));
        if (m_try.refusal.isEmpty())
            m_try.refusal = _outside(refusal);
        if (at >= 0)
            m_try.refused.append(at);
        return;
    }
    if (taken == llmanswer::BatchAnswer::Take::Untranslated) {
        m_try.untranslated.insert(int(number.toInt()), refusal);
        return;
    }
    if (taken == llmanswer::BatchAnswer::Take::Repeated)
        return;
    ojson::Value kept;
    for (const ojson::Value &r : m_answer.taken()) {
        if (llmanswer::json_equal(r.value(QStringLiteral("row")), number))
            kept = r;
    }
    m_try.untranslated.remove(int(number.toInt()));
    if (taken == llmanswer::BatchAnswer::Take::Replaced)
        m_try.fresh.removeIf([&](const ojson::Value &r) { return llmanswer::json_equal(r.value(QStringLiteral("row")), number); });
    m_try.fresh.append(kept);
    if (m_try.streaming)
        emit row_item(kept.toVariant().toMap());
}

void LLMClientThread::_conclude(int index)
{
    if (m_try.streaming)
        return;
    // An answer without rows is handed over too: a proofreading batch may need no correction.
    QVariantList rows;
    for (const ojson::Value &row : std::as_const(m_try.fresh))
        rows.append(row.toVariant());
    emit row_batch(index, rows);
    dev_log(QStringLiteral("✅ 第 %1 批次 收到 %2 行").arg(index).arg(rows.size()));
}

QString LLMClientThread::_left_text() const
{
    if (m_left.isEmpty())
        return {};
    return rows_by_why(m_left) + QStringLiteral("，重新请求后仍是如此，这些字幕没有翻译。");
}

void LLMClientThread::_fail(const QString &text)
{
    _is_running = false;
    // Rows earlier batches gave up are said too: nothing else names them.
    emit error_occurred(m_left.isEmpty() ? text : text + u'\n' + _left_text());
}

bool LLMClientThread::_give_up_untranslated(QList<ojson::Value> &pending)
{
    // Each row is asked once more, with the others of its kind; then it is said by its number.
    constexpr int kAnswersPerRow = 2;
    QMap<QString, QList<int>> given;
    for (auto it = m_try.untranslated.cbegin(); it != m_try.untranslated.cend(); ++it) {
        if (++m_untranslated_times[it.key()] >= kAnswersPerRow)
            given[it.value()].append(it.key());
    }
    if (given.isEmpty())
        return false;
    int count = 0;
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        m_batch_left[it.key()] += it.value();
        count += int(it.value().size());
        for (const int row : it.value())
            pending.removeIf([row](const ojson::Value &r) { return r.value(QStringLiteral("row")).toInt() == row; });
    }
    dev_log(QStringLiteral("⚠️ %1 行重新请求后仍没有译文，已放弃").arg(count));
    return m_answer.taken().isEmpty() && pending.isEmpty();
}

void LLMClientThread::_run(bool stream)
{
    _is_running = true;
    m_client.resetAbort();
    m_waits = llmWaits();
    m_left.clear();
    if (stream)
        streamcontent.clear();
    const bool translation = _answer_kind() == llmanswer::BatchAnswer::Kind::Translation;
    const auto task = translation ? llmfailure::Task::Translation : llmfailure::Task::Proofreading;
    const QString host = service_host();
    const QList<ojson::Value> batches = _batches();
    for (int index = 0; index < batches.size(); ++index) {
        m_batch = batches[index];
        llmanswer::BatchAnswer::Judge judge;
        if (translation) {
            judge = [this](const ojson::Value &row) {
                return translationcheck::row_fault(row.value(QStringLiteral("text")).toString(),
                                                   row.value(QStringLiteral("translation")).toString(), target_language,
                                                   target_title);
            };
        }
        m_answer = llmanswer::BatchAnswer(m_batch, _answer_kind(), judge);
        m_untranslated_times.clear();
        m_batch_left.clear();
        QList<ojson::Value> pending = llmanswer::batch_rows(m_batch);
        qsizetype chunk = pending.size();
        int attempts = 0;      // since the batch last got rows
        int faults = 0;        // of them, those that failed other than by a busy spell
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
            if (outcome == Attempt::Answered)
                _conclude(index);
            ++attempts;
            // What is left of the batch.
            const qsizetype before = pending.size();
            const bool judged = !m_try.untranslated.isEmpty();
            if (translation) {
                pending.removeIf([this](const ojson::Value &r) { return m_answer.has(r); });
                if (_give_up_untranslated(pending)) {
                    why = failure(llmfailure::Cause::Untranslated, rows_by_why(m_batch_left));
                    _fail(llmfailure::run_failure_text(index + 1, attempts, why, task));
                    return;
                }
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
                    // Smaller requests are no failed attempts: the batch failed once, here.
                    _fail(llmfailure::run_failure_text(index + 1, 1, why, task));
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
            // Rows came, or rows came untranslated: the rest is asked for at once, unless another
            // attempt cannot help.
            if ((got > 0 || judged) && (outcome == Attempt::Answered || llmfailure::worth_repeating(why)))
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
            // A batch too large for the service goes on in halves, however the budget stands.
            if (outcome == Attempt::Failed && m_try.request.size() > 1
                && llmfailure::calls_for_smaller_requests(why, took, m_waits.wait_budget)) {
                chunk = std::max<qsizetype>(1, m_try.request.size() / 2);
                spent = 0;
                attempts = 0;
                faults = 0;
                emit retry_notice(llmfailure::split_notice(why, int(pending.size()), int(chunk)));
                continue;
            }
            const bool busy = llmfailure::is_busy(why);
            if (!busy)
                ++faults;
            // Another attempt is made only when its wait and an attempt as long as this one fit
            // in what is left of the budget.
            const double left = m_waits.wait_budget - spent;
            const int spare = int(std::lround(left - took));  // seconds to wait at most
            bool giveUp = !llmfailure::worth_repeating(why) || (!busy && faults >= m_waits.attempts) || spare < 1;
            if (!giveUp && why.retry_after && *why.retry_after > spare) {
                why.budget = int(std::max(1L, std::lround(left)));
                giveUp = true;
            }
            if (giveUp) {
                why.waited = int(std::lround(spent));
                // The user counts batches from 1.
                _fail(llmfailure::run_failure_text(index + 1, attempts, why, task));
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
        for (auto it = m_batch_left.cbegin(); it != m_batch_left.cend(); ++it)
            m_left[it.key()] += it.value();
    }
    if (!m_left.isEmpty())
        emit rows_untranslated(_left_text());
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
    const ojson::Value message = choices.isArray() && choices.size() > 0 ? choices.at(0).value(QStringLiteral("message"))
                                                                        : ojson::Value();
    const std::optional<llmanswer::MessageText> said =
        message.isObject() ? llmanswer::message_text(message) : std::optional<llmanswer::MessageText>();
    if (!said || (said->text.isEmpty() && said->refusal.isEmpty() && !message.value(QStringLiteral("content")).isString())) {
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容缺少 choices[0].message.content"));
        return Attempt::Failed;
    }
    if (said->text.trimmed().isEmpty() && !said->refusal.isEmpty()) {
        *why = _refusal_failure(said->refusal);
        return Attempt::Failed;
    }
    m_try.cut = choices.at(0).value(QStringLiteral("finish_reason")).toString() == QLatin1String("length");
    const QString text = said->text;
    QString parseError;
    const auto rows = llmanswer::answer_rows(text, &parseError);
    if (!rows) {
        // Cut before its first row: nothing came, which the smaller request mends.
        if (m_try.cut)
            return Attempt::Answered;
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("返回内容不是 JSON"));
        dev_log(QStringLiteral("返回内容不是 JSON: ") + parseError);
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
        // The chunk itself is for the developer; the user is told what is wrong with it.
        dev_log(QStringLiteral("流式数据格式异常: ") + _outside(payload));
        *why = failure(llmfailure::Cause::Unreadable, QStringLiteral("流式数据格式异常"));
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
    const std::optional<llmanswer::MessageText> said =
        delta.isObject() ? llmanswer::message_text(delta) : std::optional<llmanswer::MessageText>(llmanswer::MessageText());
    if (!said)
        return malformed();
    const ojson::Value reasoning = delta.isObject() ? delta.value(QStringLiteral("reasoning_content")) : ojson::Value();
    // Only text shows the service at work: an event with an empty delta keeps nothing alive.
    // Reasoning keeps the answer alive, but the answer is still awaited.
    if (!said->text.isEmpty() || !said->refusal.isEmpty() || (reasoning.isString() && !reasoning.toString().isEmpty()))
        m_content.restart();
    if (!said->text.isEmpty() || !said->refusal.isEmpty())
        m_answering = true;
    else if (reasoning.isString() && !reasoning.toString().isEmpty())
        m_reasoning = true;
    m_try.refusal_words += said->refusal;
    if (!said->text.isEmpty())
        _add_content(said->text);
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
    m_reasoning = false;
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
    // No event at all: the body is read as a plain answer is, error objects included.
    if (!events && !whole.trimmed().isEmpty())
        return _read_whole(whole, why);
    if (m_try.fresh.isEmpty() && !m_try.refusal_words.trimmed().isEmpty()) {
        *why = _refusal_failure(m_try.refusal_words);
        return Attempt::Failed;
    }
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
