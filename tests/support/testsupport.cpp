#include "support/testsupport.h"

#include <QDir>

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

}  // namespace testsupport
