/*
 * Runs the whole buffer through an ICU converter that stops at the first bad sequence, so a caller
 * gets complete text or nothing.
 */
#include "formats/strictdecode.h"

#include <unicode/ucnv.h>

namespace strictdecode {

std::optional<QString> decode(const char *name, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open(name, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU's default callback would substitute U+FFFD and still report success.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A single-byte set never gives more UTF-16 units than bytes, nor a multi-byte one.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    // Closed before the status check, so the failure return does not leak the converter.
    ucnv_close(conv);
    if (U_FAILURE(status))
        return std::nullopt;
    // Two double-byte characters are 4 bytes: 5 units allotted, 2 kept.
    out.truncate(n);
    if (qstrcmp(name, "GBK") == 0)
        for (QChar c : std::as_const(out))
            if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
                return std::nullopt;
    return out;
}

}  // namespace strictdecode
