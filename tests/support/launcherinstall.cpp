/*
 * Builds a throwaway install tree in a temporary folder, with the tests' child program copied in
 * as the main program, and reads back what that program recorded. The constructor puts two output
 * paths into the environment, so children started afterwards inherit them; the readers look at the
 * same two files. The destructor takes both variables out again, and the folder goes with its
 * QTemporaryDir.
 */
#include "support/launcherinstall.h"

#include "support/processtree.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

LauncherInstall::LauncherInstall(Splash splash)
{
    // The chain stops at the first failure, and its order matters: QFile::copy makes no folders,
    // so bin has to exist first.
    m_valid = m_dir.isValid() && QDir().mkpath(bin()) && QFile::copy(testChild(), mainProgram());
    if (splash == Splash::Built) {
        QDir().mkpath(m_dir.filePath(QStringLiteral("bin/assets")));
        m_valid = m_valid
            && QFile::copy(binDir() + QStringLiteral("/assets/splash.png"), m_dir.filePath(QStringLiteral("bin/assets/splash.png")));
    }
    qputenv("VESK_FAKE_LAUNCHER_OUT", QFile::encodeName(m_dir.filePath(QStringLiteral("main.out"))));
    qputenv("VESK_FAKE_PARENT_OUT", QFile::encodeName(m_dir.filePath(QStringLiteral("parent.out"))));
}

LauncherInstall::~LauncherInstall()
{
    qunsetenv("VESK_FAKE_LAUNCHER_OUT");
    qunsetenv("VESK_FAKE_PARENT_OUT");
}

QString LauncherInstall::addLauncher() const
{
    const QString launcher = m_dir.filePath(QStringLiteral("VeskAI"));
    // The build puts the launcher in the install folder above the programs' bin folder.
    return QFile::copy(binDir() + QStringLiteral("/../VeskAI"), launcher) ? launcher : QString();
}

bool LauncherInstall::mainProgramStarted() const
{
    // QFileInfo gives size 0 for a missing file, so no record and an empty record both read as not
    // started.
    return QFileInfo(m_dir.filePath(QStringLiteral("main.out"))).size() > 0;
}

QStringList LauncherInstall::mainProgramRecord() const
{
    // Splitting an empty text still gives one empty entry, so a missing record is a list of one,
    // not an empty list.
    return QString::fromUtf8(readAll(m_dir.filePath(QStringLiteral("main.out")))).split(QLatin1Char('\n'));
}

qint64 LauncherInstall::mainProgramParent() const
{
    // A missing or non-numeric record gives 0, which is no process's parent id here but the sign
    // that nothing was recorded.
    return readAll(m_dir.filePath(QStringLiteral("parent.out"))).toLongLong();
}

}  // namespace testsupport
