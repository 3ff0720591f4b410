/*
 * Builds a unique file name and, when a folder is asked for, creates that folder and joins the
 * two.
 */
#include "utils/media/worknames.h"

#include "utils/media/utils_app.h"

#include <QDir>
#include <QUuid>

std::optional<QString> get_rand_filename(const RandFilenameArgs &args)
{
    const QString file = args.name + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' + args.ext;
    std::optional<QString> folder;
    // temp wins over documents; an empty workdir gives nullopt rather than falling back to
    // temppath.
    if (args.temp)
        folder = args.workdir ? args.workdir : utils_app.temppath;
    else if (args.documents)
        folder = QDir(QDir::homePath()).filePath(QStringLiteral("Documents/VeskAI"));
    else
        return file;
    if (!folder || folder->isEmpty() || !QDir().mkpath(*folder))
        return std::nullopt;
    return QDir(*folder).filePath(file);
}
