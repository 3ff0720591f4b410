#include "server/export/outputfile.h"

#include "platform/partialfile.h"
#include "platform/wholefile.h"
#include "server/export/outputprobe.h"
#include "utils/media/failurecause.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace videoexport {

QString partial_path(const QString &out_path)
{
    return partialfile::path_for(QFileInfo(out_path).absoluteFilePath());
}

QStringList partial_output_arguments(const QString &out_path, const QString &partial)
{
    const QString ext = QFileInfo(out_path).suffix().toLower();
    QString muxer = ext;
    if (ext == QLatin1String("m4v") || ext == QLatin1String("m4a"))
        muxer = QStringLiteral("mp4");
    else if (ext == QLatin1String("mkv"))
        muxer = QStringLiteral("matroska");
    else if (ext.isEmpty())
        muxer = QStringLiteral("mp4");
    return {QStringLiteral("-f"), muxer, partial};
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
    const QFileInfo given(file);
    const bool is_partial = partialfile::is_partial_name(given.fileName())
                            && given.absolutePath() == QFileInfo(out_path).absolutePath();
    const QString partial = is_partial ? given.absoluteFilePath() : partial_path(out_path);
    const QString cannot = QStringLiteral("无法保存导出文件：") + out_path;
    if (!is_partial) {
        // Beside the target first, copied whole and flushed when it comes from another file system,
        // so the last step is a rename in one folder.
        QString why;
        if (!platform::moveFileWhole(file, partial, &why)) {
            QFile::remove(file);
            const QString cause = failurecause::of(why, out_path);
            error = cause.isEmpty() ? cannot : cause;
            return {};
        }
    }
    // A name taken meanwhile is not replaced: rename() refuses an existing target.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = unused_output_path(out_path);
        if (!QFile::rename(partial, target))
            continue;
        // What stands under the final name is what the user gets: it is whole, or it goes.
        if (const QString incomplete = incomplete_output(target); !incomplete.isEmpty()) {
            QFile::remove(target);
            error = incomplete;
            return {};
        }
        return target;
    }
    QFile::remove(partial);
    error = cannot;
    return {};
}

}  // namespace videoexport
