#include "support/tlsstandin.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

namespace testsupport {

namespace {

// Made once for these tests (EC P-256, CN 127.0.0.1, valid for a century).
const char kCertificate[] = R"pem(-----BEGIN CERTIFICATE-----
MIIBfjCCASWgAwIBAgIULjN8OGpP30m0ofjS+T4H1vQVLT4wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNzIzMjI1NloYDzIxMjYxMjAz
MjMyMjU2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAR2CzJL8kQFw9SW4lGAzTNeT05HirEmB3DL2cZzmX5e+1onVEuq1c8D
XVafdoLgfl9ljdKS8gIa/r7a1zYZsVuNo1MwUTAdBgNVHQ4EFgQUZf2SroTQ5aWb
XTl0GcS+uABHJA4wHwYDVR0jBBgwFoAUZf2SroTQ5aWbXTl0GcS+uABHJA4wDwYD
VR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNHADBEAiBUI1Da11MgGP+C72LkWKeX
vqRaKXPe4vvPEgybrJflEwIgaFa6QOPq2zzVsjT+IFyYL2olmscFOiXRW8rJx3Bd
/EA=
-----END CERTIFICATE-----
)pem";
const char kKey[] = R"pem(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgEqMNsJnu3bBYp84v
yO6J6Kcv2TXzyb0zv2P3WcINV9OhRANCAAR2CzJL8kQFw9SW4lGAzTNeT05HirEm
B3DL2cZzmX5e+1onVEuq1c8DXVafdoLgfl9ljdKS8gIa/r7a1zYZsVuN
-----END PRIVATE KEY-----
)pem";

}  // namespace

struct SelfSignedTlsServer::Impl {
    QSslServer server;
    int handshakes = 0;
};

SelfSignedTlsServer::SelfSignedTlsServer() : d(std::make_unique<Impl>())
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(QByteArray(kCertificate)));
    config.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
    d->server.setSslConfiguration(config);
    QObject::connect(&d->server, &QSslServer::startedEncryptionHandshake, &d->server, [this] { ++d->handshakes; });
    d->server.listen(QHostAddress::LocalHost, 0);
}

SelfSignedTlsServer::~SelfSignedTlsServer() = default;

QString SelfSignedTlsServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(d->server.serverPort());
}

int SelfSignedTlsServer::handshakesStarted() const
{
    return d->handshakes;
}

}  // namespace testsupport
