#include "support/webservicefixture.h"

#include "config/appglobal.h"
#include "support/testsupport.h"
#include "utils/web/webapienvelope.h"

#include <QFile>

namespace testsupport {

WebServiceFixture::WebServiceFixture(const QString &fault, const QString &dataFile, const QStringList &more)
{
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--record"), recordPath()};
    if (!dataFile.isEmpty())
        args << QStringLiteral("--data") << dataFile;
    if (!fault.isEmpty())
        args << QStringLiteral("--fault") << fault;
    args << more;
    port = startStandIn(proc, QStringLiteral("vesk_webservice"), args);
    appglobal.host = QStringLiteral("http://127.0.0.1:%1").arg(port);
}

WebServiceFixture::~WebServiceFixture()
{
    proc.kill();
    proc.waitForFinished();
}

QString WebServiceFixture::recordPath() const
{
    return dir.filePath(QStringLiteral("requests.log"));
}

QByteArray WebServiceFixture::rawBody(int n) const
{
    QFile f(recordPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll().split('\n').value(n);
    return line.mid(line.indexOf('\t') + 1);
}

QList<QPair<QString, QString>> WebServiceFixture::fields(int n) const
{
    const QByteArray body = rawBody(n);
    if (body.isEmpty())
        return {};
    return webapi::formDecode(body);
}

}  // namespace testsupport
