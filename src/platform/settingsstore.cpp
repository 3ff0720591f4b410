/*
 * Keeps named settings of three kinds (number, text, bytes) in one JSON file. Every edit goes
 * through one path: take the mutex, take the lock file, load all entries, let a callback alter
 * them in memory, and write the whole list back if it changed something. Reads take only the
 * mutex. Clearing removes the file without loading it, and upkeep tidies leftovers and moves a
 * damaged file out of the way, after which edits can succeed again.
 */
#include "platform/settingsstore.h"

#include "platform/atomicfile.h"
#include "platform/interprocesslock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cmath>

namespace platform {

namespace {

// One file holds every value, so a change is read-modify-write of the whole file: the mutex keeps two
// threads of this process apart, the lock file two processes.
QMutex &storeLock()
{
    // One mutex for the whole process, shared by all store objects, even those with different
    // paths.
    static QMutex lock;
    return lock;
}

// A change waits this long for another process's change to end; a change takes milliseconds.
constexpr int kLockTimeoutMs = 5000;
// load reports any other number as Damaged, and upkeep then moves that file aside, so raising this
// needs a reader for the old format first.
constexpr int kFormat = 1;

constexpr auto kNumber = "number";
constexpr auto kText = "text";
constexpr auto kBytes = "bytes";

// Names match without regard to case: "Font" finds an entry "font". The first match wins, and -1
// means none.
int indexOf(const SettingsStore::Entries &entries, const QString &name)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The lock needs a file of its own, because clear removes the settings file while holding it.
QString lockFileOf(const QString &path)
{
    return path + QStringLiteral(".lock");
}

// A number this store wrote is whole and within the registry's DWORD range; anything else is damage.
std::optional<QVariant> numberValue(const QJsonValue &data)
{
    if (!data.isDouble())
        return std::nullopt;
    // 42 passes and comes back as a qint64, the type write also stores, so that its unchanged
    // check can match; -1 and 2.5 are refused.
    const double d = data.toDouble();
    if (!std::isfinite(d) || d < 0 || d > static_cast<double>(SettingsStore::kMaxNumber) || std::floor(d) != d)
        return std::nullopt;
    return QVariant::fromValue<qint64>(static_cast<qint64>(d));
}

std::optional<QVariant> bytesValue(const QJsonValue &data)
{
    if (!data.isString())
        return std::nullopt;
    // Strict decoding: one invalid character refuses the value, where the default would skip it
    // and give different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QVariant(*decoded);
}

// Not taken because another process held it all along: a change must not go on. Any other failure
// is a file system without a lock service, where the mutex is all there is.
bool heldElsewhere(const InterProcessLock &lock)
{
    return !lock.isLocked() && lock.heldByAnother();
}

}  // namespace

SettingsStore::SettingsStore(QString filePath) : m_path(std::move(filePath)) {}

bool SettingsStore::exists() const
{
    return QFileInfo::exists(m_path);
}

// Entries are filled only once the file as a whole has passed, so any result but Ok leaves the
// list empty. A single bad entry does not fail the load: it is left out, reported through
// `unreadable` if given, and the result is still Ok.
SettingsStore::Loaded SettingsStore::load(Entries *entries, QStringList *unreadable) const
{
    entries->clear();
    QFile file(m_path);
    if (!file.exists())
        return Loaded::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Loaded::CannotOpen;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return Loaded::Damaged;
    const QJsonObject root = doc.object();
    // A missing format reads as 0, which differs from kFormat, so it counts as damage too.
    if (root.value(QStringLiteral("format")).toInt() != kFormat || !root.value(QStringLiteral("values")).isArray())
        return Loaded::Damaged;
    const QJsonArray values = root.value(QStringLiteral("values")).toArray();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QJsonObject o = values.at(i).toObject();
        const bool named = o.value(QStringLiteral("name")).isString();
        const QString name = named ? o.value(QStringLiteral("name")).toString() : QString();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        const QJsonValue data = o.value(QStringLiteral("data"));
        std::optional<QVariant> v;
        if (kind == QLatin1String(kNumber))
            v = numberValue(data);
        else if (kind == QLatin1String(kText))
            v = data.isString() ? std::optional<QVariant>(data.toString()) : std::nullopt;
        else if (kind == QLatin1String(kBytes))
            v = bytesValue(data);
        if (!named || !v) {
            // An entry without a name is reported by its position counted from 0: the third one
            // becomes "#2".
            if (unreadable)
                unreadable->append(named ? name : QStringLiteral("#%1").arg(i));
            continue;
        }
        entries->append({name, *v});
    }
    return Loaded::Ok;
}

// Callers see one Unreadable for both failures; code that must tell them apart, as upkeep does,
// uses Loaded directly.
SettingsStore::Status SettingsStore::statusOf(Loaded loaded)
{
    switch (loaded) {
    case Loaded::Ok:
        return Status::Ok;
    case Loaded::Missing:
        return Status::Missing;
    case Loaded::CannotOpen:
    case Loaded::Damaged:
        break;
    }
    return Status::Unreadable;
}

// Writes the complete list, so whatever is not in `entries` is gone from the file afterwards.
// change calls this with its locks held.
bool SettingsStore::save(const Entries &entries, QString *error)
{
    QJsonArray values;
    for (const auto &[name, v] : entries) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), name);
        if (v.typeId() == QMetaType::QByteArray) {
            o.insert(QStringLiteral("kind"), QLatin1String(kBytes));
            // JSON strings cannot carry arbitrary bytes, hence Base64.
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
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("values"), values);
    return replaceFileAtomically(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented), 0600, error);
}

