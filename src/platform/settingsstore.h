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
class SettingsStore final {
public:
    enum class Status { Ok, Missing, Unreadable };

    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_path; }
    bool exists() const;

    // The stored value (qint64, QString or QByteArray); Missing when the file or the name is absent,
    // Unreadable when the file exists but cannot be opened or parsed.
    Status read(const QString &name, QVariant *value) const;
    // Stores a number, a text or bytes under `name`, replacing any value of that name.
    bool write(const QString &name, const QVariant &value, QString *error = nullptr);
    // A missing name or file is no failure.
    bool remove(const QString &name, QString *error = nullptr);
    bool clear(QString *error = nullptr);
    // Every stored name and value, in the order they were first written.
    std::optional<QList<std::pair<QString, QVariant>>> all() const;

    static constexpr qint64 kMaxNumber = 4294967295LL;

private:
    using Entries = QList<std::pair<QString, QVariant>>;
    Status load(Entries *entries) const;
    bool save(const Entries &entries, QString *error);

    QString m_path;
};

// "<XDG config folder>/<vendor>/<application>.json"
QString settingsFilePath(const QString &vendor, const QString &application);

}  // namespace platform
