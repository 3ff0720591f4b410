/*
 * Answers each named value by asking an installed reader first and using a built-in default when
 * the reader has nothing. The reader is the one piece of shared state: setReader replaces it and
 * lookup copies it, both under the same mutex. Values are looked up again at each call, so a
 * changed setting takes effect at the next one. Before a reader is installed, the defaults alone
 * apply.
 */
#include "utils/settings/webapisettings.h"

#include "config/appglobal.h"

#include <QMutex>
#include <QMutexLocker>

namespace webapi_settings {
namespace {

// Lock and reader are function-local statics, built on first use, so a call during static
// initialisation of another unit still finds them ready.
QMutex &readerLock()
{
    static QMutex lock;
    return lock;
}

// Hands out a reference to shared state; hold readerLock() for as long as it is used.
Reader &currentReader()
{
    static Reader reader;
    return reader;
}

QVariant lookup(const QString &key)
{
    // The reader is copied under the lock and called after its release: QMutex is not recursive,
    // so a reader that itself called setReader or an accessor would otherwise deadlock.
    Reader reader;
    {
        QMutexLocker guard(&readerLock());
        reader = currentReader();
    }
    // Calling an empty std::function throws, so no reader counts as no value.
    return reader ? reader(key) : QVariant();
}

QString text(const char *key, const QString &fallback)
{
    const QVariant v = lookup(QString::fromLatin1(key));
    if (v.isValid() && !v.isNull())
        return v.toString();
    return fallback;
}

QString text(const char *key, const char *fallback) { return text(key, QString::fromUtf8(fallback)); }

// The developer build's run script points the local model at the stand-in server through the
// environment, as it does the web service; a stored setting still wins.
QString developerDefault(const char *variable)
{
    return appglobal.app_is_exe ? QString() : qEnvironmentVariable(variable);
}

}  // namespace

// A lookup under way on another thread may still finish with the former reader, so whatever that
// one captures must outlive such calls.
void setReader(Reader reader)
{
    QMutexLocker guard(&readerLock());
    currentReader() = std::move(reader);
}

QString deviceIdPrefix() { return text("webapi_deviceid_prefix", "veskdevi_"); }
QString cipherKeyPiece() { return text("webapi_cipher_key_piece", "rudurid.key.k"); }
QString cipherIvPiece() { return text("webapi_cipher_iv_piece", "rudurid.iv.v"); }
QString cipherSuffixPiece() { return text("webapi_cipher_suffix", "_veskai.s1"); }
QString cipherVariantLocal() { return text("webapi_cipher_variant_local", "py"); }
QString cipherVariantPhp() { return text("webapi_cipher_variant_php", "php"); }
QString signPrefix() { return text("webapi_sign_prefix", "rudsign1_"); }
QString signSuffix() { return text("webapi_sign_suffix", "_k"); }

qint64 signOffset()
{
    const QVariant v = lookup(QStringLiteral("webapi_sign_offset"));
    bool ok = false;
    const qint64 n = v.isValid() ? v.toLongLong(&ok) : 0;
    // Testing `ok` rather than the number lets a stored 0 count; absent or non-numeric values take
    // the default.
    return ok ? n : 1357913;
}

QString chatApiBase() { return text("llm_api_base", "https://api.deepseek.com"); }
QString llamaServerPath() { return text("llama_server_path", developerDefault("VESKAI_DEV_LLAMA_SERVER")); }
QString llamaModelPath() { return text("llama_model_path", developerDefault("VESKAI_DEV_LLAMA_MODEL")); }

}  // namespace webapi_settings
