#pragma once

#include <QByteArray>

namespace testsupport {

// `utf8` written in `set` by iconv (its names: "CP1251", "SHIFT_JIS"); empty when iconv lacks the
// set or the text holds a character the set cannot write.
QByteArray iconvEncoded(const char *set, const QByteArray &utf8);

}  // namespace testsupport
