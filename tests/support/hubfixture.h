#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// Where the build packed the stand-in engine for the hub: files/ and packlist.json.
QString hubDir();

// The model-hub stand-in on a free loopback port, serving `root` (the build's packs by
// default), slowed to `rate` bytes per second (0: not slowed), with an optional fault mode
// ("norange", "badrange", "forbid", "nolength", "fail:N", "cut:N"); appglobal.hubhost points at
// it. It records one line per request: file path, Range header, X-Request-ID, status.
class HubFixture {
public:
    explicit HubFixture(const QString &root = QString(), qint64 rate = 0, const QString &fault = QString());
    ~HubFixture();
    HubFixture(const HubFixture &) = delete;
    HubFixture &operator=(const HubFixture &) = delete;

    struct Request {
        QString filePath;
        QString range;
        QString requestId;
        int status = 0;
    };
    QList<Request> requests() const;
    QString endpoint() const;

    QTemporaryDir dir;
    QProcess proc;
    int port = 0;
};

}  // namespace testsupport
