#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace platform {

// A per-user store of named values standing in for a registry key: one JSON file,
// rewritten whole and atomically on every change, readable by its owner only.
// Value kinds are kept: numbers (0 .. 4294967295), texts and bytes. Names compare
// without regard to case; a name keeps the letter case it was first written with.
// Changes are serialised across threads and processes (the developer and the packaged
// build may share one store), so no writer loses another's value; where the file system gives no
// lock, across threads only. A value that cannot be read (of another kind than its own) is left out
// and the rest kept; it goes with the next change.
class SettingsStore final {
public:
    enum class Status { Ok, Missing, Unreadable };
    using Entries = QList<std::pair<QString, QVariant>>;

    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_path; }
    bool exists() const;

    // The stored value (qint64, QString or QByteArray); Missing when the file or the name is absent,
    // Unreadable when the file exists but cannot be opened or is damaged (not this store's layout).
    Status read(const QString &name, QVariant *value) const;
    // Stores a number, a text or bytes under `name`, replacing any value of that name.
    bool write(const QString &name, const QVariant &value, QString *error = nullptr);
    // A missing name or file is no failure.
    bool remove(const QString &name, QString *error = nullptr);
    bool clear(QString *error = nullptr);
    // Every stored name and value, in the order they were first written.
    std::optional<Entries> all() const;
    // Adds the entries whose names the store does not hold yet, in one change.
    bool addMissing(const Entries &entries, QString *error = nullptr);

    // What the start-up found: leftover temporary files of killed saves are removed, and a damaged
    // file is moved aside so that a fresh store starts in its place.
    struct Upkeep {
        int removedTempFiles = 0;
        QString damagedAside;  // where the damaged file now lies; empty when there was none
        QString error;         // a damaged file that could not be moved aside
        QString lockUnavailable;           // why the file system gives no lock; empty when it does
        QStringList unreadableValues;      // names of the values left out ("#<position>" when nameless)
    };
    Upkeep upkeep();

    static constexpr qint64 kMaxNumber = 4294967295LL;

private:
    enum class Loaded { Ok, Missing, CannotOpen, Damaged };
    Loaded load(Entries *entries, QStringList *unreadable = nullptr) const;
    static Status statusOf(Loaded loaded);
    bool save(const Entries &entries, QString *error);
    template <typename Change>
    bool change(QString *error, Change &&apply);

    QString m_path;
};

// "<XDG config folder>/<vendor>/<application>.json"
QString settingsFilePath(const QString &vendor, const QString &application);

}  // namespace platform
