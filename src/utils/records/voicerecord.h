#pragma once

#include "utils/records/recordref.h"

// `voice_record`: one voice of the user's library (a row of the sounds table), handed whole
// from the voice pickers to the dubbing editors and the speech-synthesis job.
namespace records::voice_record {

namespace keys {
inline const QString title = QStringLiteral("title");            // the name the user gave it
inline const QString wavpath16k = QStringLiteral("wavpath16k");  // its sample, 16 kHz WAV
}  // namespace keys

inline QString title(RecordRef v) { return text(v, keys::title); }
inline QString wavpath16k(RecordRef v) { return text(v, keys::wavpath16k); }

}  // namespace records::voice_record

namespace records::voice_record {

// The record shown for a segment that has no voice of its own yet; a fresh copy each call.
inline QVariantMap placeholder()
{
    return {{QStringLiteral("id"), 0},          {keys::title, QStringLiteral("请选择音色")},
            {QStringLiteral("content"), QString()}, {QStringLiteral("fav"), 0},
            {QStringLiteral("lang"), 0},        {QStringLiteral("add_time"), 0},
            {QStringLiteral("wavpath"), QString()}, {keys::wavpath16k, QString()}};
}

}  // namespace records::voice_record

namespace records::voice_record {

// A voice as a picker gives it (a map, keys sorted) in the sounds table's column order, the
// order its stored JSON shows; keys beyond the table's follow in the map's order.
inline ojson::Value ordered(const QVariantMap &voice)
{
    static const QStringList columns{QStringLiteral("id"),       QStringLiteral("title"),   QStringLiteral("content"),
                                     QStringLiteral("fav"),      QStringLiteral("lang"),    QStringLiteral("add_time"),
                                     QStringLiteral("wavpath"),  keys::wavpath16k};
    ojson::Value out = ojson::Value::object();
    for (const QString &key : columns) {
        if (voice.contains(key))
            out.insert(key, ojson::Value::fromVariant(voice.value(key)));
    }
    for (auto it = voice.constBegin(); it != voice.constEnd(); ++it) {
        if (!columns.contains(it.key()))
            out.insert(it.key(), ojson::Value::fromVariant(it.value()));
    }
    return out;
}

}  // namespace records::voice_record
