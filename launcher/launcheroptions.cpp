#include "launcher/launcheroptions.h"

#include <algorithm>
#include <limits>

namespace launcheroptions {

namespace {

const QString kRelaunch = QStringLiteral("--relaunch");
const QString kWaitPid = QStringLiteral("--wait-pid=");

}  // namespace

LauncherOptions parse(const QStringList &arguments)
{
    LauncherOptions options;
    for (const QString &argument : arguments) {
        if (argument.compare(kRelaunch, Qt::CaseInsensitive) == 0)
            options.relaunch = true;
        else if (argument.startsWith(kWaitPid, Qt::CaseSensitive))
            options.wait_pid = leadingInteger(QStringView(argument).mid(kWaitPid.size()));
    }
    return options;
}

std::int32_t leadingInteger(QStringView text)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    bool negative = false;
    if (at < text.size() && (text.at(at) == u'+' || text.at(at) == u'-')) {
        negative = text.at(at) == u'-';
        ++at;
    }
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t value = 0;
    for (; at < text.size() && text.at(at) >= u'0' && text.at(at) <= u'9'; ++at)
        value = std::min(value * 10 + (text.at(at).unicode() - u'0'), kLimit);
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kLimit - 1));
}

}  // namespace launcheroptions
