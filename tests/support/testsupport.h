#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace testsupport {

// Folder of the built programs (the application, the stand-ins).
QString binDir();
// Per-test scratch folder; CTest gives each test its own.
QString testHome();
// Starts a stand-in program of the build that announces "<NAME>_PORT=<port>" once it listens,
// and gives that port (0 when it did not come).
int startStandIn(QProcess &process, const QString &program, const QStringList &arguments);

// Runs `body` with the process's file-size limit at `bytes` (writes past it are cut short, as on a
// nearly full disk; SIGXFSZ is ignored, as the program does) and returns whether the limit could be set.
bool withFileSizeLimit(qint64 bytes, const std::function<void()> &body);

}  // namespace testsupport
