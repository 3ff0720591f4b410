#pragma once

#include <QString>
#include <QStringList>

// The dubbed clips of a draft exported as one audio file in a format of the export menu.
namespace dubexport {

// ffmpeg's output format name for a menu key ("m4a" -> "ipod"); "wav" for an unknown key.
QString output_format(const QString &ext);

struct Result {
    bool ok = false;
    QString error;  // why it failed, for the notice
};

// Joins `clips` end to end and writes them to `path` in the format of `ext`: WAV directly, any
// other format through ffmpeg from a temporary WAV (Vorbis for "ogg"). The chosen file is
// replaced only once the whole export has worked.
Result write_track(const QStringList &clips, const QString &path, const QString &ext);

}  // namespace dubexport
