/*
 * Names the launcher's file, finds the install folder and ends the launcher by process id; the
 * platform call is given the expected program path along with the id.
 */
#include "utils/media/launcherprogram.h"

#include "config/devlog.h"
#include "platform/processkill.h"
#include "platform/startupenv.h"
#include "utils/media/processutil.h"

#include <QDir>
#include <QFileInfo>

namespace launcherprogram {

QString file_name()
{
    return QStringLiteral("VeskAI") + utool::exe_suffix();
}

QString install_folder()
{
    // absolutePath drops the last component: /opt/app/bin gives /opt/app.
    return QFileInfo(platform::executableFolder()).absolutePath();
}

bool end_launcher(qint64 launcherPID, const QString &launcherFolder)
{
    const qint64 pid = launcherPID != 0 ? launcherPID : platform::parentProcessId();
    const bool ended = platform::endProcessOfProgram(pid, QDir(launcherFolder).filePath(file_name()));
    dev_log(QStringLiteral("end launcher %1: %2").arg(pid).arg(ended ? QStringLiteral("ended") : QStringLiteral("left alone")));
    return ended;
}

}  // namespace launcherprogram
