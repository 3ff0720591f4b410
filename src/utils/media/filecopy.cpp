/*
 * Copies a file with QFile and then stamps the copy with the source's times, leaving through the
 * shared `fail` lambda at the first step that goes wrong.
 */
#include "utils/media/filecopy.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace utool {

bool copy_file_keeping_times(const QString &from, const QString &to, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo source(from);
    if (!source.isFile())
        return fail(QStringLiteral("No such file: ") + from);
    // Read before copying: the copy itself reads the source.
    const QDateTime modified = source.lastModified();
    const QDateTime accessed = source.lastRead();
    // QFile::copy refuses an existing target, so the old file has to go first.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return fail(QStringLiteral("Cannot replace ") + to);
    QFile original(from);
    if (!original.copy(to))
        return fail(original.errorString());
    // setFileTime needs an open file, and ReadWrite opens it without truncating what was just
    // copied.
    QFile copy(to);
    if (!copy.open(QIODevice::ReadWrite) || !copy.setFileTime(modified, QFileDevice::FileModificationTime)
        || !copy.setFileTime(accessed, QFileDevice::FileAccessTime))
        return fail(copy.errorString());
    return true;
}

}  // namespace utool
