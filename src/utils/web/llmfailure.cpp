#include "utils/web/llmfailure.h"

#include "utils/orderedjson.h"

#include <algorithm>

namespace llmfailure {

namespace {
constexpr qsizetype kMaxShown = 300;
}  // namespace

QString plain_text(const QString &outside)
{
    QString out;
    out.reserve(std::min(outside.size(), kMaxShown + 1));
    for (const QChar ch : outside) {
        if (out.size() > kMaxShown)
            break;
        out += (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) ? QChar(u' ') : ch;
    }
    out = out.simplified();
    if (out.size() > kMaxShown)
        out = out.left(kMaxShown) + QStringLiteral("…");
    return out;
}

QString server_message(const QByteArray &body)
{
    const auto value = ojson::loads(body);
    if (!value || !value->isObject())
        return {};
    const ojson::Value error = value->value(QStringLiteral("error"));
    ojson::Value message;
    if (error.isObject())
        message = error.value(QStringLiteral("message"));
    else if (error.isString())
        message = error;
    else
        message = value->value(QStringLiteral("message"));
    return message.isString() ? plain_text(message.toString()) : QString();
}

std::optional<int> retry_after_seconds(const QByteArray &value, const QDateTime &now)
{
    const QByteArray v = value.trimmed();
    bool ok = false;
    const qint64 seconds = v.toLongLong(&ok);
    if (ok)
        return seconds < 0 ? std::nullopt : std::optional<int>(int(std::min<qint64>(seconds, 1 << 30)));
    // An HTTP date names its zone "GMT", which the RFC 2822 reader wants as an offset.
    QString date = QString::fromLatin1(v);
    if (date.endsWith(QLatin1String(" GMT")))
        date = date.chopped(3) + QStringLiteral("+0000");
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return int(std::clamp<qint64>(now.secsTo(at), 0, 1 << 30));
}

Failure of_status(int status, const QByteArray &body, const std::optional<QByteArray> &retryAfter, const QDateTime &now)
{
    Failure f;
    f.status = status;
    f.detail = server_message(body);
    f.from_server = !f.detail.isEmpty();
    if (status == 401)
        f.cause = Cause::KeyRefused;
    else if (status == 402)
        f.cause = Cause::NoBalance;
    else if (status == 429 || status == 503)
        f.cause = Cause::Busy;
    else if (status >= 500)
        f.cause = Cause::ServerError;
    else
        f.cause = Cause::Refused;
    if (retryAfter && f.cause == Cause::Busy)
        f.retry_after = retry_after_seconds(*retryAfter, now);
    return f;
}

bool worth_repeating(const Failure &f)
{
    switch (f.cause) {
    case Cause::KeyRefused:
    case Cause::NoBalance:
    case Cause::Refused:
    case Cause::Insecure:
    // The user has waited the idle limit already; another attempt would double it.
    case Cause::Silent:
    case Cause::Slow:
        return false;
    default:
        return true;
    }
}

QString cause_text(const Failure &f)
{
    switch (f.cause) {
    case Cause::KeyRefused:
        return QStringLiteral("服务拒绝了 APIKey (HTTP %1)，请在设置页面检查 DeepSeek 的 APIKey。").arg(f.status);
    case Cause::NoBalance:
        return QStringLiteral("账户余额不足 (HTTP %1)，请检查deepseek是否还有额度。").arg(f.status);
    case Cause::Busy:
        if (f.retry_after)
            return QStringLiteral("服务繁忙 (HTTP %1)，服务要求 %2 秒后再试。").arg(f.status).arg(*f.retry_after);
        return QStringLiteral("服务繁忙 (HTTP %1)，请稍后再试。").arg(f.status);
    case Cause::ServerError:
        return QStringLiteral("服务出错 (HTTP %1)，请稍后再试。").arg(f.status);
    case Cause::Refused:
        return QStringLiteral("服务拒绝了请求 (HTTP %1)，请检查设置中的服务地址和模型。").arg(f.status);
    case Cause::Connection:
        return QStringLiteral("无法连接到服务，请检查网络和服务地址。");
    case Cause::Cut:
        return QStringLiteral("回答中途断开，没有收到完整的结果，请稍后再试。");
    case Cause::Silent:
        return QStringLiteral("服务 %1 秒没有返回内容，请稍后再试。").arg(f.idle_seconds);
    case Cause::Slow:
        return QStringLiteral("服务 %1 秒内没有给出回答，请稍后再试，或减小分批数量。").arg(f.idle_seconds);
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
    }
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
    default: what = QStringLiteral("回答有误"); break;
    }
    return QStringLiteral("%1，%2 秒后重试（第 %3 次）").arg(what).arg(seconds).arg(retry);
}

QString run_failure_text(int batch, int attempts, const Failure &f, Task task)
{
    const QString doing = task == Task::Proofreading ? QStringLiteral("校对") : QStringLiteral("翻译");
    QString text = attempts > 1 ? QStringLiteral("第 %1 批%2连续失败 %3 次，停止处理。").arg(batch).arg(doing).arg(attempts)
                                : QStringLiteral("第 %1 批%2失败，停止处理。").arg(batch).arg(doing);
    text += u'\n' + cause_text(f);
    if (!f.detail.isEmpty())
        text += (f.from_server ? QStringLiteral("\n服务返回：") : QStringLiteral("\n详情：")) + f.detail;
    return text;
}

}  // namespace llmfailure
