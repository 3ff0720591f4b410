/*
 * Turns a yt-dlp log into one Chinese sentence for the user. error_line picks the line to judge by
 * and reason searches that line alone, so warnings elsewhere in the log do not affect the answer.
 * The order of the table is its priority, since the first row with a matching phrase wins.
 */
#include "utils/media/downloadfailure.h"

#include <QStringList>

namespace downloadfailure {

namespace {

struct Cause {
    // Unused places are null, and reason skips them.
    const char *const words[4];  // any of them, in the error line, case-insensitive
    const char *reason;
};

// Most specific first: a site's HTTP answer before the network in general.
const Cause causes[] = {
    {{"Unsupported URL", "is not a valid URL"}, "不支持这个网址：它不是可下载的视频页面，请检查地址是否正确。"},
    {{"Private video", "Video unavailable", "This video is not available", "has been removed"},
     "视频不可用：它可能已被删除、设为私享，或在当前地区无法观看。"},
    {{"Sign in to confirm", "login required", "requires authentication", "cookies"},
     "该视频需要登录后才能下载，暂不支持。"},
    {{"HTTP Error 403"}, "视频网站拒绝了下载请求（HTTP 403），请稍后再试或更新 yt-dlp。"},
    {{"HTTP Error 404"}, "找不到视频（HTTP 404），请检查地址是否正确。"},
    {{"HTTP Error 429"}, "请求过于频繁（HTTP 429），请稍后再试。"},
    {{"Requested format is not available", "No video formats found"}, "没有找到可下载的视频格式。"},
    {{"No space left on device"}, "磁盘空间不足，请清理下载文件夹所在的磁盘后重试。"},
    {{"Permission denied", "Read-only file system"}, "无法写入下载文件夹，请检查文件夹权限或换一个文件夹。"},
    {{"ffmpeg not found", "ffmpeg is not installed", "ffprobe and ffmpeg not found"}, "缺少 ffmpeg，无法合并视频和音频。"},
    {{"Unable to download webpage", "Failed to resolve", "Name or service not known", "timed out"},
     "无法连接到视频网站，请检查网络连接或代理设置。"},
    {{"Connection refused", "Network is unreachable", "Connection reset", "Temporary failure in name resolution"},
     "无法连接到视频网站，请检查网络连接或代理设置。"},
};

}  // namespace

QString error_line(const QString &log)
{
    const QStringList lines = log.split(u'\n');
    // Searched from the end, so the latest error wins. Trimming first lets an indented line pass
    // the prefix test and drops a trailing "\r".
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1String("ERROR:")))
            return line;
    }
    return {};
}

QString reason(const QString &log, int exit_code)
{
    const QString line = error_line(log);
    // "ERROR: Unable to download webpage: HTTP Error 404" fits two rows; the 404 row stands
    // earlier and is taken. An empty line fits no phrase and falls through to the general
    // sentence.
    for (const Cause &cause : causes)
        for (const char *word : cause.words)
            if (word && line.contains(QLatin1StringView(word), Qt::CaseInsensitive))
                return QString::fromUtf8(cause.reason);
    return QStringLiteral("下载失败（yt-dlp 退出码 %1），请检查地址和网络后重试。").arg(exit_code);
}

}  // namespace downloadfailure