// Runs `apply` on the current entries under both locks and saves them when it reports a change.
template <typename Change>
bool SettingsStore::change(QString *error, Change &&apply)
{
    // The mutex comes before the lock file, here as in clear and upkeep; keep that order. Both are
    // released on return, the lock file first.
    QMutexLocker locker(&storeLock());
    const QString folder = QFileInfo(m_path).absolutePath();
    // The lock file lies in this folder, so the folder must exist before the lock is tried.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const InterProcessLock lock(lockFileOf(m_path), kLockTimeoutMs);
    if (heldElsewhere(lock)) {
        if (error)
            *error = lock.error();
        return false;
    }
    Entries entries;
    // A file that exists but cannot be read is never replaced: that would lose every other value.
    const Loaded loaded = load(&entries);
    if (loaded == Loaded::CannotOpen || loaded == Loaded::Damaged) {
        if (error)
            *error = QStringLiteral("settings file %1 cannot be read").arg(m_path);
        return false;
    }
    // A missing file arrives here as an empty list, so the first write creates it. No change
    // counts as success.
    if (!apply(entries))
        return true;
    return save(entries, error);
}

// Does not wait for another process's change, as it leaves the lock file alone. `value` is set
// only when the result is Ok.
SettingsStore::Status SettingsStore::read(const QString &name, QVariant *value) const
{
    QMutexLocker locker(&storeLock());
    Entries entries;
    const Status status = statusOf(load(&entries));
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
    QVariant stored = value;
    // Whatever is neither bytes nor text must convert to a whole number in range, checked before
    // any lock is taken. true is stored as 1, while the text "12" stays text.
    if (type != QMetaType::QByteArray && type != QMetaType::QString) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok || n < 0 || n > kMaxNumber) {
            if (error)
                *error = QStringLiteral("value out of range for a number setting");
            return false;
        }
        stored = QVariant::fromValue<qint64>(n);
    }
    return change(error, [&](Entries &entries) {
        const int i = indexOf(entries, name);
        if (i < 0) {
            entries.append({name, stored});
            return true;
        }
        // The file already holds it: no rewrite, no flush to disk (the start writes a few every time).
        if (entries[i].second.typeId() == stored.typeId() && entries[i].second == stored)
            return false;
        // Only the value is replaced: the entry keeps its place and the spelling of its name.
        entries[i].second = stored;
        return true;
    });
}

bool SettingsStore::remove(const QString &name, QString *error)
{
    // With no file there is nothing to remove, and returning here avoids creating the folder and
    // lock file.
    if (!exists())
        return true;
    return change(error, [&](Entries &entries) {
        const int i = indexOf(entries, name);
        if (i < 0)
            return false;
        entries.removeAt(i);
        return true;
    });
}

// Existing values win. Since the search covers entries just appended, a name that occurs twice in
// `incoming` is added once, with its first value.
bool SettingsStore::addMissing(const Entries &incoming, QString *error)
{
    return change(error, [&](Entries &entries) {
        bool added = false;
        for (const auto &entry : incoming) {
            if (indexOf(entries, entry.first) < 0) {
                entries.append(entry);
                added = true;
            }
        }
        return added;
    });
}

// Does not go through change, which refuses an unreadable file; a damaged one can still be cleared
// this way.
bool SettingsStore::clear(QString *error)
{
    if (!exists())
        return true;
    QMutexLocker locker(&storeLock());
    const InterProcessLock lock(lockFileOf(m_path), kLockTimeoutMs);
    if (heldElsewhere(lock)) {
        if (error)
            *error = lock.error();
        return false;
    }
    QFile file(m_path);
    // Checked again under the lock, since another process may have removed the file while this one
    // waited.
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// A missing file gives an empty list; nullopt is kept for a file that exists but cannot be read.
std::optional<SettingsStore::Entries> SettingsStore::all() const
{
    QMutexLocker locker(&storeLock());
    Entries entries;
    if (statusOf(load(&entries)) == Status::Unreadable)
        return std::nullopt;
    return entries;
}

SettingsStore::Upkeep SettingsStore::upkeep()
{
    Upkeep result;
    const QString folder = QFileInfo(m_path).absolutePath();
    // No folder means nothing to tidy, and the lock file would have nowhere to go.
    if (!QFileInfo(folder).isDir())
        return result;
    QMutexLocker locker(&storeLock());
    // Holding the lock, no save of any process is under way: every temporary file of ours is left over.
    const InterProcessLock lock(lockFileOf(m_path), kLockTimeoutMs);
    if (heldElsewhere(lock)) {
        result.error = lock.error();
        return result;
    }
    // Without a lock another process's save may be under way: its temporary file stays.
    if (lock.isLocked())
        result.removedTempFiles = removeLeftoverTempFiles(m_path);
    else
        result.lockUnavailable = lock.error();
    Entries entries;
    // Only damaged content is moved. A file that merely cannot be opened stays, since its values
    // may be intact. Names of single bad entries are collected in either case.
    if (load(&entries, &result.unreadableValues) != Loaded::Damaged)
        return result;
    const QString aside = damagedAsidePath(m_path);
    // Once the file is moved, the next change finds it missing and starts a new one. QFile::rename
    // does not overwrite, so a taken name ends in the error below.
    if (QFile::rename(m_path, aside))
        result.damagedAside = aside;
    else
        result.error = QStringLiteral("cannot move %1 aside").arg(m_path);
    return result;
}

QString settingsFilePath(const QString &vendor, const QString &application)
{
    // On Linux this is usually ~/.config, so vendor "v" and application "a" give
    // ~/.config/v/a.json.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(QDir(config).filePath(vendor)).filePath(application + QStringLiteral(".json"));
}

}  // namespace platform
