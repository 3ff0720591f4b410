#include "server/export/outputfile.h"

#include "server/export/exporttext.h"
#include "server/export/outputprobe.h"
#include "utils/media/exportpartial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace videoexport {

QString partial_path(const QString &out_path)
{
    const QFileInfo out(out_path);
    return QDir(out.absolutePath()).filePath(exportpartial::name_for(out.fileName()));
}

QStringList partial_output_arguments(const QString &out_path)
{
    const QString ext = QFileInfo(out_path).suffix().toLower();
    QString muxer = ext;
    if (ext == QLatin1String("m4v") || ext == QLatin1String("m4a"))
        muxer = QStringLiteral("mp4");
    else if (ext == QLatin1String("mkv"))
        muxer = QStringLiteral("matroska");
    else if (ext.isEmpty())
        muxer = QStringLiteral("mp4");
    return {QStringLiteral("-f"), muxer, partial_path(out_path)};
}

QString unused_output_path(const QString &out_path)
{
    if (!QFileInfo::exists(out_path) && !QFileInfo(out_path).isSymLink())
        return out_path;
    const QFileInfo out(out_path);
    const QString stem = out.completeBaseName();
    const QString ext = out.suffix().isEmpty() ? QString() : QLatin1Char('.') + out.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = out.dir().filePath(stem + QLatin1Char('_') + QString::number(n) + ext);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QString place_output(const QString &file, const QString &out_path, QString &error)
{
    const QString partial = partial_path(out_path);
    if (const QString incomplete = incomplete_output(file); !incomplete.isEmpty()) {
        QFile::remove(file);
        error = incomplete;
        return {};
    }
    const QString cannot = QStringLiteral("无法保存导出文件：") + out_path;
    if (file != partial) {
        QFile::remove(partial);
        // Beside the target first (across file systems rename copies), so the last step is atomic.
        QFile moved(file);
        if (!moved.rename(partial)) {
            // A copy across file systems may not say why it failed: the free space tells.
            const qint64 needed = QFileInfo(file).size();
            QString cause = write_failure_cause(moved.errorString(), out_path);
            if (cause.isEmpty() && QStorageInfo(QFileInfo(partial).absolutePath()).bytesAvailable() < needed)
                cause = disk_full_failure(out_path);
            QFile::remove(partial);
            QFile::remove(file);
            error = cause.isEmpty() ? cannot : cause;
            return {};
        }
    }
    // A name taken meanwhile is not replaced: rename() refuses an existing target.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = unused_output_path(out_path);
        if (QFile::rename(partial, target))
            return target;
    }
    QFile::remove(partial);
    error = cannot;
    return {};
}

}  // namespace videoexport
