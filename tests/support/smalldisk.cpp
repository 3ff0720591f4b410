#include "support/smalldisk.h"

#include "support/testsupport.h"

#include <QProcess>
#include <QTest>

namespace testsupport {

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

SmallDisk::SmallDisk(qint64 bytes) : m_dir(testHome() + QStringLiteral("/smalldiskXXXXXX"))
{
    m_mounted = m_dir.isValid()
        && run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=%1,mode=0700").arg(bytes), QStringLiteral("tmpfs"), m_dir.path()});
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        run(QStringLiteral("umount"), {m_dir.path()});
}

void addOutOfRoomRows()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a full disk") << true;
    QTest::newRow("a file-size limit") << false;
}

bool runOutOfRoom(bool fullDisk, const SmallDisk &disk, qint64 bytes, const std::function<void()> &body)
{
    if (!fullDisk)
        return withFileSizeLimit(bytes, body);
    if (!disk.mounted())
        return false;
    body();
    return true;
}

}  // namespace testsupport
