#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Decoding bytes whole in a named encoding, refusing any that do not read.
namespace strictdecode {

// `bytes` decoded with ICU's converter `name`; nothing on any illegal or unassigned sequence.
// For GBK, codes it leaves unassigned, which ICU maps into the private-use area, count as illegal.
std::optional<QString> decode(const char *name, QByteArrayView bytes);

}  // namespace strictdecode
