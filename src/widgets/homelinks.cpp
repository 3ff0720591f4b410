/*
 * Picks the addresses the program opens and sends them to the browser through one https check. An
 * address comes from the start-up data, a stored setting or a built-in default. openHttps()
 * refuses or opens and logs each failure, while openHttpsOrShow() adds the message that lets the
 * user copy the address.
 */
#include "widgets/homelinks.h"

#include "config/devlog.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/media/utoolshell.h"

#include <QUrl>

namespace homelinks {

namespace {

QString setting(const char *key, const QString &fallback)
{
    const QString value = RegWindowSettings.getValue(QLatin1String(key)).toString();
    // An empty stored value counts as not set.
    return value.isEmpty() ? fallback : value;
}

}  // namespace

QString defaultSupportGroupUrl()
{
    return setting(supportGroupKey, QStringLiteral("https://www.veskai.com/support"));
}

QString deepseekConsoleUrl()
{
    return setting(deepseekConsoleKey, QStringLiteral("https://platform.deepseek.com"));
}

QString supportGroupUrl(const QVariantMap &app_data)
{
    const QVariantMap appInfo = app_data.value(QStringLiteral("appInfo")).toMap();
    // Presence decides, not content: an empty qunjumpUrl is returned as it is and does not fall
    // back to the default.
    if (!appInfo.contains(QStringLiteral("qunjumpUrl")))
        return defaultSupportGroupUrl();
    return appInfo.value(QStringLiteral("qunjumpUrl")).toString();
}

bool isHttps(const QString &url)
{
    // QUrl lowercases the scheme, so capitals in it do not matter. Strict mode turns malformed
    // addresses down instead of repairing them, and one without a host is refused too.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

bool openHttps(const QString &url)
{
    if (!isHttps(url)) {
        dev_log(QStringLiteral("不是 https 地址，不打开：") + url);
        return false;
    }
    // Trimmed just as in isHttps(), so the text opened is the text that was checked.
    if (utool::openUrl(url.trimmed()))
        return true;
    dev_log(QStringLiteral("没有程序打开网址：") + url);
    return false;
}

void openHttpsOrShow(const QString &url)
{
    if (openHttps(url))
        return;
    if (showMessage(QStringLiteral("无法打开网址，请复制后在浏览器中打开：\n") + url.trimmed(), QStringLiteral("提示"),
                    QStringLiteral("复制网址"), QStringLiteral("关闭")))
        onCopy(url.trimmed(), QStringLiteral("网址已复制"));
}

}  // namespace homelinks
