#include "platform/userprotect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
const QByteArray kMagic = QByteArrayLiteral("VKP1");

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

std::optional<QByteArray> readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray k = f.read(kKeyLen + 1);
    if (k.size() != kKeyLen)
        return std::nullopt;
    return k;
}

// The key is written to a private temporary file and linked into place, so a reader never sees
// half a key and two first users agree on one key.
std::optional<QByteArray> createKey(const QString &path)
{
    QByteArray k(kKeyLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(k.data()), kKeyLen) != 1)
        return std::nullopt;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return std::nullopt;
    QByteArray tmpl = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());  // mode 0600
    if (fd < 0)
        return std::nullopt;
    const bool written = ::write(fd, k.constData(), kKeyLen) == kKeyLen && ::fsync(fd) == 0;
    ::close(fd);
    const bool linked = written && ::link(tmpl.constData(), QFile::encodeName(path).constData()) == 0;
    ::unlink(tmpl.constData());
    if (linked)
        return k;
    return readKey(path);  // another thread or process made it first
}

}  // namespace

UserProtect::UserProtect(QString keyFile) : m_keyFile(std::move(keyFile)) {}

std::optional<QByteArray> UserProtect::key(bool create) const
{
    if (auto k = readKey(m_keyFile))
        return k;
    if (!create || QFileInfo::exists(m_keyFile))
        return std::nullopt;
    return createKey(m_keyFile);
}

std::optional<QByteArray> UserProtect::protect(const QByteArray &plain) const
{
    const auto k = key(true);
    if (!k)
        return std::nullopt;
    QByteArray nonce(kNonceLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceLen) != 1)
        return std::nullopt;
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(k->constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               != 1)
        return std::nullopt;
    // The marker is authenticated too, so a sealed value cannot be passed off as another format.
    int len = 0;
    if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kMagic.constData()),
                          kMagic.size())
        != 1)
        return std::nullopt;
    QByteArray cipher(plain.size() + 16, '\0');
    int outLen = 0;
    if (EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &outLen,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size())
        != 1)
        return std::nullopt;
    int finLen = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + outLen, &finLen) != 1)
        return std::nullopt;
    cipher.resize(outLen + finLen);
    QByteArray tag(kTagLen, '\0');
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1)
        return std::nullopt;
    return kMagic + nonce + cipher + tag;
}

std::optional<QByteArray> UserProtect::unprotect(const QByteArray &sealed) const
{
    if (!sealed.startsWith(kMagic) || sealed.size() < kMagic.size() + kNonceLen + kTagLen)
        return std::nullopt;
    const auto k = key(false);
    if (!k)
        return std::nullopt;
    const QByteArray nonce = sealed.mid(kMagic.size(), kNonceLen);
    const QByteArray cipher = sealed.mid(kMagic.size() + kNonceLen, sealed.size() - kMagic.size() - kNonceLen - kTagLen);
    QByteArray tag = sealed.right(kTagLen);
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char *>(k->constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData()))
               != 1)
        return std::nullopt;
    int len = 0;
    if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char *>(kMagic.constData()),
                          kMagic.size())
        != 1)
        return std::nullopt;
    QByteArray plain(cipher.size() + 16, '\0');
    int outLen = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &outLen,
                          reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size())
        != 1)
        return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1)
        return std::nullopt;
    int finLen = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + outLen, &finLen) != 1)
        return std::nullopt;
    plain.resize(outLen + finLen);
    return plain;
}

QString userKeyFilePath(const QString &vendor)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(QDir(config).filePath(vendor)).filePath(QStringLiteral("userkey"));
}

}  // namespace platform
