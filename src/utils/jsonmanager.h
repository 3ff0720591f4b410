#pragma once

#include "json/orderedjson.h"

#include <QString>

#include <optional>

// A whole-file JSON store (the draft's row list). Written as UTF-8 without BOM, non-ASCII kept,
// indent 4, CR LF line ends and no line end after the last bracket; a rewrite replaces the file
// atomically, so a failed write leaves the previous content whole.
class JsonManager final {
public:
    // Creates the folder of the file; ok() is false when that fails.
    explicit JsonManager(const QString &filepath);

    QString filename;

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }

    bool file_exists() const;
    // `defalu` when nothing is at `filename`; nothing (nullopt) when the file cannot be read, holds a BOM,
    // is not UTF-8 or is not JSON.
    std::optional<ojson::Value> get_json(const ojson::Value &defalu = ojson::Value(), QString *error = nullptr) const;
    bool add_all_json(const ojson::Value &data, QString *error = nullptr) const;
    std::optional<ojson::Value> get_key(const QString &key, QString *error = nullptr) const;
    bool set_json(const QString &key, const ojson::Value &value, QString *error = nullptr) const;
    // False when the record lacks `key` (the file is left as it is) or on failure.
    bool delete_key(const QString &key, QString *error = nullptr) const;

    // The exact bytes add_all_json writes for `data`.
    static QByteArray layout(const ojson::Value &data);

private:
    std::optional<ojson::Value> readRecord(QString *error) const;

    bool m_ok = true;
    QString m_error;
};
