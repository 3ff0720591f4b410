/*
 * Judges a value by its type: numbers against zero, texts and containers by emptiness. The
 * QVariant overload converts Qt's JSON types and passes them to the ojson overload, so both follow
 * one rule for JSON.
 */
#include "utils/isset.h"

#include "json/orderedjson.h"

#include <QJsonValue>

bool is_set(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong() != 0;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // Not-a-number compares unequal to 0 and so counts as set, while -0.0 equals 0 and does
        // not.
        return value.toDouble() != 0;
    case QMetaType::QString:
        // Nothing is trimmed, so a single space counts as set.
        return !value.toString().isEmpty();
    case QMetaType::QByteArray:
        return !value.toByteArray().isEmpty();
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return !value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return !value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return !value.toHash().isEmpty();
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        // Judged by content: a QJsonValue holding 0 or an empty object is not set, although it is
        // not null.
        return is_set(ojson::Value::fromQJson(QJsonValue::fromVariant(value)));
    default:
        // Any other object counts as set, unless it is a null of its kind.
        return !value.isNull();
    }
}

bool is_set(const ojson::Value &value)
{
    switch (value.kind()) {
    case ojson::Value::Kind::Null:
        return false;
    case ojson::Value::Kind::Bool:
        return value.toBool();
    case ojson::Value::Kind::Int:
        return value.toInt() != 0;
    case ojson::Value::Kind::Double:
        return value.toDouble() != 0;
    case ojson::Value::Kind::String:
        return !value.toString().isEmpty();
    case ojson::Value::Kind::Array:
    case ojson::Value::Kind::Object:
        return value.size() > 0;
    }
    // A kind without a case above counts as not set.
    return false;
}
