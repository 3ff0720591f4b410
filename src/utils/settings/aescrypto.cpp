#include "utils/settings/aescrypto.h"

#include "platform/ciphercontext.h"
#include "utils/settings/devinfo.h"
#include "utils/media/fileutil.h"
#include "utils/settings/webapisettings.h"

#include <QStringDecoder>

#include <openssl/evp.h>

namespace {

constexpr int kBlock = 16;

// Padding is ours (added and checked here), so the library's own is switched off.
std::optional<QByteArray> runCipher(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in)
{
    const platform::CipherContext ctx = platform::newCipherContext();
    if (!ctx || key.size() != 32 || iv.size() != kBlock || in.size() % kBlock != 0)
        return std::nullopt;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(in.size() + kBlock, Qt::Uninitialized);
    int len = 0, tail = 0;
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char *>(in.constData()), int(in.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1)
        return std::nullopt;
    out.resize(len + tail);
    return out;
}

QString deviceText()
{
    const auto rec = getDeviceInfo::getdevinfo();
    return rec ? rec->devinfostr() : QString();
}

}  // namespace

AesCrypto::AesCrypto() : AesCrypto(webapi_settings::cipherVariantLocal(), deviceText()) {}

AesCrypto::AesCrypto(const QString &variant, const QString &devinfostr)
    : m_key(get_key(variant, devinfostr)), m_iv(get_iv(variant, devinfostr))
{
}

QByteArray AesCrypto::get_key(const QString &variant, const QString &devinfostr)
{
    return utool::get_md5(webapi_settings::cipherKeyPiece() + variant + QLatin1Char('_') + devinfostr
                   + webapi_settings::cipherSuffixPiece())
        .toLatin1();
}

QByteArray AesCrypto::get_iv(const QString &variant, const QString &devinfostr)
{
    return utool::get_md5(webapi_settings::cipherIvPiece() + variant + QLatin1Char('_') + devinfostr
                   + webapi_settings::cipherSuffixPiece())
        .toLatin1()
        .mid(2, 16);
}

QByteArray AesCrypto::encrypt(const QByteArray &data) const
{
    QByteArray padded = data;
    const int n = kBlock - int(data.size() % kBlock);
    padded.append(QByteArray(n, char(n)));
    return runCipher(true, m_key, m_iv, padded).value_or(QByteArray()).toBase64();
}

std::optional<QByteArray> AesCrypto::decrypt(const QByteArray &base64) const
{
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    auto plain = runCipher(false, m_key, m_iv, decoded.decoded);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    const int n = static_cast<unsigned char>(plain->back());
    if (n < 1 || n > kBlock || n > plain->size())
        return std::nullopt;
    for (qsizetype i = plain->size() - n; i < plain->size(); ++i) {
        if (static_cast<unsigned char>(plain->at(i)) != n)
            return std::nullopt;
    }
    plain->chop(n);
    return plain;
}

AesCryptoPhp::AesCryptoPhp() : m_core(webapi_settings::cipherVariantPhp(), deviceText()) {}

AesCryptoPhp::AesCryptoPhp(const QString &devinfostr) : m_core(webapi_settings::cipherVariantPhp(), devinfostr) {}

QString AesCryptoPhp::encrypt(const QString &data) const
{
    return QString::fromLatin1(m_core.encrypt(data.toUtf8()));
}

std::optional<QString> AesCryptoPhp::decrypt(const QString &base64) const
{
    const auto plain = m_core.decrypt(base64.toLatin1());
    if (!plain)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*plain);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

const AesCrypto &_aesCrypto()
{
    static const AesCrypto instance;
    return instance;
}

const AesCryptoPhp &_aesCryptophp()
{
    static const AesCryptoPhp instance;
    return instance;
}
