#include "utils/media/failurecause.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace failurecause {

namespace {

// A path out of a log kept as a JSON array of lines has its non-ASCII letters as \u escapes.
QString unescaped(const QString &path)
{
    if (!path.contains(QLatin1Char('\\')))
        return path;
    const QJsonArray parsed = QJsonDocument::fromJson("[\"" + path.toUtf8() + "\"]").array();
    return parsed.size() == 1 && parsed.first().isString() ? parsed.first().toString() : path;
}

// Whether `message` carries the system's words for the error `code`: C's English (ffmpeg's logs, SQLite),
// the locale's strerror, or Qt's translated text, which the program's Chinese Qt translations put
// in QFile's errors ("设备中已没有剩余空间").
bool names(const QString &message, int code, const char *english)
{
    if (message.contains(QLatin1String(english), Qt::CaseInsensitive))
        return true;
    const QString local = QString::fromLocal8Bit(std::strerror(code));
    if (!local.isEmpty() && message.contains(local, Qt::CaseInsensitive))
        return true;
    const QString translated = QCoreApplication::translate("QIODevice", english);
    return translated != QLatin1String(english) && message.contains(translated);
}

}  // namespace

QString disk_full(const QString &file)
{
    return QStringLiteral("磁盘空间不足，无法写入文件：") + file;
}

QString missing_file(const QString &file)
{
    return QStringLiteral("找不到文件：") + file + QStringLiteral("，请检查它是否已被移动或删除。");
}

QString file_too_large(const QString &file)
{
    return QStringLiteral("文件超过了系统允许的大小，无法写入文件：") + file;
}

QString empty_media(const QString &file)
{
    return QStringLiteral("文件是空的（0 字节），不是有效的媒体文件：") + file;
}

QString not_media(const QString &file)
{
    return QStringLiteral("不是有效的音视频文件，无法读取：") + file;
}

QString of(const QString &message, const QString &file)
{
    // SQLite says "database or disk is full" for SQLITE_FULL.
    if (names(message, ENOSPC, "No space left on device") || message.contains(QLatin1String("ENOSPC")) ||
        names(message, EDQUOT, "Disk quota exceeded") ||
        message.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return disk_full(file);
    if (names(message, EFBIG, "File too large") || message.contains(QLatin1String("EFBIG")))
        return file_too_large(file);
    if (names(message, EROFS, "Read-only file system") || names(message, EACCES, "Permission denied") ||
        message.contains(QLatin1String("EROFS")) || message.contains(QLatin1String("EACCES")))
        return QStringLiteral("没有写入权限，无法写入文件：") + file;
    // ffmpeg names an input it cannot open on a line of its own: "<path>: No such file or directory".
    static const QRegularExpression missing(QStringLiteral("(?:^|[\\n\"])([^\\n\"]+): No such file or directory"));
    if (const QRegularExpressionMatch found = missing.match(message); found.hasMatch())
        return missing_file(unescaped(found.captured(1).trimmed()));
    return {};
}

QString or_message(const QString &message, const QString &file)
{
    const QString cause = of(message, file);
    return cause.isEmpty() ? message : cause;
}

}  // namespace failurecause
