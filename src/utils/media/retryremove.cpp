/*
 * Deletes a file and, while the removal fails, re-runs itself from a one-shot timer with one retry
 * less. With max_retries 3 that makes up to four attempts over about 1.5 s.
 */
#include "utils/media/retryremove.h"

#include "config/devlog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace utool {

void remove_file_retrying(const QString &file_path, int max_retries)
{
    // Also ends a pending retry quietly once the file has gone in the meantime.
    if (file_path.isEmpty() || !QFileInfo::exists(file_path))
        return;
    QFile file(file_path);
    if (file.remove()) {
        dev_log(QStringLiteral("文件删除成功: ") + file_path);
        return;
    }
    if (file.error() != QFileDevice::RemoveError && file.error() != QFileDevice::PermissionsError) {
        dev_log(QStringLiteral("删除文件时发生异常 (") + file_path + QStringLiteral("): ") + file.errorString());
        return;
    }
    if (max_retries > 0) {
        // The path is captured by value, because the caller's string may be gone when the timer
        // fires.
        QTimer::singleShot(500, QCoreApplication::instance(),
                           [file_path, max_retries] { remove_file_retrying(file_path, max_retries - 1); });
        return;
    }
    dev_log(QStringLiteral("文件被占用，达到最大重试次数，删除失败: ") + file_path);
}

}  // namespace utool
