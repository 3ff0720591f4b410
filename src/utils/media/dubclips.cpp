/*
 * Finds and removes generated .wav files that a draft no longer uses. The choice is made in
 * unnamed, by file name form and by comparing resolved paths; the track functions reuse it with no
 * rows and then filter by text. Rows must be current when passed in, since a clip missing from
 * them is deleted.
 */
#include "utils/media/dubclips.h"

#include "utils/media/retryremove.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace dubclips {

QStringList unnamed(const QString &clip_dir, const QList<srtrow::srt_row> &rows, const QString &keep)
{
    if (clip_dir.isEmpty())
        return {};
    const QDir dir(clip_dir);
    if (!dir.exists())
        return {};
    // Paths are compared as the file system resolves them: a row may name its clip through a link.
    QSet<QString> named;
    const auto name = [&named](const QString &path) {
        // A missing file has no canonical path; empty and stale names are left out.
        if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
            named.insert(canonical);
    };
    for (const srtrow::srt_row &row : rows)
        name(row.successpath.value_or(QString()));
    name(keep);
    static const QRegularExpression clip_name(QStringLiteral("^[0-9a-f]{32}\\.wav$"));
    QStringList out;
    // Links are not listed, so a link is never offered for removal.
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (clip_name.match(file.fileName()).hasMatch() && !named.contains(file.canonicalFilePath()))
            out << file.absoluteFilePath();
    }
    return out;
}

qsizetype remove_unnamed(const QString &clip_dir, const QList<srtrow::srt_row> &rows, const QString &keep)
{
    const QStringList clips = unnamed(clip_dir, rows, keep);
    for (const QString &clip : clips)
        utool::remove_file_retrying(clip);
    // Counts the clips chosen, whether or not each removal succeeded.
    return clips.size();
}

QStringList unnamed_tracks(const QString &draft_dir, const QString &track, const QString &named)
{
    QStringList out;
    for (const QString &candidate : unnamed(draft_dir, {}, track)) {
        // `named` is searched as plain text, so it may hold several paths.
        if (!named.contains(QFileInfo(candidate).fileName(), Qt::CaseInsensitive))
            out << candidate;
    }
    return out;
}

qsizetype remove_unnamed_tracks(const QString &draft_dir, const QString &track, const QString &named)
{
    const QStringList tracks = unnamed_tracks(draft_dir, track, named);
    for (const QString &path : tracks)
        utool::remove_file_retrying(path);
    return tracks.size();
}

}  // namespace dubclips
