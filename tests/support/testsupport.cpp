#include "support/testsupport.h"

#include <QDir>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

QString binDir()
{
    return QStringLiteral(VESK_TEST_BIN_DIR);
}

QString testHome()
{
    QString home = qEnvironmentVariable("VESK_TEST_HOME");
    if (home.isEmpty())
        home = QDir::tempPath() + QStringLiteral("/vesk-test-home");
    QDir().mkpath(home);
    return home;
}

bool withFileSizeLimit(qint64 bytes, const std::function<void()> &body)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
        return false;
    body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    return true;
}

}  // namespace testsupport
