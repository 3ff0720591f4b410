#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

// Replaces `path` whole or not at all: the content goes to a partial file beside it (created
// with `mode`, never wider), is flushed to disk and renamed over `path`. On failure `path` keeps its
// earlier content and `error` holds the system's reason: a write cut short by a full disk or a file-size
// limit reports that cause, not an unknown error.
bool replaceFileAtomically(const QString &path, const QByteArray &content, mode_t mode, QString *error = nullptr);

// The same for ordinary files: the replacement keeps the mode of the file it replaces; a new file gets
// what the process's umask allows, as a plain create would.
bool replaceFileAtomically(const QString &path, const QByteArray &content, QString *error = nullptr);

// Removes this user's partial files that interrupted replacements of `path` left beside it (and
// those of earlier versions, "<name>." and six letters or digits). Call only while no replacement
// of `path` can be under way.
int removeLeftoverTempFiles(const QString &path);

// Where a damaged `path` is moved aside: "<path>.damaged-<yyyyMMdd-HHmmss>", with "-2", "-3", ...
// added when that name is taken.
QString damagedAsidePath(const QString &path);

}  // namespace platform
