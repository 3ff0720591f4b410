#pragma once

#include <QString>

// The causes of a failed write or run that the user can act on, said in our words with the file
// they concern, for every job that writes a file the user asked for (exports, saves, conversions).
namespace failurecause {

// A full disk: "磁盘空间不足，无法写入文件：<file>".
QString disk_full(const QString &file);
// An input that is gone: "找不到文件：<file>，请检查它是否已被移动或删除。".
QString missing_file(const QString &file);
// A write past the size the system allows a file (EFBIG): "文件超过了系统允许的大小，无法写入文件：<file>".
QString file_too_large(const QString &file);
// A media file that holds nothing: "文件是空的（0 字节），不是有效的媒体文件：<file>".
QString empty_media(const QString &file);
// A file that holds no audio or video a reader knows: "不是有效的音视频文件，无法读取：<file>".
QString not_media(const QString &file);

// The cause in `message` (a system error text, SQLite's, or ffmpeg's log): a full disk, a file-size
// limit or a refusal to write (no permission, a read-only file system), said with `file`; or an input
// the log says is missing ("<path>: No such file or directory"), said with that path. Empty when the
// message names none.
QString of(const QString &message, const QString &file);
// of() when it names a cause, else `message` as it is.
QString or_message(const QString &message, const QString &file);

}  // namespace failurecause
