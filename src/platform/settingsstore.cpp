#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

// One file holds every value, so a change is read-modify-write of the whole file:
// the lock keeps two threads (the UI and a worker) from losing each other's value.
QMutex &storeLock()
{
    static QMutex lock;
    return lock;
}

constexpr auto kNumber = "number";
constexpr auto kText = "text";
constexpr auto kBytes = "bytes";

int indexOf(const QList<std::pair<QString, QVariant>> &entries, const QString &name)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

SettingsStore::SettingsStore(QString filePath) : m_path(std::move(filePath)) {}

bool SettingsStore::exists() const
{
    return QFileInfo::exists(m_path);
}

SettingsStore::Status SettingsStore::load(Entries *entries) const
{
    entries->clear();
    QFile file(m_path);
    if (!file.exists())
        return Status::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Status::Unreadable;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return Status::Unreadable;
    const QJsonArray values = doc.object().value(QStringLiteral("values")).toArray();
    for (const QJsonValue &item : values) {
        const QJsonObject o = item.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        const QJsonValue data = o.value(QStringLiteral("data"));
        if (name.isEmpty() && !o.contains(QStringLiteral("name")))
            continue;
        QVariant v;
        if (kind == QLatin1String(kNumber))
            v = QVariant::fromValue<qint64>(static_cast<qint64>(data.toDouble()));
        else if (kind == QLatin1String(kText))
            v = data.toString();
        else if (kind == QLatin1String(kBytes))
            v = QByteArray::fromBase64(data.toString().toLatin1());
        else
            continue;  // a kind this store never writes
        entries->append({name, v});
    }
    return Status::Ok;
}

bool SettingsStore::save(const Entries &entries, QString *error)
{
    QJsonArray values;
    for (const auto &[name, v] : entries) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), name);
        if (v.typeId() == QMetaType::QByteArray) {
            o.insert(QStringLiteral("kind"), QLatin1String(kBytes));
            o.insert(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
        } else if (v.typeId() == QMetaType::QString) {
            o.insert(QStringLiteral("kind"), QLatin1String(kText));
            o.insert(QStringLiteral("data"), v.toString());
        } else {
            o.insert(QStringLiteral("kind"), QLatin1String(kNumber));
            o.insert(QStringLiteral("data"), static_cast<double>(v.toLongLong()));
        }
        values.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("values"), values);

    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(m_path);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // The temporary file is still empty when its mode is narrowed, so nothing is ever readable by others.
    // Unbuffered, so a short write shows in write()'s count instead of being lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

SettingsStore::Status SettingsStore::read(const QString &name, QVariant *value) const
{
    QMutexLocker locker(&storeLock());
    Entries entries;
    const Status status = load(&entries);
    if (status != Status::Ok)
        return status;
    const int i = indexOf(entries, name);
    if (i < 0)
        return Status::Missing;
    *value = entries[i].second;
    return Status::Ok;
}

bool SettingsStore::write(const QString &name, const QVariant &value, QString *error)
{
    const int type = value.typeId();
    if (type != QMetaType::QByteArray && type != QMetaType::QString) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok || n < 0 || n > kMaxNumber) {
            if (error)
                *error = QStringLiteral("value out of range for a number setting");
            return false;
        }
    }
    QMutexLocker locker(&storeLock());
    Entries entries;
    // A file that exists but cannot be read is never replaced: that would lose every other value.
    if (load(&entries) == Status::Unreadable) {
        if (error)
            *error = QStringLiteral("settings file %1 cannot be read").arg(m_path);
        return false;
    }
    QVariant stored = value;
    if (type != QMetaType::QByteArray && type != QMetaType::QString)
        stored = QVariant::fromValue<qint64>(value.toLongLong());
    const int i = indexOf(entries, name);
    if (i >= 0)
        entries[i].second = stored;
    else
        entries.append({name, stored});
    return save(entries, error);
}

bool SettingsStore::remove(const QString &name, QString *error)
{
    QMutexLocker locker(&storeLock());
    Entries entries;
    const Status status = load(&entries);
    if (status == Status::Missing)
        return true;
    if (status == Status::Unreadable) {
        if (error)
            *error = QStringLiteral("settings file %1 cannot be read").arg(m_path);
        return false;
    }
    const int i = indexOf(entries, name);
    if (i < 0)
        return true;
    entries.removeAt(i);
    return save(entries, error);
}

bool SettingsStore::clear(QString *error)
{
    QMutexLocker locker(&storeLock());
    QFile file(m_path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

std::optional<QList<std::pair<QString, QVariant>>> SettingsStore::all() const
{
    QMutexLocker locker(&storeLock());
    Entries entries;
    const Status status = load(&entries);
    if (status == Status::Unreadable)
        return std::nullopt;
    return entries;
}

QString settingsFilePath(const QString &vendor, const QString &application)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(QDir(config).filePath(vendor)).filePath(application + QStringLiteral(".json"));
}

}  // namespace platform
