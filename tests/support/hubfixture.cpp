#include "support/hubfixture.h"

#include "config/appglobal.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString hubDir()
{
    return QDir::cleanPath(binDir() + QStringLiteral("/../hub"));
}

HubFixture::HubFixture(const QString &root, qint64 rate, const QString &fault)
{
    // Port 0 leaves the choice to the system; the number in use comes back from startStandIn.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--root"), root.isEmpty() ? hubDir() + QStringLiteral("/files") : root,
                     QStringLiteral("--record"), dir.filePath(QStringLiteral("requests.log"))};
    if (rate > 0)
        args << QStringLiteral("--rate") << QString::number(rate);
    if (!fault.isEmpty())
        args << QStringLiteral("--fault") << fault;
    port = startStandIn(proc, QStringLiteral("vesk_hub"), args);
    appglobal.hubhost = endpoint();
}

HubFixture::~HubFixture()
{
    proc.kill();
    // Waits for the child to be gone before the members, and with them its log folder, are
    // destroyed.
    proc.waitForFinished();
}

QString HubFixture::endpoint() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QList<HubFixture::Request> HubFixture::requests() const
{
    QList<Request> list;
    QFile f(dir.filePath(QStringLiteral("requests.log")));
    if (!f.open(QIODevice::ReadOnly))
        return list;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // Skips the empty piece after the final newline; an empty Range still counts as a field.
        if (fields.size() == 4)
            list.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2]),
                         fields[3].toInt()});
    }
    return list;
}

}  // namespace testsupport
