#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

// What the harnesses share: the input as bytes, and as a file for readers that take a path.
namespace fuzzinput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// One scratch file per process in the temporary folder, rewritten for every input and removed
// when the process ends normally.
inline QString asFile(const uint8_t *data, size_t size, const char *suffix)
{
    struct Scratch {
        QString path;
        ~Scratch() { QFile::remove(path); }
    };
    static const Scratch scratch{QDir::temp().filePath(QStringLiteral("vesk-fuzz-%1%2").arg(getpid()).arg(QString::fromLatin1(suffix)))};
    QFile f(scratch.path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes(data, size)) != qint64(size))
        std::abort();
    return scratch.path;
}

// A crash report rather than a silently wrong result.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace fuzzinput
