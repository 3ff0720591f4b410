#pragma once

#include <QByteArray>
#include <QString>

// An update installer is started only from a copy whose bytes were checked: the downloaded
// file is copied into a new folder that only this user can write, the detached signature
// (SHA-256, made with the maker's release key) is checked over the very bytes written to the
// copy, and the copy is made read-only. Replacing the downloaded file after the check changes
// nothing that runs.
namespace installersignature {

struct VerifiedCopy {
    QString path;   // the checked, read-only copy
    QString error;  // why there is none
    bool ok() const { return error.isEmpty(); }
};

// `signatureFile` holds the raw signature (as `openssl dgst -sha256 -sign` writes it);
// `publicKeyPem` the public key in PEM form; the copy goes into a new folder below `folder`.
VerifiedCopy verified_copy(const QString &installer, const QString &signatureFile, const QByteArray &publicKeyPem,
                           const QString &folder);

}  // namespace installersignature
