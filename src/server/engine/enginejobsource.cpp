/*
 * Lets a job reuse a derived audio file by stamping its source into a JSON file beside it once the
 * file is made, and comparing that stamp with a fresh one before the next use.
 */
#include "server/engine/enginejobsource.h"

#include "utils/media/fileutil.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace enginejob {

namespace {

QString side_file(const QString &derived)
{
    return derived + QStringLiteral(".source.json");
}

QJsonObject stamp(const QString &source, bool separated)
{
    const QFileInfo info(source);
    // Size and time are stored as strings because JSON numbers are doubles, so 64-bit values stay
    // exact and compare equal after being read back.
    return {{QStringLiteral("path"), info.absoluteFilePath()},
            {QStringLiteral("size"), QString::number(info.size())},
            {QStringLiteral("mtime"), QString::number(info.lastModified().toMSecsSinceEpoch())},
            {QStringLiteral("audio_sep"), separated}};
}

}  // namespace

bool needs_making(const QString &derived, const QString &source, bool separated)
{
    if (!QFileInfo(derived).isFile())
        return true;
    if (!QFileInfo(source).isFile())
        return false;
    QFile f(side_file(derived));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject recorded = QJsonDocument::fromJson(f.readAll()).object();
    // A side file that does not parse gives an empty object and counts as nothing recorded.
    return !recorded.isEmpty() && recorded != stamp(source, separated);
}

void record_source(const QString &derived, const QString &source, bool separated)
{
    utool::save_file_atomically(side_file(derived), QJsonDocument(stamp(source, separated)).toJson());
}

}  // namespace enginejob
