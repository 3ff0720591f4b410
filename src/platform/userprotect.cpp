/*
 * Seals bytes with AES-256-GCM under a key kept in a file, and opens them again. protect() fetches
 * the key, creating it if there is none, draws a nonce and joins marker, nonce, ciphertext and tag
 * into one value. unprotect() cuts that value apart at the same offsets and runs the same cipher
 * routine the other way. Failures at any step come back as an empty optional, without a reason.
 */
#include "platform/userprotect.h"

#include "platform/ciphercontext.h"
#include "platform/partialfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kKeyLen = 32;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
// Leads each sealed value and is also fed to the cipher as authenticated data, so changing it
// makes all values sealed before unreadable.
const QByteArray kMagic = QByteArrayLiteral("VKP1");

std::optional<QByteArray> readKey(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte more than a key holds exposes a file that is too long: it yields 33
    // bytes and is refused, as a short one is.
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
    QByteArray tmpl;
    const int fd = partialfile::create(path, tmpl);  // mode 0600
    if (fd < 0)
        return std::nullopt;
    const bool written = ::write(fd, k.constData(), kKeyLen) == kKeyLen && ::fsync(fd) == 0;
    ::close(fd);
    // Unlike a rename, link() fails when the name already exists, so a key that another process
    // has put there is never replaced. The temporary name is dropped either way; the linked file
    // keeps the content.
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
    // A key file that exists but cannot be read or has the wrong length is left alone. Putting a
    // new key in its place would make everything sealed under the old one impossible to open.
    if (!create || QFileInfo::exists(m_keyFile))
        return std::nullopt;
    return createKey(m_keyFile);
}

namespace {

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// One GCM pass over `input`, sealing (encrypt) or opening; the marker is authenticated too, so a sealed
// value cannot be passed off as another format. On opening, `tag` is checked by the final step.
std::optional<QByteArray> gcm(bool encrypt, const QByteArray &key, const QByteArray &nonce, const QByteArray &input,
                              QByteArray &tag)
{
    const CipherContext ctx = newCipherContext();
    const int enc = encrypt ? 1 : 0;
    int len = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. The update with a null output buffer takes the marker in as authenticated
    // data and produces no ciphertext.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, enc) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce), enc) != 1
        || EVP_CipherUpdate(ctx.get(), nullptr, &len, bytes(kMagic), kMagic.size()) != 1)
        return std::nullopt;
    QByteArray out(input.size() + 16, '\0');
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int outLen = 0;
    if (EVP_CipherUpdate(ctx.get(), dst, &outLen, bytes(input), input.size()) != 1)
        return std::nullopt;
    // The expected tag has to be set before the final step, which compares it. A mismatch fails
    // there, and the bytes already decrypted into `out` are not handed to the caller.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, tag.data()) != 1)
        return std::nullopt;
    int finLen = 0;
    if (EVP_CipherFinal_ex(ctx.get(), dst + outLen, &finLen) != 1)
        return std::nullopt;
    out.resize(outLen + finLen);
    if (encrypt) {
        // The tag exists only after the final step has run, so it is fetched last.
        tag = QByteArray(kTagLen, '\0');
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, tag.data()) != 1)
            return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<QByteArray> UserProtect::protect(const QByteArray &plain) const
{
    const auto k = key(true);
    if (!k)
        return std::nullopt;
    // Each call needs a fresh nonce, because using one twice under the same key breaks GCM's
    // secrecy and its authentication.
    QByteArray nonce(kNonceLen, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), kNonceLen) != 1)
        return std::nullopt;
    QByteArray tag;
    const auto cipher = gcm(true, *k, nonce, plain, tag);
    if (!cipher)
        return std::nullopt;
    // The value is 32 bytes longer than the input: 4 for the marker, 12 for the nonce and 16 for
    // the tag. Ten plain bytes give 42.
    return kMagic + nonce + *cipher + tag;
}

std::optional<QByteArray> UserProtect::unprotect(const QByteArray &sealed) const
{
    // The length check keeps the ciphertext length computed below from going negative. Exactly 32
    // bytes is allowed and stands for empty plain data.
    if (!sealed.startsWith(kMagic) || sealed.size() < kMagic.size() + kNonceLen + kTagLen)
        return std::nullopt;
    // No key is created here, since a new one could not open anything sealed earlier.
    const auto k = key(false);
    if (!k)
        return std::nullopt;
    const QByteArray nonce = sealed.mid(kMagic.size(), kNonceLen);
    const QByteArray cipher = sealed.mid(kMagic.size() + kNonceLen, sealed.size() - kMagic.size() - kNonceLen - kTagLen);
    QByteArray tag = sealed.right(kTagLen);
    return gcm(false, *k, nonce, cipher, tag);
}

QString userKeyFilePath(const QString &vendor)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(QDir(config).filePath(vendor)).filePath(QStringLiteral("userkey"));
}

}  // namespace platform
