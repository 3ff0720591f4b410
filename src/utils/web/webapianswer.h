#pragma once

#include "json/orderedjson.h"

#include <QString>
#include <QVariant>

class AesCryptoPhp;

// The `data` member of the web API's answers: Base64 of the AES-256-CBC ciphertext of the
// Base64 of the payload's UTF-8 JSON.
namespace webapi {

// Decoded payload of `data`; nothing when it is missing, not text, or fails any step.
std::optional<ojson::Value> decodeAnswerData(const QVariant &data, const AesCryptoPhp &cipher);
// The service's side: the `data` text for a payload.
QString encodeAnswerData(const ojson::Value &payload, const AesCryptoPhp &cipher);

}  // namespace webapi

// The answer's payload with the process-wide cipher; an empty record when it can't be decoded.
QVariant get_ajax_data(const QVariantMap &res);
