#include "utils/settings/regsettings.h"

#include "config/devlog.h"
#include "json/orderedjson.h"
#include "platform/settingsstore.h"
#include "platform/userprotect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {

// Constant-initialised: the program's store may be built during static initialisation of any file.
constexpr char kVendor[] = "VeskAI";
constexpr qint64 kUserKeySize = 32;

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The registry kinds: whole numbers (DWORD), text, bytes; a fraction or anything else as its text form.
std::optional<QVariant> toStoredKind(const QVariant &value, QString *error)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant::fromValue<qint64>(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > static_cast<qulonglong>(platform::SettingsStore::kMaxNumber)) {
            if (error)
                *error = QStringLiteral("value out of range for a number setting");
            return std::nullopt;
        }
        return QVariant::fromValue<qint64>(static_cast<qint64>(n));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(ojson::float_repr(value.toDouble()));
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    default:
        return QVariant(value.toString());
    }
}

}  // namespace

toolRegSetting::toolRegSetting(QObject *parent, const QString &application_)
    : default_name(QString::fromLatin1(kVendor)), application(application_),
      registry_path(QStringLiteral("Software/") + default_name + QLatin1Char('/') + application_)
{
    Q_UNUSED(parent);
}

QString toolRegSetting::storeFile() const
{
    return platform::settingsFilePath(default_name, application);
}

QString toolRegSetting::keyFile() const
{
    return platform::userKeyFilePath(default_name);
}

QVariant toolRegSetting::getValue(const QString &key, const QVariant &defaultValue) const
{
    QVariant v;
    const auto status = platform::SettingsStore(storeFile()).read(key, &v);
    if (status == platform::SettingsStore::Status::Unreadable)
        dev_log(QStringLiteral("settings store unreadable: ") + storeFile());
    if (status != platform::SettingsStore::Status::Ok)
        return defaultValue;
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty())
        return QVariant();
    return v;
}

bool toolRegSetting::setValue(const QString &key, const QVariant &value, QString *error) const
{
    const auto stored = toStoredKind(value, error);
    if (!stored)
        return false;
    return platform::SettingsStore(storeFile()).write(key, *stored, error);
}

bool toolRegSetting::setValueDecode(const QString &key, const QVariant &value, QString *error) const
{
    if (value.typeId() != QMetaType::QString) {
        if (error)
            *error = QStringLiteral("a protected setting takes text");
        return false;
    }
    const auto sealed = platform::UserProtect(keyFile()).protect(value.toString().toUtf8());
    if (!sealed) {
        if (error)
            *error = QStringLiteral("cannot protect the value");
        return false;
    }
    return setValue(key, *sealed, error);
}

QVariant toolRegSetting::getValueDecode(const QString &key, const QVariant &defaultValue) const
{
    QVariant v;
    if (platform::SettingsStore(storeFile()).read(key, &v) != platform::SettingsStore::Status::Ok)
        return defaultValue;
    if (v.typeId() == QMetaType::QString) {
        // Plain text of an earlier version: kept readable, stored protected from now on.
        setValueDecode(key, v);
        return v;
    }
    if (v.typeId() != QMetaType::QByteArray)
        return v;
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty())
        return QVariant();
    if (const auto plain = platform::UserProtect(keyFile()).unprotect(bytes)) {
        if (const auto text = strictUtf8(*plain))
            return *text;
        return defaultValue;
    }
    const auto text = strictUtf8(bytes);
    if (!text)
        return defaultValue;  // neither protected by this user nor text: not handed out as garbage
    setValueDecode(key, *text);
    return *text;
}

bool toolRegSetting::removeValue(const QString &key, QString *error) const
{
    return platform::SettingsStore(storeFile()).remove(key, error);
}

bool toolRegSetting::clearSettings(QString *error) const
{
    return platform::SettingsStore(storeFile()).clear(error);
}

QVariantMap toolRegSetting::get_all_settings() const
{
    QVariantMap out;
    const auto entries = platform::SettingsStore(storeFile()).all();
    if (!entries)
        return out;
    for (const auto &[name, v] : *entries) {
        if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty())
            out.insert(name, QVariant());
        else
            out.insert(name, v);
    }
    return out;
}

namespace {

// Earlier builds could lose the vendor name and keep the store and its key at the configuration
// folder's root. What such a store holds that ours does not is taken in, protected values sealed anew
// under our key; then the old files go. A file there that is not a store of this layout is left alone.
int adoptMisplacedStore(const toolRegSetting &settings, QString *error)
{
    const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    const QString oldStore = config.filePath(settings.application + QStringLiteral(".json"));
    const QString oldKey = config.filePath(QFileInfo(settings.keyFile()).fileName());
    if (oldStore == settings.storeFile() || !QFileInfo::exists(oldStore))
        return 0;
    auto entries = platform::SettingsStore(oldStore).all();
    if (!entries)
        return 0;
    const platform::UserProtect before(oldKey);
    const platform::UserProtect after(settings.keyFile());
    for (auto &entry : *entries) {
        if (entry.second.typeId() != QMetaType::QByteArray)
            continue;
        const auto plain = before.unprotect(entry.second.toByteArray());
        if (!plain)
            continue;
        const auto sealed = after.protect(*plain);
        if (!sealed) {
            *error = QStringLiteral("cannot protect %1 under %2").arg(entry.first, settings.keyFile());
            return 0;
        }
        entry.second = *sealed;
    }
    if (!platform::SettingsStore(settings.storeFile()).addMissing(*entries, error))
        return 0;
    QFile::remove(oldStore);
    if (QFileInfo(oldKey).size() == kUserKeySize)
        QFile::remove(oldKey);
    return int(entries->size());
}

}  // namespace

toolRegSetting::Upkeep toolRegSetting::upkeepAtStart() const
{
    Upkeep result;
    const platform::SettingsStore::Upkeep store = platform::SettingsStore(storeFile()).upkeep();
    result.damagedAside = store.damagedAside;
    result.error = store.error;
    result.lockUnavailable = store.lockUnavailable;
    result.unreadableValues = store.unreadableValues;
    QString error;
    result.adopted = adoptMisplacedStore(*this, &error);
    if (!error.isEmpty())
        result.error = result.error.isEmpty() ? error : result.error + QLatin1Char('\n') + error;
    return result;
}

toolRegSetting &regWindowSettings()
{
    static toolRegSetting instance(nullptr, QStringLiteral("WindowSettings"));
    return instance;
}

namespace settingkeys {

bool isProtected(const QString &key)
{
    for (const Key &k : table) {
        if (k.kind == Kind::ProtectedText && key.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace settingkeys
