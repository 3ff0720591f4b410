#pragma once

#include "json/orderedjson.h"
#include "utils/settings/devinfo.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The web API's request encoding, shared by the client and the stand-in service.
namespace webapi {

// Percent-encoding of UTF-8 bytes keeping only letters, digits and "_.-~"; with
// `plusForSpace` a blank becomes "+" (form encoding).
QByteArray quote(const QString &text, bool plusForSpace = false);
// Inverse of quote (also reads "+" as a blank when asked).
QString unquote(const QByteArray &text, bool plusIsSpace = false);

// Device record -> JSON (\u escapes) -> JSON string of that text -> Base64 -> percent-encoded.
QString encodeDevinfo(const DevInfoRecord &rec);
std::optional<DevInfoRecord> decodeDevinfo(const QString &encoded);

// MD5 of prefix + t + "_" + (t - offset) + suffix.
QString makeSign(qint64 t);

// A field value as the form writes it: numbers in decimal, booleans "True"/"False".
QString formValueText(const ojson::Value &v);
// Fields in the record's order as name=value joined by "&"; null values are left out.
QByteArray formEncode(const ojson::Value &fields);
// Name/value pairs of a form body, in order.
QList<QPair<QString, QString>> formDecode(const QByteArray &body);

}  // namespace webapi
