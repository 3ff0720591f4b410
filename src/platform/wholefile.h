#pragma once

#include "platform/seam.h"

#include <QString>

namespace platform {

// The write(2) and rename(2) of the whole-file writers, so that a test can stand in for a full
// disk or for a move across file systems.
class FileWrites {
public:
    virtual ~FileWrites() = default;
    // As write(2): the count written, or -1 with errno set.
    virtual long write(int fd, const char *data, long size) = 0;
    // As rename(2) between paths in the local encoding: 0, or -1 with errno set.
    virtual int rename(const char *from, const char *to) = 0;
};
FileWrites &fileWrites();
using ScopedFileWrites = ScopedSeam<FileWrites>;

// Writes everything through fileWrites() or gives errno's reason. A short count is not an error by
// itself: the write of the rest then fails with the real cause (ENOSPC, EFBIG).
int writeAll(int fd, const char *data, qint64 size);

// Moves `from` to `to` (replacing a file there) whole or not at all. On one file system it is a
// rename. Across file systems the content is copied into a temporary file beside `to`, flushed to
// disk and its size checked against the source before it is renamed to `to` and the source goes.
// On failure `to` is untouched, no partial copy stays, the source stays and `error` holds the
// system's reason ("No space left on device").
bool moveFileWhole(const QString &from, const QString &to, QString *error = nullptr);

// The copy of moveFileWhole across file systems, on its own: `to` gets the whole content of `from`
// (flushed, its size checked) or stays as it was.
bool copyFileWhole(const QString &from, const QString &to, QString *error = nullptr);

}  // namespace platform
