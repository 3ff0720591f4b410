#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Data protected for the current user: AES-256-GCM under a random per-user key that lives
// in its own owner-only file beside the settings. Only this user (or root) can read it back.
class UserProtect final {
public:
    // `keyFile` is created on first use with 32 random bytes.
    explicit UserProtect(QString keyFile);

    std::optional<QByteArray> protect(const QByteArray &plain) const;
    // Nothing when `sealed` was not made by protect() with this key (plain bytes of an earlier
    // version, another user's key, tampering).
    std::optional<QByteArray> unprotect(const QByteArray &sealed) const;

    const QString &keyFile() const { return m_keyFile; }

private:
    std::optional<QByteArray> key(bool create) const;
    QString m_keyFile;
};

// "<XDG config folder>/<vendor>/userkey"
QString userKeyFilePath(const QString &vendor);

}  // namespace platform
