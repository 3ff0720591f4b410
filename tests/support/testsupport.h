#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace testsupport {

// Folder of the built programs (the application, the stand-ins).
QString binDir();
// Per-test scratch folder; CTest gives each test its own.
QString testHome();
// Starts a stand-in program of the build that announces "<NAME>_PORT=<port>" once it listens,
// and gives that port (0 when it did not come).
int startStandIn(QProcess &process, const QString &program, const QStringList &arguments);

}  // namespace testsupport
