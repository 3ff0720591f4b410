#pragma once

#include <QString>

#include <memory>

namespace testsupport {

// A loopback HTTPS listener whose certificate nobody signed: a client that verifies
// certificates refuses it during the handshake. Serves while the caller's event loop runs.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer();
    ~SelfSignedTlsServer();
    SelfSignedTlsServer(const SelfSignedTlsServer &) = delete;
    SelfSignedTlsServer &operator=(const SelfSignedTlsServer &) = delete;

    QString baseUrl() const;  // https://127.0.0.1:<port>
    int handshakesStarted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace testsupport
