#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The web-service stand-in on a free loopback port, with an optional fault mode and start-up
// data file; it records the request bodies it gets, and appglobal.host points at it. `more`
// are further options of the stand-in (--packlist, --files).
class WebServiceFixture {
public:
    explicit WebServiceFixture(const QString &fault = QString(), const QString &dataFile = QString(),
                               const QStringList &more = {});
    ~WebServiceFixture();
    WebServiceFixture(const WebServiceFixture &) = delete;
    WebServiceFixture &operator=(const WebServiceFixture &) = delete;

    QString recordPath() const;
    // Form fields and raw body of the n-th recorded request.
    QList<QPair<QString, QString>> fields(int n) const;
    QByteArray rawBody(int n) const;

    QTemporaryDir dir;
    QProcess proc;
    int port = 0;
};

}  // namespace testsupport
