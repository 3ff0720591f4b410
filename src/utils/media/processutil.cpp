/*
 * Builds the engine program's name and ends processes by name, logging how many
 * platform::killProcessesByName() reports, a count of 0 included.
 */
#include "utils/media/processutil.h"

#include "config/devlog.h"
#include "platform/processkill.h"

namespace utool {

QString exe_suffix()
{
    return QString();
}

void kill_by_name(const QString &name)
{
    const int ended = platform::killProcessesByName(name);
    dev_log(QStringLiteral("kill %1: %2").arg(name).arg(ended));
}

void kill_service_exe()
{
    kill_by_name(QStringLiteral("vesk_cli") + exe_suffix());
}

}  // namespace utool
