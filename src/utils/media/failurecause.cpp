#include "utils/media/failurecause.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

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
    if (message.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("ENOSPC")) || message.contains(QLatin1String("Disk quota exceeded")) ||
        message.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return disk_full(file);
    if (message.contains(QLatin1String("File too large"), Qt::CaseInsensitive) || message.contains(QLatin1String("EFBIG")))
        return file_too_large(file);
    if (message.contains(QLatin1String("Read-only file system"), Qt::CaseInsensitive) ||
        message.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive) ||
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
