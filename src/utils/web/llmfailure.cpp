/*
 * Turns what a chat-completions service sends in place of an answer into a Failure, then derives
 * the retry decisions and the user's texts from it. An HTTP error status and an error object
 * inside an answer both go through classify(), which weighs the body's words against the status
 * and fills in cause, status and detail. Causes that no body can show, such as Silent or Overtime,
 * have to be set by the caller, with idle_seconds for the texts that quote a limit. The functions
 * share no state: each later step reads only the Failure and the numbers it is given, so the steps
 * can be called in any order.
 */
#include "utils/web/llmfailure.h"

#include "json/orderedjson.h"
#include "utils/secretmask.h"

#include <QStringList>

#include <algorithm>

namespace llmfailure {

namespace {
// Counted in QChars, before the ellipsis is added: a shortened text is 301 long.
constexpr qsizetype kMaxShown = 300;

// The error object of a body: {"error": {...}} or {"error": "text"}; the body itself otherwise.
ojson::Value error_of(const ojson::Value &body)
{
    // An `error` that is null counts as absent, so the body's own `code` and `message` are read. A
    // body that is no object comes back as it is.
    const ojson::Value error = body.isObject() ? body.value(QStringLiteral("error")) : ojson::Value();
    return error.isNull() ? body : error;
}

// Services send `code` as a string or as a number; both become text here, so 429 and "429" compare
// alike. Any other type gives an empty text, which matches no word.
QString text_of(const ojson::Value &v)
{
    if (v.isString())
        return v.toString();
    if (v.isNumber())
        return QString::number(v.toDouble(), 'f', 0);
    return {};
}

// A case-sensitive substring test: the words listed are lower case, so callers lower the text
// first. "rate_limit" thus also matches "rate_limit_exceeded".
bool names(const QString &words, std::initializer_list<const char *> any)
{
    return std::any_of(any.begin(), any.end(), [&](const char *w) { return words.contains(QLatin1String(w)); });
}

// The cause an error names by its status, code, type or message; `status` is the HTTP status
// (0 or 200 when the error came in an answer).
Failure classify(int status, const QByteArray &body, const QString &secret)
{
    Failure f;
    f.detail = server_message(body, secret);
    f.from_server = !f.detail.isEmpty();
    const auto value = ojson::loads(body);
    const ojson::Value error = value ? error_of(*value) : ojson::Value();
    QString code;
    QString message;
    if (error.isObject()) {
        // Code and type are joined by a space, so a word in either is found but none can form
        // across the two.
        code = (text_of(error.value(QStringLiteral("code"))) + u' ' + text_of(error.value(QStringLiteral("type")))).toLower();
        message = text_of(error.value(QStringLiteral("message"))).toLower();
        if (message.isEmpty())
            message = text_of(error.value(QStringLiteral("msg"))).toLower();
        // Only a status that reports no error itself gives way to one in the body. `status` is
        // taken when it is a number, otherwise `code` when it lies in 400-599: with status 0,
        // {"error": {"code": 429}} is read as 429 and ends as Busy.
        if (status < 400) {
            bool ok = false;
            const int named = text_of(error.value(QStringLiteral("status"))).toInt(&ok);
            const int numericCode = text_of(error.value(QStringLiteral("code"))).toInt();
            status = ok ? named : (numericCode >= 400 && numericCode < 600 ? numericCode : status);
        }
    } else if (error.isString()) {
        // A bare text has no code, so only the context-length words can be found in it; otherwise
        // the status decides.
        message = error.toString().toLower();
    }
    f.status = status >= 400 ? status : 0;
    // The order matters, since the first match wins. Context length comes first because it would
    // otherwise pass as a plain 400. A 429 whose code is "insufficient_quota" becomes NoBalance,
    // not Busy, and so is not repeated. 503, 504 and 524 are tested before the general 5xx branch,
    // which would take them as ServerError.
    if (names(code, {"context_length"}) || names(message, {"context length", "context_length", "maximum context"}))
        f.cause = Cause::ContextTooLong;
    else if (names(code, {"invalid_api_key", "authentication", "unauthorized", "invalid_key"}) || status == 401)
        f.cause = Cause::KeyRefused;
    else if (names(code, {"insufficient_quota", "insufficient_balance", "billing", "quota_exceeded"}) || status == 402)
        f.cause = Cause::NoBalance;
    else if (names(code, {"rate_limit", "too_many_requests", "overloaded", "server_busy"}) || status == 429 || status == 503)
        f.cause = Cause::Busy;
    else if (status == 408 || status == 504 || status == 524)
        f.cause = Cause::TimedOut;
    else if (status == 413)
        f.cause = Cause::TooLarge;
    else if (status >= 500 || names(code, {"server_error", "internal_error"}))
        f.cause = Cause::ServerError;
    else if (status >= 400)
        f.cause = Cause::Refused;
    else
        f.cause = Cause::ServiceError;
    return f;
}

QString service_name(const Failure &f)
{
    return f.service.isEmpty() ? QStringLiteral("服务") : f.service;
}

// The leading space belongs to the part, so a sentence without a status closes up with no gap.
QString http_part(const Failure &f)
{
    return f.status > 0 ? QStringLiteral(" (HTTP %1)").arg(f.status) : QString();
}
}  // namespace

QString plain_text(const QString &outside)
{
    QString out;
    out.reserve(std::min(outside.size(), kMaxShown + 1));
    for (const QChar ch : outside) {
        // Stops one character past the limit: that is enough to see that the text is too long, and
        // a huge body is not copied whole.
        if (out.size() > kMaxShown)
            break;
        // Format characters include invisible ones and those that change the text direction, which
        // could garble the line shown. They become spaces, which simplified() then merges, as it
        // does line breaks.
        out += (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) ? QChar(u' ') : ch;
    }
    out = out.simplified();
    if (out.size() > kMaxShown)
        out = out.left(kMaxShown) + QStringLiteral("…");
    return out;
}

QString server_message(const QByteArray &body, const QString &secret)
{
    const auto value = ojson::loads(body);
    if (!value || !value->isObject())
        return {};
    // An error object settles the matter even without a text message: the result is then empty,
    // and the outer `message` and `msg` are not tried. They count only when `error` is neither an
    // object nor a text.
    const ojson::Value error = value->value(QStringLiteral("error"));
    ojson::Value message;
    if (error.isObject())
        message = error.value(QStringLiteral("message"));
    else if (error.isString())
        message = error;
    else if (value->value(QStringLiteral("message")).isString())
        message = value->value(QStringLiteral("message"));
    else
        message = value->value(QStringLiteral("msg"));
    // Hidden before the cut, which could otherwise leave the key's first characters whole.
    return message.isString() ? plain_text(mask_secret(message.toString(), secret)) : QString();
}

std::optional<int> retry_after_seconds(const QByteArray &value, const QDateTime &now)
{
    const QByteArray v = value.trimmed();
    bool ok = false;
    const qint64 seconds = v.toLongLong(&ok);
    // A negative number counts as no request to wait. The cap of 1 << 30 keeps a huge number
    // within int. Digits too many for 64 bits fail the conversion, go on to the date reader and
    // end as no value.
    if (ok)
        return seconds < 0 ? std::nullopt : std::optional<int>(int(std::min<qint64>(seconds, 1 << 30)));
    // An HTTP date names its zone "GMT", which the RFC 2822 reader wants as an offset.
    QString date = QString::fromLatin1(v);
    // chopped(3) removes "GMT" but keeps the space before it: "07:28:00 GMT" becomes "07:28:00
    // +0000".
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(3) + QStringLiteral("+0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    // A moment already past gives 0, meaning try now, which differs from no value, meaning the
    // service named no time.
    return int(std::clamp<qint64>(now.secsTo(at), 0, 1 << 30));
}

Failure of_status(int status, const QByteArray &body, const std::optional<QByteArray> &retryAfter, const QDateTime &now,
                  const QString &secret)
{
    Failure f = classify(status, body, secret);
    // classify() reports 0 for a status under 400, and may take one from the body; the real HTTP
    // status is put back here.
    f.status = status;
    // For other causes the header is dropped, even when the service sent it with a 500 or 504.
    if (retryAfter && f.cause == Cause::Busy)
        f.retry_after = retry_after_seconds(*retryAfter, now);
    return f;
}

Failure of_error_object(const QByteArray &json, const QString &secret)
{
    // Status 0 lets classify() look for one inside the object.
    return classify(0, json, secret);
}

bool is_error_object(const ojson::Value &value)
{
    if (!value.isObject())
        return false;
    // A null `error` beside an ordinary answer is no error, so the key's presence alone does not
    // decide.
    if (value.contains(QStringLiteral("error")))
        return !value.value(QStringLiteral("error")).isNull();
    return !value.contains(QStringLiteral("choices"))
           && (value.contains(QStringLiteral("code")) || value.contains(QStringLiteral("msg"))
               || value.contains(QStringLiteral("message")));
}

// False rules out only the same request again: TooLarge and Overtime may still go on in smaller
// ones, which calls_for_smaller_requests() tells. A Cause not listed here is repeated.
bool worth_repeating(const Failure &f)
{
    switch (f.cause) {
    case Cause::KeyRefused:
    case Cause::NoBalance:
    case Cause::Refused:
    case Cause::ContextTooLong:
    case Cause::Insecure:
    case Cause::Redirect:
    case Cause::Certificate:
    // The same batch would be declined again, each time paid.
    case Cause::Declined:
    // Only smaller requests can help.
    case Cause::TooLarge:
    // The user has waited the limit already; another attempt would double it.
    case Cause::Silent:
    case Cause::Slow:
    case Cause::Overtime:
        return false;
    default:
        return true;
    }
}

// Each cause named here must also pass worth_repeating(), as these four do.
bool is_busy(const Failure &f)
{
    return f.cause == Cause::Busy || f.cause == Cause::ServerError || f.cause == Cause::Connection
           || f.cause == Cause::TimedOut;
}

bool calls_for_smaller_requests(const Failure &f, double took, int budget)
{
    switch (f.cause) {
    // An answer whose content kept coming past the total limit is more than the model writes in
    // that time. (One that never began says nothing of the batch's size.)
    case Cause::TooLarge:
    case Cause::Overtime:
        return true;
    // A gateway that gave up soon is busy; one that waited most of the budget waited for a
    // batch the model takes too long over.
    case Cause::TimedOut:
        // Half of the budget is the border: with a budget of 60, giving up after 31 seconds calls
        // for smaller requests, after 29 it does not. Doubling `took` avoids halving an odd budget
        // in integers.
        return took * 2 >= budget;
    default:
        return false;
    }
}

QString split_notice(const Failure &f, int pending, int rows)
{
    QString what;
    switch (f.cause) {
    case Cause::TooLarge: what = QStringLiteral("请求内容过大%1").arg(http_part(f)); break;
    case Cause::TimedOut: what = QStringLiteral("服务等待回答超时%1").arg(http_part(f)); break;
    // Stands for Overtime, the one other cause calls_for_smaller_requests() accepts. A cause added
    // there needs its own case here, or it is told as an unfinished answer.
    default: what = QStringLiteral("回答 %1 秒仍未完成").arg(f.idle_seconds); break;
    }
    return QStringLiteral("%1，本批剩余的 %2 条改为每次 %3 条继续请求").arg(what).arg(pending).arg(rows);
}

QString cause_text(const Failure &f)
{
    // Added only for the causes of is_busy(), where the batch may have spent its time waiting.
    const QString waited = f.waited > 0 ? QStringLiteral("本批已等待 %1 秒。").arg(f.waited) : QString();
    switch (f.cause) {
    case Cause::KeyRefused:
        // The two texts go in with one arg() call, so a percent sign in the service name is not
        // taken for a placeholder.
        return QStringLiteral("服务拒绝了 APIKey%1，请在设置页面检查 %2 的 APIKey。").arg(http_part(f), service_name(f));
    case Cause::NoBalance:
        return QStringLiteral("账户余额不足%1，请检查 %2 的账户是否还有额度。").arg(http_part(f), service_name(f));
    case Cause::Busy:
        // A budget above 0 marks a requested wait that does not fit: asked for 120 seconds with 45
        // left, the text names both numbers. Without it only the requested wait is told.
        if (f.retry_after && f.budget > 0)
            return QStringLiteral("服务繁忙%1，服务要求 %2 秒后再试，超过本批剩余的 %3 秒等待时间，请稍后再试。")
                .arg(http_part(f))
                .arg(*f.retry_after)
                .arg(f.budget);
        if (f.retry_after)
            return QStringLiteral("服务繁忙%1，服务要求 %2 秒后再试。").arg(http_part(f)).arg(*f.retry_after) + waited;
        return QStringLiteral("服务繁忙%1，请稍后再试。").arg(http_part(f)) + waited;
    case Cause::ServerError:
        return QStringLiteral("服务出错%1，请稍后再试。").arg(http_part(f)) + waited;
    case Cause::Refused:
        return QStringLiteral("服务拒绝了请求%1，请检查设置中的服务地址和模型。").arg(http_part(f));
    case Cause::ContextTooLong:
        return QStringLiteral("请求超出了模型的上下文长度%1，请减小分批数量后再试。").arg(http_part(f));
    case Cause::Connection:
        return QStringLiteral("无法连接到服务，请检查网络和服务地址。") + waited;
    case Cause::Cut:
        return QStringLiteral("回答中途断开，没有收到完整的结果，请稍后再试。");
    case Cause::Silent:
        return QStringLiteral("服务 %1 秒没有返回内容，请稍后再试。").arg(f.idle_seconds);
    case Cause::Slow:
        return QStringLiteral("服务 %1 秒内没有给出回答，请稍后再试，或减小分批数量。").arg(f.idle_seconds);
    case Cause::Overtime:
        return QStringLiteral("回答 %1 秒仍未完成，请减小分批数量后再试。").arg(f.idle_seconds);
    case Cause::Redirect:
        return QStringLiteral("服务地址返回了重定向%1，请在设置中检查服务地址。").arg(http_part(f));
    case Cause::Certificate:
        return QStringLiteral("服务的证书未通过验证，请检查服务地址和系统时间。");
    case Cause::ServiceError:
        return QStringLiteral("服务在回答中报告了错误，请稍后再试。");
    case Cause::Unreadable:
        return QStringLiteral("服务的回答无法读取。");
    case Cause::Check:
        return QStringLiteral("回答未通过校验。");
    case Cause::Short:
        return QStringLiteral("回答缺少部分字幕的译文。");
    case Cause::Insecure:
        return QStringLiteral("服务地址必须是 https。");
    case Cause::OutputLimit:
        return QStringLiteral("回答超出了服务的输出长度上限，一条字幕也没能完整返回。"
                              "请换用输出上限更大的模型，或把这条字幕拆短后再试。");
    case Cause::Untranslated:
        return QStringLiteral("回答没有把字幕译成目标语言，重新请求后仍是如此。请检查提示词、目标语言和模型后再试。");
    case Cause::Declined:
        return QStringLiteral("模型拒绝处理这一批字幕，请检查提示词和字幕内容后再试。");
    case Cause::TimedOut:
        return QStringLiteral("服务等待回答超时%1，请稍后再试，或减小分批数量。").arg(http_part(f)) + waited;
    case Cause::TooLarge:
        return QStringLiteral("请求内容过大%1，一条字幕也无法发送，请把这条字幕拆短后再试。").arg(http_part(f));
    }
    // Each Cause has its case above; a new one without a case would leave the user an empty
    // sentence.
    return {};
}

QString retry_notice(const Failure &f, int seconds, int retry)
{
    QString what;
    switch (f.cause) {
    case Cause::Busy: what = QStringLiteral("服务繁忙"); break;
    case Cause::ServerError: what = QStringLiteral("服务出错"); break;
    case Cause::Connection: what = QStringLiteral("连接失败"); break;
    case Cause::Cut: what = QStringLiteral("回答中断"); break;
    case Cause::ServiceError: what = QStringLiteral("服务报告错误"); break;
    case Cause::Untranslated: what = QStringLiteral("回答没有翻译"); break;
    case Cause::TimedOut: what = QStringLiteral("服务超时"); break;
    default: what = QStringLiteral("回答有误"); break;
    }
    return QStringLiteral("%1，%2 秒后重试（第 %3 次）").arg(what).arg(seconds).arg(retry);
}

QString waiting_text(int seconds)
{
    return QStringLiteral("等待服务返回结果… %1 秒").arg(seconds);
}

QString rows_text(QList<int> rows)
{
    // Runs are found by comparing neighbours, so the rows must be sorted and free of duplicates
    // first. The list is a copy, and the caller's order stays.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    constexpr int kShownRuns = 8;
    QStringList runs;
    qsizetype i = 0;
    while (i < rows.size() && runs.size() < kShownRuns) {
        qsizetype j = i;
        // Extends the run while the next row follows directly: rows 4, 8 and 100 to 199 give "5",
        // "9" and "101-200", with a total of 102.
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        runs << (j > i ? QStringLiteral("%1-%2").arg(rows[i] + 1).arg(rows[j] + 1) : QString::number(rows[i] + 1));
        i = j + 1;
    }
    QString text = QStringLiteral("第 ") + runs.join(QStringLiteral("、"));
    // Rows remain only when the limit on runs ended the loop. The total below still counts them.
    if (i < rows.size())
        text += QStringLiteral(" 等");
    return text + QStringLiteral(" 条（共 %1 条）").arg(rows.size());
}

QString run_failure_text(int batch, int attempts, const Failure &f, Task task)
{
    const QString doing = task == Task::Proofreading ? QStringLiteral("校对") : QStringLiteral("翻译");
    QString text = attempts > 1 ? QStringLiteral("第 %1 批%2连续失败 %3 次，停止处理。").arg(batch).arg(doing).arg(attempts)
                                : QStringLiteral("第 %1 批%2失败，停止处理。").arg(batch).arg(doing);
    text += u'\n' + cause_text(f);
    // Joined with + rather than arg(), so percent signs in the service's text stay as they are.
    if (!f.detail.isEmpty())
        text += (f.from_server ? QStringLiteral("\n服务返回：") : QStringLiteral("\n详情：")) + f.detail;
    return text;
}

}  // namespace llmfailure
