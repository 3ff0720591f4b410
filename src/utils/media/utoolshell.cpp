#include "utils/media/utoolshell.h"

#include "config/appglobal.h"
#include "platform/shellreveal.h"
#include "utils/devlog.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QFileInfo>

namespace utool {

void openUrl(const QString &url)
{
    QString target = url;
    if (target.isEmpty())
        target = RegWindowSettings.getValue(QLatin1String(settingkeys::website), appglobal.host).toString();
    platform::openInBrowser(target);
}

void reveal_in_explorer(const QString &path)
{
    dev_log(QStringLiteral("打开本地文件") + path);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    platform::revealFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

}  // namespace utool
