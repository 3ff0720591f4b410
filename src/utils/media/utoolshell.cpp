/*
 * Hands web addresses and local files to the desktop through the platform layer, after filling in
 * a default address or checking that the file exists.
 */
#include "utils/media/utoolshell.h"

#include "config/devlog.h"
#include "config/makeraddress.h"
#include "platform/shellreveal.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QDir>
#include <QFileInfo>

namespace utool {

bool openUrl(const QString &url)
{
    QString target = url;
    if (target.isEmpty())
        target = storedText(settingkeys::website).value_or(makerWebSite());
    return platform::openInBrowser(target);
}

void reveal_in_explorer(const QString &path)
{
    dev_log(QStringLiteral("打开本地文件") + path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The platform call gets an absolute path without "." or ".." parts, even when the caller gave
    // a relative one.
    platform::revealFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

}  // namespace utool
