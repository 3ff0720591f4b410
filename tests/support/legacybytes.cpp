/*
 * Converts UTF-8 text to another character set through iconv, in one pass over a buffer sized up
 * front.
 */
#include "support/legacybytes.h"

#include <iconv.h>

namespace testsupport {

QByteArray iconvEncoded(const char *set, const QByteArray &utf8)
{
    iconv_t cd = iconv_open(set, "UTF-8");
    if (cd == iconv_t(-1))
        return {};
    // Four bytes per input byte plus 16 for escape sequences: 3 input bytes get 28, cut to the
    // written length at the end.
    QByteArray out(utf8.size() * 4 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(utf8.constData());
    size_t in_left = size_t(utf8.size());
    char *to = out.data();
    size_t out_left = size_t(out.size());
    size_t done = iconv(cd, &in, &in_left, &to, &out_left);
    // A stateful set (ISO-2022-JP) ends in its initial state.
    if (done != size_t(-1))
        done = iconv(cd, nullptr, nullptr, &to, &out_left);
    iconv_close(cd);
    if (done == size_t(-1) || in_left != 0)
        return {};
    out.truncate(out.size() - qsizetype(out_left));
    return out;
}

}  // namespace testsupport
