#pragma once

#include "json/orderedjson.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace records {

// A read-only view of a key/value record held either as a QVariantMap or as an order-keeping
// JSON object, so one getter serves both forms. It does not own the record.
class RecordRef final {
public:
    RecordRef(const QVariantMap &map) : m_map(&map) {}
    RecordRef(const ojson::Value &json) : m_json(&json) {}

    // Present with a value other than null.
    bool has(const QString &key) const;
    // Invalid when the key is missing or null.
    QVariant value(const QString &key) const;
    // Null when the key is missing.
    ojson::Value json(const QString &key) const;

private:
    const QVariantMap *m_map = nullptr;
    const ojson::Value *m_json = nullptr;
};

// Typed reads. A key that is missing or null reads as the fallback, and so does a value of a
// kind the read cannot take.

// A text as it is; a number as its decimal text.
QString text(RecordRef record, const QString &key, const QString &fallback = QString());
// A number or a numeric text, the fraction dropped.
qint64 integer(RecordRef record, const QString &key, qint64 fallback = 0);
// A number or a numeric text.
double number(RecordRef record, const QString &key, double fallback = 0);
std::optional<double> optional_number(RecordRef record, const QString &key);
// The value's truth (is_set): false when missing.
bool flag(RecordRef record, const QString &key);
// A nested record; empty when missing or not a record.
QVariantMap record(RecordRef parent, const QString &key);
// A list of texts; items that are not texts are left out.
QStringList text_list(RecordRef record, const QString &key);

}  // namespace records
