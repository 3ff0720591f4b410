#pragma once

#include "formats/srtrow.h"

#include <QList>
#include <QString>

class QWidget;

// "导出音频" of the dubbing editors: the rows' dubbed clips joined end to end into one file in a
// format of the export menu, at a place the user chooses. `dub_wav_path` is the finished track,
// which must exist; `file_name` names the proposed file; `error_id` labels the error report.
namespace dubaudioexport {

void save_audio_file(QWidget *parent, const QString &dub_wav_path, const QList<srtrow::srt_row> &rows,
                     const QString &file_name, const QString &ext, const QString &error_id);

}  // namespace dubaudioexport
