#include "utils/records/recordref.h"

#include "utils/isset.h"

#include <cmath>

namespace records {

bool RecordRef::has(const QString &key) const
{
    if (m_map) {
        const auto it = m_map->constFind(key);
        return it != m_map->cend() && it->isValid() && !it->isNull();
    }
    return m_json->isObject() && !m_json->value(key).isNull();
}

QVariant RecordRef::value(const QString &key) const
{
    if (m_map) {
        const QVariant v = m_map->value(key);
        return v.isNull() ? QVariant() : v;
    }
    return m_json->isObject() ? m_json->value(key).toVariant() : QVariant();
}

ojson::Value RecordRef::json(const QString &key) const
{
    if (m_map)
        return ojson::Value::fromVariant(m_map->value(key));
    return m_json->isObject() ? m_json->value(key) : ojson::Value();
}

namespace {

bool isNumberKind(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberOf(const QVariant &v)
{
    if (isNumberKind(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}

}  // namespace

QString text(RecordRef record, const QString &key, const QString &fallback)
{
    const QVariant v = record.value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return ojson::float_repr(v.toDouble());
    if (isNumberKind(v) && v.typeId() != QMetaType::Bool)
        return v.toString();
    return fallback;
}

qint64 integer(RecordRef record, const QString &key, qint64 fallback)
{
    const QVariant v = record.value(key);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    const std::optional<double> d = numberOf(v);
    if (!d || !std::isfinite(*d) || std::fabs(*d) >= 9.2e18)
        return fallback;
    return static_cast<qint64>(std::trunc(*d));
}

double number(RecordRef record, const QString &key, double fallback)
{
    return numberOf(record.value(key)).value_or(fallback);
}

std::optional<double> optional_number(RecordRef record, const QString &key)
{
    return numberOf(record.value(key));
}

bool flag(RecordRef record, const QString &key)
{
    return is_set(record.value(key));
}

QVariantMap record(RecordRef parent, const QString &key)
{
    const QVariant v = parent.value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QStringList text_list(RecordRef record, const QString &key)
{
    QStringList out;
    const QVariant v = record.value(key);
    if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
        return out;
    for (const QVariant &item : v.toList())
        if (item.typeId() == QMetaType::QString)
            out.append(item.toString());
    return out;
}

}  // namespace records
