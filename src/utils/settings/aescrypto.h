#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// AES-256-CBC with PKCS#7 carried as Base64. Key and IV are derived from the device text
// (see DevInfoRecord::devinfostr) and a variant word, so each computer has its own.
class AesCrypto {
public:
    // Derives from this computer's device record.
    AesCrypto();
    // Derives from a given device text: the web service's side of the exchange.
    AesCrypto(const QString &variant, const QString &devinfostr);

    static QByteArray get_key(const QString &variant, const QString &devinfostr);
    static QByteArray get_iv(const QString &variant, const QString &devinfostr);

    QByteArray encrypt(const QByteArray &data) const;  // Base64
    // Nothing for bad Base64, a length that is not whole blocks, or padding that fails
    // the full PKCS#7 check.
    std::optional<QByteArray> decrypt(const QByteArray &base64) const;

    const QByteArray &key() const { return m_key; }
    const QByteArray &iv() const { return m_iv; }

private:
    QByteArray m_key;
    QByteArray m_iv;
};

// The web API's variant: text in, text out; plaintext that is not UTF-8 reads as nothing.
class AesCryptoPhp {
public:
    AesCryptoPhp();
    explicit AesCryptoPhp(const QString &devinfostr);

    QString encrypt(const QString &data) const;
    std::optional<QString> decrypt(const QString &base64) const;

    const AesCrypto &core() const { return m_core; }

private:
    AesCrypto m_core;
};

// The two process-wide ciphers, derived once on first use.
const AesCrypto &_aesCrypto();
const AesCryptoPhp &_aesCryptophp();
