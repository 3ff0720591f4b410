/*
 * Copies an installer into a fresh folder and feeds the same pieces to a SHA-256 signature check,
 * so one pass over the source serves both. Signature, key and digest context are prepared first,
 * and a failure there leaves nothing on disk. Once the copy is open, refusals hand its path to
 * refused() for cleanup. A path is returned only after the check and the permission change have
 * both succeeded.
 */
#include "utils/install/installersignature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace installersignature {

namespace {

// 1 << 20 is 1048576 bytes: the installer passes through memory in pieces of at most 1 MiB.
constexpr qint64 kPiece = 1 << 20;
// Checked before the signature is read into memory: 16384 bytes pass, 16385 are refused.
constexpr qint64 kMaxSignature = 16384;

struct BioFree {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(const QByteArray &pem)
{
    // The BIO reads straight from the bytes of `pem` without copying them, so `pem` must stay
    // alive until the key is parsed.
    const std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    return std::unique_ptr<EVP_PKEY, KeyFree>(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
}

// An empty `copy` means there is nothing to clean up. The file goes first because rmdir removes
// only an empty folder.
VerifiedCopy refused(const QString &copy, const QString &why)
{
    if (!copy.isEmpty()) {
        QFile::remove(copy);
        QDir().rmdir(QFileInfo(copy).absolutePath());
    }
    return {QString(), why};
}

}  // namespace

VerifiedCopy verified_copy(const QString &installer, const QString &signatureFile, const QByteArray &publicKeyPem,
                           const QString &folder)
{
    QFile sigFile(signatureFile);
    if (!sigFile.open(QIODevice::ReadOnly) || sigFile.size() > kMaxSignature)
        return refused({}, QStringLiteral("no usable signature file: ") + signatureFile);
    const QByteArray signature = sigFile.readAll();
    const auto key = readPublicKey(publicKeyPem);
    if (!key)
        return refused({}, QStringLiteral("the release key is not a PEM public key"));
    const std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return refused({}, QStringLiteral("cannot start the signature check"));

    QFile source(installer);
    if (!source.open(QIODevice::ReadOnly))
        return refused({}, QStringLiteral("cannot read ") + installer);
    // The random name gives each call its own folder, so two runs with the same installer name do
    // not meet.
    const QString runFolder = QDir(folder).filePath(QStringLiteral("run-") + QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().mkpath(runFolder)
        || !QFile::setPermissions(runFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return refused({}, QStringLiteral("cannot create ") + runFolder);
    const QString copyPath = QDir(runFolder).filePath(QFileInfo(installer).fileName());
    QFile copy(copyPath);
    // NewOnly fails if the file already exists. Unbuffered makes write() report a full disk at
    // once, not later in close(), whose outcome is not looked at.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return refused({}, QStringLiteral("cannot create ") + copyPath);
    while (!source.atEnd()) {
        const QByteArray piece = source.read(kPiece);
        // An empty piece before the end is a read error; going on would loop without progress.
        if (piece.isEmpty())
            return refused(copyPath, QStringLiteral("cannot read ") + installer);
        if (copy.write(piece) != piece.size())
            return refused(copyPath, QStringLiteral("cannot write ") + copyPath);
        EVP_DigestVerifyUpdate(ctx.get(), piece.constData(), size_t(piece.size()));
    }
    copy.close();
    // Only 1 means a match: 0 is a mismatch and a negative value an error, so a plain truth test
    // would accept errors.
    const bool valid = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                             size_t(signature.size()))
        == 1;
    if (!valid)
        return refused(copyPath, QStringLiteral("the signature of %1 does not verify").arg(installer));
    if (!QFile::setPermissions(copyPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return refused(copyPath, QStringLiteral("cannot make the copy read-only: ") + copyPath);
    return {copyPath, QString()};
}

}  // namespace installersignature
