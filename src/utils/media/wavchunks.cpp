/*
 * Walks a RIFF or RIFX WAVE file chunk by chunk, reading just the 8-byte heads, and takes the byte
 * order of the lengths from the leading tag. A file without a complete WAVE header, even one under
 * 12 bytes, passes at once.
 */
#include "utils/media/wavchunks.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace utool {

bool safe_for_sndfile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray riff = file.read(12);
    const bool little = riff.startsWith("RIFF");
    if (riff.size() != 12 || !(little || riff.startsWith("RIFX")) || riff.mid(8, 4) != "WAVE")
        return true;
    bool has_format = false;
    bool has_data = false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        if (!file.seek(pos))
            return false;
        const QByteArray head = file.read(8);
        if (head.size() != 8)
            return false;
        const QByteArray id = head.left(4);
        const qint64 length = little ? qFromLittleEndian<quint32>(head.constData() + 4)
                                     : qFromBigEndian<quint32>(head.constData() + 4);
        // The 32-bit length is added in 64 bits, so the sum cannot wrap, and pos grows by at least
        // 8 each round, which ends the loop.
        const qint64 end = pos + 8 + length;
        if (id == "data") {
            has_data = true;
            // Nothing is left to walk here, so the format chunk must have come earlier.
            if (end >= size)
                break;
        } else if (end > size) {
            return false;
        } else if (id == "fmt ") {
            has_format = true;
        }
        // Odd lengths are followed by one pad byte.
        pos = end + (length & 1);
    }
    return has_format && has_data;
}

}  // namespace utool
