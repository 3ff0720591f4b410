/*
 * Reads the translated texts straight from the bytes of a .qm file. qmTranslations() checks the
 * 16-byte signature and steps over sections until it meets the messages, whose tagged fields
 * messages() then walks. Sizes come from the file, so they are checked against the end before a
 * body is read; a size that runs past it ends the walk, and messages() keeps the texts found so
 * far.
 */
#include "support/qmcatalogue.h"

#include <QFile>
#include <QtEndian>

namespace testsupport {

namespace {

// The catalogue's sections and the tags of a message's fields (Qt's translator writes them so).
constexpr unsigned char kMessagesSection = 0x69;
constexpr unsigned char kEnd = 1, kTranslation = 3, kObsolete1 = 5, kObsolete2 = 9;
const char kMagic[] = "\x3C\xB8\x64\x18\xCA\xEF\x9C\x95\xCD\x21\x1C\xBF\x60\xA1\xBD\xDD";

// Does no range check: the caller makes sure that four bytes are left at this place.
quint32 big_endian(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

QStringList messages(const QByteArray &bytes, qsizetype at, qsizetype end)
{
    QStringList out;
    while (at < end) {
        const auto tag = static_cast<unsigned char>(bytes[at++]);
        if (tag == kEnd || tag == kObsolete1 || tag == kObsolete2)
            continue;
        if (at + 4 > end)
            break;
        const quint32 size = big_endian(bytes, at);
        at += 4;
        // Has to come before the range check, which would take this marker for a huge size and end
        // the walk.
        if (size == 0xFFFFFFFFu)
            continue;  // a null text
        if (at + qsizetype(size) > end)
            break;
        if (tag == kTranslation) {
            // The text is big-endian UTF-16, two bytes a unit: a size of 10 gives 5 units.
            QString text(qsizetype(size / 2), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i)
                text[i] = QChar(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(bytes.constData()) + at + 2 * i));
            out.append(text);
        }
        at += size;
    }
    return out;
}

}  // namespace

QStringList qmTranslations(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith(QByteArrayView(kMagic, 16)))
        return {};
    // A section starts with five bytes, its tag and a four-byte size. With size 20 at offset 16
    // the body runs from 21 up to 41, where the next section starts.
    for (qsizetype at = 16; at + 5 <= bytes.size();) {
        const auto section = static_cast<unsigned char>(bytes[at]);
        const qsizetype size = big_endian(bytes, at + 1);
        at += 5;
        if (at + size > bytes.size())
            break;
        if (section == kMessagesSection)
            return messages(bytes, at, at + size);
        at += size;
    }
    return {};
}

}  // namespace testsupport
