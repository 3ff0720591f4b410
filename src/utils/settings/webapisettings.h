#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Values shared with the maker's web service and the chat services: the fixed pieces of the
// device id, the payload cipher and the request signature, and the service addresses.
// They are settings with built-in defaults; the settings store plugs in as the reader.
namespace webapi_settings {

using Reader = std::function<QVariant(const QString &key)>;

// Installs the lookup the accessors consult first; an invalid QVariant means "use the default".
void setReader(Reader reader);

QString deviceIdPrefix();      // 9 characters ending in "_"
QString cipherKeyPiece();      // 13 characters
QString cipherIvPiece();       // 12 characters
QString cipherSuffixPiece();   // 10 characters
QString cipherVariantLocal();  // 2 lower-case letters (local service client)
QString cipherVariantPhp();    // 3 lower-case letters (web API answers)
QString signPrefix();          // 9 characters
qint64 signOffset();           // 7 digits
QString signSuffix();          // 2 characters

// Base address of the online chat-completions service; "/chat/completions" is appended.
QString chatApiBase();
// Developer build: the local language-model server program and its model file.
QString llamaServerPath();
QString llamaModelPath();

}  // namespace webapi_settings
