#pragma once

#include <QString>

// The causes of a failed write or run that the user can act on, said in our words with the file
// they concern, for every job that writes a file the user asked for (exports, saves, conversions).
namespace failurecause {

// A full disk: "磁盘空间不足，无法写入文件：<file>".
QString disk_full(const QString &file);
// An input that is gone: "找不到文件：<file>，请检查它是否已被移动或删除。".
QString missing_file(const QString &file);

// The cause in `message` (a system error text, or ffmpeg's log): a full disk or a refusal to write
// (no permission, a read-only file system), said with `file`; or an input the log says is missing
// ("<path>: No such file or directory"), said with that path. Empty when the message names none.
QString of(const QString &message, const QString &file);
// of() when it names a cause, else `message` as it is.
QString or_message(const QString &message, const QString &file);

}  // namespace failurecause
